/*
 * Converts between levels, worlds and scene names by plain arithmetic and parsing, keeping no
 * state. Worlds count from 0 and episodes from 1, so the scene of world 2 is "scene3" and reads
 * back as 3.
 */
#include "game/story/EpisodeProgress.h"

#include <charconv>

#include "engine/core/Runtime.h"

int EpisodeProgress::UnlockedWorldForLevel(int h) {
  if (h < LevelsPerEpisode) return 0;
  // Whole division: level 13 opens world 2.
  if (h < LevelsPerEpisode * LatestPublishedEpisode) return h / LevelsPerEpisode;
  return MaxUnlockedWorld;
}

int EpisodeProgress::EpisodeFromSceneName(const std::string& name) {
  static constexpr std::string_view Prefix = "scene";
  if (name.size() <= Prefix.size() || name.compare(0, Prefix.size(), Prefix) != 0) return -1;
  const char* begin = name.data() + Prefix.size();
  const char* end = name.data() + name.size();
  // from_chars would take a minus sign, so "scene-3" has to be refused here.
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

std::string EpisodeProgress::SceneOfWorld(int world) { return "scene" + std::to_string(world + 1); }
