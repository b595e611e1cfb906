#pragma once
#include "engine/core/Component.h"
#include "game/shared/GameConfig.h"

// The current runtime's GameConfig, read from the content on first use. A missing or broken
// file is logged and the defaults serve; a member of the wrong type keeps its default.
class ConfigController {
 public:
  static constexpr const char* ConfigPath = "Config/GameConfig.json";
  // The largest price or reward the file may set.
  static constexpr int MaxAmount = 1'000'000;

  static const GameConfig& Config();
  // Replaces the configuration of the current runtime (tests, tools).
  static void SetConfig(GameConfig config);
  // Reads the file again.
  static void Reload();

 private:
  static void Bound(GameConfig& config);
  struct State : Engine::Component {
    bool loaded = false;
    GameConfig config;
  };
  static State& Loaded();
};
