#pragma once
#include <string>

#include "engine/prefs/Prefs.h"

// The language choice: the preference "LangPref", "en" for English; absent or anything else is
// Indonesian, "id". Per-language content lives in folders named by the code.
struct Language {
  static constexpr const char* PrefKey = "LangPref";
  static constexpr const char* Indonesian = "id";
  static constexpr const char* English = "en";

  // "en" or "id".
  static std::string Current(const Engine::Prefs& prefs) {
    return prefs.GetString(PrefKey, Indonesian) == English ? English : Indonesian;
  }
  static bool IsEnglish(const Engine::Prefs& prefs) { return prefs.GetString(PrefKey, Indonesian) == English; }
};
