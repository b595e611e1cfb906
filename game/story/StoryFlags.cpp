/*
 * Answers yes-or-no questions about story progress from integer preferences, using a key prefix
 * plus a scene name or world number. A missing entry reads as 0 and so as not set.
 */
#include "game/story/StoryFlags.h"

#include "engine/prefs/Prefs.h"
#include "game/story/StoryKeys.h"

bool StoryFlags::IsSet(const Engine::Prefs& prefs, const std::string& key) { return prefs.GetInt(key, 0) != 0; }

bool StoryFlags::AdsRemoved(const Engine::Prefs& prefs, const std::string& scene) {
  return IsSet(prefs, StoryKeys::AdsRemoved + scene);
}

bool StoryFlags::ClueOpened(const Engine::Prefs& prefs, const std::string& scene) {
  return IsSet(prefs, StoryKeys::ClueOpened + scene);
}

bool StoryFlags::WorldPaid(const Engine::Prefs& prefs, int world) {
  // World 0 needs no stored flag, so it counts as paid on an empty store.
  return world == 0 || IsSet(prefs, StoryKeys::PaidWorld + std::to_string(world));
}

bool StoryFlags::LevelPaid(const Engine::Prefs& prefs, const std::string& scene) {
  return IsSet(prefs, StoryKeys::LevelPaid + scene);
}
