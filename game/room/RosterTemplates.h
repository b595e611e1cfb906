#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Runtime;
}  // namespace Engine

// One character template of "Room/Prefabs/Characters": its resource name ("3.Dinda"), the
// character it makes and its place in the room's order (the number before the first ".").
struct RosterTemplate {
  std::string name;
  std::string nameID;
  int SortNum = 0;
};

// The one order of the room's characters. The room, the unlocking of the next girl and every
// manager that lists the girls use this list, so "10.X" never comes before "2.Y" in one place
// and after it in another.
namespace RosterTemplates {
// The place a template's name gives ("3.Dinda" gives 3); false when it starts with no number.
bool ParseSortNum(std::string_view templateName, int& sortNum);
// Every readable template, stably sorted by SortNum (equal places keep the listing's order). A
// template that cannot be read or names no character is logged and left out.
std::vector<RosterTemplate> All(Engine::Runtime& runtime);
// The girls of All: the hero's templates are left out by their nameID wherever they are listed.
std::vector<RosterTemplate> Girls(Engine::Runtime& runtime);
// Whether the game has the room and `nameID` is one of its girls: only then does a "see profile"
// lead anywhere.
bool HasRoomProfile(Engine::Runtime& runtime, std::string_view nameID);
// Index of the entry with `nameID`, or -1.
int Find(const std::vector<RosterTemplate>& list, std::string_view nameID);
}  // namespace RosterTemplates
