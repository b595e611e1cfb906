#pragma once
#include <string>

// The progress rules of the story: world w (0-based, one episode each, scene "scene" + (w+1))
// covers levels 6w .. 6w+5.
class EpisodeProgress {
 public:
  static constexpr int LatestPublishedEpisode = 15;
  static constexpr int LevelsPerEpisode = 6;
  static constexpr int MaxUnlockedWorld = LatestPublishedEpisode - 1;

  // 0 below 6, h / 6 up to 89, 14 from 90 on.
  static int UnlockedWorldForLevel(int hiScoreLevel);
  // The number of "scene<digits>" (case-sensitive), else -1 (also when it does not fit an int).
  static int EpisodeFromSceneName(const std::string& sceneName);
  // Of the active scene.
  static int CurrentEpisode();
  // "scene" + (world + 1).
  static std::string SceneOfWorld(int world);
};
