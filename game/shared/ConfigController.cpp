/*
 * Serves the game's settings from one state component that belongs to the current runtime. Readers
 * go through Loaded, which fills the state on first use: defaults first, then the file's members
 * over them, then the range check. A new runtime therefore reads the file afresh.
 */
#include "game/shared/ConfigController.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "game/shared/ServiceHost.h"

const GameConfig& ConfigController::Config() { return Loaded().config; }

// Setting the flag keeps the next read from replacing these values with the file's. They are
// stored as given, without the range check.
void ConfigController::SetConfig(GameConfig config) {
  State& state = ServiceHost::Get<State>();
  state.loaded = true;
  state.config = std::move(config);
}

// The state is refilled in place, so a reference obtained earlier from Config shows the new
// values.
void ConfigController::Reload() {
  State& state = ServiceHost::Get<State>();
  state.loaded = false;
  Loaded();
}

ConfigController::State& ConfigController::Loaded() {
  State& state = ServiceHost::Get<State>();
  if (state.loaded) return state;
  // Set before the read, so a missing or broken file is reported once and not at every access.
  state.loaded = true;
  state.config = GameConfig{};
  auto json = state.runtime().resources().LoadJson(ConfigPath);
  if (!json) {
    Engine::Log::Error("{}: no configuration; the defaults serve", ConfigPath);
    return state;
  }
  if (!json->is_object()) {
    Engine::Log::Error("{}: expected an object; the defaults serve", ConfigPath);
    return state;
  }
  Engine::ReadRecord(*json, state.config, ConfigPath);
  Bound(state.config);
  return state;
}

void ConfigController::Bound(GameConfig& config) {
  // A negative price would pay the player, a huge one overflow a balance: out of range, the
  // default serves.
  const GameConfig defaults;
  struct Member {
    const char* name;
    int GameConfig::*field;
  };
  static constexpr Member Members[] = {
      {"rewardedVideoAmount", &GameConfig::rewardedVideoAmount}, {"removeEpisodeAdCost", &GameConfig::removeEpisodeAdCost},
      {"openClueCost", &GameConfig::openClueCost},               {"openEpisodeCost", &GameConfig::openEpisodeCost},
      {"youBeachshirtCost", &GameConfig::youBeachshirtCost},     {"youSwimsuitCost", &GameConfig::youSwimsuitCost},
      {"kaliaBikiniCost", &GameConfig::kaliaBikiniCost},         {"kaliaSwimsuitCost", &GameConfig::kaliaSwimsuitCost},
      {"youCoupleshirtCost", &GameConfig::youCoupleshirtCost},   {"youRingCost", &GameConfig::youRingCost},
  };
  for (const Member& m : Members) {
    int& value = config.*m.field;
    // Both ends count as valid. An openClueCost of 0 stays, while -1 goes back to its default of
    // 1.
    if (value >= 0 && value <= MaxAmount) continue;
    Engine::Log::Error("{}: {} {} is outside 0..{}; {} serves", ConfigPath, m.name, value, MaxAmount,
                       defaults.*m.field);
    value = defaults.*m.field;
  }
}
