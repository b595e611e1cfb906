#pragma once
#include <string>

namespace Engine {
class Prefs;
}

// The progress rules of the story: world w (0-based, one episode each, scene "scene" + (w+1))
// covers levels 6w .. 6w+5.
class EpisodeProgress {
 public:
  static constexpr int LatestPublishedEpisode = 15;
  static constexpr int LevelsPerEpisode = 6;
  static constexpr int MaxUnlockedWorld = LatestPublishedEpisode - 1;
  // A world has at most one level's worth of entries on the map.
  static constexpr int MaxUnlockedSubWorld = LevelsPerEpisode - 1;
  static constexpr int MaxLevel = LevelsPerEpisode * LatestPublishedEpisode;

  // 0 below 6, h / 6 up to 89, 14 from 90 on.
  static int UnlockedWorldForLevel(int hiScoreLevel);
  // The number of "scene<digits>" (case-sensitive), else -1 (also when it does not fit an int).
  static int EpisodeFromSceneName(const std::string& sceneName);
  // Of the active scene.
  static int CurrentEpisode();
  // The stored progress, clamped to what it can mean: an edited or damaged store must neither lock
  // every episode nor overflow the arithmetic on it. A value outside is logged once per read.
  static int StoredUnlockedWorld(const Engine::Prefs& prefs);     // 0 .. MaxUnlockedWorld
  static int StoredUnlockedSubWorld(const Engine::Prefs& prefs);  // 0 .. MaxUnlockedSubWorld
  static int StoredHiScoreLevel(const Engine::Prefs& prefs);      // 0 .. MaxLevel
  // "scene" + (world + 1).
  static std::string SceneOfWorld(int world);
};
