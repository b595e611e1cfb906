/*
 * Turns levels, scene names and stored numbers into episode progress. Worlds count from 0 but
 * scene names from 1, so SceneOfWorld(2) gives "scene3", which EpisodeFromSceneName reads as 3.
 * The stored getters share one clamping helper, which corrects only the value returned and leaves
 * the prefs as they are.
 */
#include "game/story/EpisodeProgress.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/story/StoryKeys.h"

namespace {
int StoredInRange(const Engine::Prefs& prefs, const char* key, int high) {
  // A key never stored reads as 0 without a warning; a stored 20 with a high of 14 is logged and
  // read as 14.
  int value = prefs.GetInt(key, 0);
  if (value >= 0 && value <= high) return value;
  int clamped = value < 0 ? 0 : high;
  Engine::Log::Warn("episode map: stored \"{}\" is {}, outside 0..{}; read as {}", key, value, high, clamped);
  return clamped;
}
}  // namespace

int EpisodeProgress::UnlockedWorldForLevel(int h) {
  if (h < LevelsPerEpisode) return 0;
  if (h < LevelsPerEpisode * LatestPublishedEpisode) return h / LevelsPerEpisode;
  // Level 90 would divide to 15, one past the last world.
  return MaxUnlockedWorld;
}

int EpisodeProgress::EpisodeFromSceneName(const std::string& name) {
  static constexpr std::string_view Prefix = "scene";
  if (name.size() <= Prefix.size() || name.compare(0, Prefix.size(), Prefix) != 0) return -1;
  const char* begin = name.data() + Prefix.size();
  const char* end = name.data() + name.size();
  // from_chars alone would accept the minus sign in "scene-3"; a number too big for an int passes
  // this loop and is caught by ec below.
  for (const char* p = begin; p < end; ++p)
    if (*p < '0' || *p > '9') return -1;
  int value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end) return -1;
  return value;
}

int EpisodeProgress::CurrentEpisode() {
  Engine::Runtime* runtime = Engine::Runtime::Current();
  return runtime ? EpisodeFromSceneName(runtime->activeSceneName()) : -1;
}

int EpisodeProgress::StoredUnlockedWorld(const Engine::Prefs& prefs) {
  return StoredInRange(prefs, StoryKeys::UnlockedWorld, MaxUnlockedWorld);
}
int EpisodeProgress::StoredUnlockedSubWorld(const Engine::Prefs& prefs) {
  return StoredInRange(prefs, StoryKeys::UnlockedSubWorld, MaxUnlockedSubWorld);
}
int EpisodeProgress::StoredHiScoreLevel(const Engine::Prefs& prefs) {
  return StoredInRange(prefs, StoryKeys::HiScoreLevel, MaxLevel);
}

std::string EpisodeProgress::SceneOfWorld(int world) { return "scene" + std::to_string(world + 1); }
