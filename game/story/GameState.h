#pragma once
#include <string>

// The episode last chosen on the map, for whatever scene comes next. Only the map entries
// write the current fields.
struct GameState {
  static inline int currentWorld = 0;
  static inline int currentSubWorld = 0;
  static inline int currentLevel = 0;
  static inline std::string currentSubWorldName = "Subworld name";
  static inline int unlockedWorld = -1;
  static inline int unlockedSubWord = -1;
  static inline int unlockedLevel = -1;
};
