#pragma once
#include <string>

namespace Engine {
class Prefs;
}

// The story's bought-once flags. A purchase writes 1, but a save edited or written elsewhere may
// hold any int: every reader takes non-zero as set, so no screen sells again what another one
// treats as bought.
class StoryFlags {
 public:
  static bool IsSet(const Engine::Prefs& prefs, const std::string& key);
  // "adsRemoved_" + scene.
  static bool AdsRemoved(const Engine::Prefs& prefs, const std::string& scene);
  // "clueOpened_" + scene.
  static bool ClueOpened(const Engine::Prefs& prefs, const std::string& scene);
  // "paidWorld_" + world; world 0 is free.
  static bool WorldPaid(const Engine::Prefs& prefs, int world);
  // "levelPaid_" + scene.
  static bool LevelPaid(const Engine::Prefs& prefs, const std::string& scene);
};
