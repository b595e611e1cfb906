#pragma once
#include <string>
#include <string_view>

// The preference keys of the swipe deck, built by plain concatenation as they are stored.
struct MatchKeys {
  static constexpr const char* GirlsCharacterSelected = "GirlsCharacter_Selected";
  static constexpr const char* GirlsCharacterSelectedTemp = "GirlsCharacter_Selected_Temp";
  static constexpr const char* GirlsCharacterSelectedMatched = "GirlsCharacter_Selected_Matched";

  // "Swoonix_Matched_" + n: 1 once matched (default: the profile record's `matched`).
  static std::string Matched(std::string_view nameID) { return "Swoonix_Matched_" + std::string(nameID); }
  // n + "_Swoonix_Characters": non-zero once the character can be matched (written outside the chat app).
  static std::string Characters(std::string_view nameID) { return std::string(nameID) + "_Swoonix_Characters"; }
};
