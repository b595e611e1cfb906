/*
 * Serves the game configuration from a State held by ServiceHost, reading the JSON at ConfigPath
 * on first use. SetConfig() replaces the value and Reload() reads it again.
 */
#include "game/economy/ConfigController.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "game/infra/ServiceHost.h"

const GameConfig& ConfigController::Config() { return Loaded().config; }

// Marking the state loaded keeps a later Config() from reading the file over this value.
void ConfigController::SetConfig(GameConfig config) {
  State& state = ServiceHost::Get<State>();
  state.loaded = true;
  state.config = std::move(config);
}

void ConfigController::Reload() {
  State& state = ServiceHost::Get<State>();
  state.loaded = false;
  Loaded();
}

ConfigController::State& ConfigController::Loaded() {
  State& state = ServiceHost::Get<State>();
  if (state.loaded) return state;
  // Set before the read, so a missing or malformed file is reported once and the defaults stay
  // until Reload().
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
  return state;
}
