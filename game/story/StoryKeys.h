#pragma once

// The story's stored keys, spelled as the episodes' data reads them.
namespace StoryKeys {
inline constexpr const char* CurrentSceneName = "currentSceneName";
inline constexpr const char* DefaultScene = "scene1";
inline constexpr const char* CurrBlockName = "CurrBlockName";
inline constexpr const char* SkipIntroBlock = "SkipIntroBlock";
inline constexpr const char* SkipIntroBlock0C0 = "SkipIntroBlock0C0";
inline constexpr const char* SkipIntro = "SkipIntro";
// Cleared on every start from the map.
inline constexpr const char* skipIntroBLock = "skipIntroBLock";
inline constexpr const char* AdsRemoved = "adsRemoved_";
inline constexpr const char* ClueOpened = "clueOpened_";
inline constexpr const char* UnlockedWorld = "unlockedWorld";
inline constexpr const char* UnlockedSubWorld = "unlockedSubWorld";
inline constexpr const char* PaidWorld = "paidWorld_";
inline constexpr const char* HiScoreLevel = "HiScoreLevel";
inline constexpr const char* CurrScoreLevel = "CurrScoreLevel";
inline constexpr const char* CurrentWorld = "currentWorld";
inline constexpr const char* LevelPaid = "levelPaid_";
// + scene name: 1 once the episode reached its success (the map marks it).
inline constexpr const char* EpisodeFinished = "episodeFinished_";
}  // namespace StoryKeys
