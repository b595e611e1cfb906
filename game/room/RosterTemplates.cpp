/*
 * Builds the room's ordered list of characters from the template files in the resources. All reads
 * each template's JSON, drops the unusable ones and sorts the rest; Girls filters that result, and
 * HasRoomProfile searches it with Find. Nothing is kept between calls, so each call of these three
 * that gets as far as All reads the templates again.
 */
#include "game/room/RosterTemplates.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "game/room/RigTemplates.h"
#include "game/room/SkinManager.h"

namespace RosterTemplates {

// Without a dot, find gives npos and substr takes the whole name, so "3" gives 3 just as "3.Dinda"
// does.
bool ParseSortNum(std::string_view templateName, int& sortNum) {
  return Engine::ParseWhole(templateName.substr(0, templateName.find('.')), sortNum);
}

std::vector<RosterTemplate> All(Engine::Runtime& runtime) {
  std::vector<RosterTemplate> out;
  for (const std::string& name : CharacterTemplates::List(runtime)) {
    const std::string path = std::string(CharacterTemplates::Folder) + "/" + name + ".json";
    auto json = runtime.resources().LoadJson(path);
    const nlohmann::json* id = json && json->is_object() && json->contains("nameID") ? &(*json)["nameID"] : nullptr;
    if (!id || !id->is_string() || id->get<std::string>().empty()) {
      Engine::Log::Error("{}: a character template needs its \"nameID\"; left out of the room", path);
      continue;
    }
    RosterTemplate entry{name, id->get<std::string>(), 0};
    if (!ParseSortNum(name, entry.SortNum))
      Engine::Log::Warn("{}: a character template's name starts with its place in the room (\"3.Name\"); "
                        "this one is placed at 0",
                        path);
    // Sorting comes later, so of two templates for one character the first listed wins, even when
    // the other has the lower number.
    if (Find(out, entry.nameID) >= 0) {
      Engine::Log::Error("{}: {} has a template already; left out", path, Engine::Log::Quote(entry.nameID));
      continue;
    }
    out.push_back(std::move(entry));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const RosterTemplate& a, const RosterTemplate& b) { return a.SortNum < b.SortNum; });
  return out;
}

std::vector<RosterTemplate> Girls(Engine::Runtime& runtime) {
  std::vector<RosterTemplate> all = All(runtime);
  std::erase_if(all, [](const RosterTemplate& t) { return RigTemplates::IsHero(t.nameID); });
  return all;
}

bool HasRoomProfile(Engine::Runtime& runtime, std::string_view nameID) {
  // The scene is asked for first, so without the room no template is read.
  return runtime.scenes().Has("RoomScene") && Find(Girls(runtime), nameID) >= 0;
}

int Find(const std::vector<RosterTemplate>& list, std::string_view nameID) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].nameID == nameID) return static_cast<int>(i);
  return -1;
}

}  // namespace RosterTemplates
