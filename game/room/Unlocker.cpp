/*
 * Keeps a character's three progress counts in the preferences, under keys built from her name,
 * and opens the next girl in the roster once her missions are done. Awake finds the SkinManager
 * that supplies the name and loads the counts. After that, a flirt, date or mission raises its
 * count, stores all three and tests the mission requirement. While the name is empty, loading and
 * counting leave everything as it is.
 */
#include "game/room/Unlocker.h"

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/matching/MatchKeys.h"
#include "game/room/RosterTemplates.h"
#include "game/room/SkinManager.h"

namespace {

// A stored counter within its bound; a value out of it is said once per key.
int ReadCounter(Engine::Prefs& prefs, const std::string& key) {
  int value = prefs.GetInt(key, 0);
  int bounded = std::clamp(value, 0, Engine::Limits::MaxProgressCount);
  if (bounded != value) Engine::Log::Warn("{}: stored {} is out of range; read as {}", key, value, bounded);
  return bounded;
}

}  // namespace

void Unlocker::Awake() {
  if (!skinManager) skinManager = gameObject().GetComponent<SkinManager>();
  if (!skinManager) Engine::Log::Error("{}: an Unlocker needs the character's SkinManager", gameObject().name());
  loadData();
}

std::string Unlocker::nameID() const { return skinManager ? skinManager->nameID : std::string(); }

void Unlocker::loadData() {
  const std::string id = nameID();
  if (id.empty()) return;
  Engine::Prefs& prefs = runtime().prefs();
  flirtComplete = ReadCounter(prefs, id + "_flirtData");
  dateComplete = ReadCounter(prefs, id + "_DateData");
  missionComplete = ReadCounter(prefs, id + "_MissionData");
  missionRequirment = MissionLength();
}

int Unlocker::MissionLength() const {
  const std::string id = nameID();
  if (id.empty()) return 0;
  const std::string folder = "Room/Characters/" + id + "/Mission";
  int records = static_cast<int>(runtime().resources().List(folder, ".json").size());
  if (records > Engine::Limits::MaxMissionRecords) {
    Engine::Log::Warn("{}: {} mission records; the first {} count", folder, records, Engine::Limits::MaxMissionRecords);
    records = Engine::Limits::MaxMissionRecords;
  }
  // Five records give a requirement of 4. An empty folder gives 0 rather than -1, and
  // CheckRequirment then holds from the first counted event.
  return std::max(0, records - 1);
}

void Unlocker::Counted(int& counter) {
  const std::string id = nameID();
  if (id.empty()) return;
  // `counter` refers to one of the three fields, so the writes below already store the raised
  // value. At the bound it stays put.
  counter = std::min(Engine::SaturatingAdd(counter, 1), Engine::Limits::MaxProgressCount);
  Engine::Prefs& prefs = runtime().prefs();
  prefs.SetInt(id + "_flirtData", flirtComplete);
  prefs.SetInt(id + "_DateData", dateComplete);
  prefs.SetInt(id + "_MissionData", missionComplete);
  // Tested after flirts and dates too, so once the missions are done a further count calls
  // UnlockNextCharacter again.
  if (CheckRequirment()) UnlockNextCharacter();
}

void Unlocker::SetFlirtRecent() { Counted(flirtComplete); }
void Unlocker::SetDateRecent() { Counted(dateComplete); }
void Unlocker::SetMissionRecent() { Counted(missionComplete); }

void Unlocker::UnlockNextCharacter() {
  const std::vector<RosterTemplate> girls = RosterTemplates::Girls(runtime());
  int at = RosterTemplates::Find(girls, nameID());
  // Find gives a negative index for a name outside the roster, and the last girl has no successor:
  // with 4 girls, index 3 stops here.
  if (at < 0 || at + 1 >= static_cast<int>(girls.size())) return;
  const std::string& next = girls[static_cast<size_t>(at) + 1].nameID;
  Engine::Log::Info("Unlock Character : {}", next);
  Open(runtime(), next);
}

void Unlocker::Open(Engine::Runtime& runtime, const std::string& nameID) {
  runtime.prefs().SetInt(nameID + "_UnlockedStatus", 1);
  // Her card in the deck can be matched from now on.
  runtime.prefs().SetInt(MatchKeys::Characters(nameID), 1);
}
