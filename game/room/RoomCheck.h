#pragma once
#include <string>
#include <vector>

namespace Engine {
class Resources;
}  // namespace Engine

// One problem of the room's content, at the file and line a writer fixes it in.
struct RoomFinding {
  std::string file;
  int line = 1;
  std::string message;
  std::string ToString() const { return file + ":" + std::to_string(line) + ": " + message; }
};

// `swoonix room check`: the room's characters, their costume items and the cards of the deck, as
// the game reads them from `content`. Reports what does not resolve: a template without its
// character or rig, a skin the rig lacks (the figure's and each item's icon), an item price that
// is not a number of 0 or more, an item text missing from a language's table, a room girl without
// chats, a locked deck card that no girl of the room opens, and her talking-scene conversations
// (a file missing in one language, malformed, without answers, an expression keyword outside the
// tables' vocabulary, an animation her rig or the tables name that the rig lacks).
std::vector<RoomFinding> CheckRoom(Engine::Resources& content);
