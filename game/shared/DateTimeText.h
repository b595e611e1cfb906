#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Time texts as stored in preferences: "yyyy-MM-dd HH:mm:ss" ("2024-01-31 13:05:00"), read and
// written as UTC seconds since 1970 so that differences never jump with daylight saving.
struct DateTimeText {
  static std::string Format(int64_t unixSeconds);
  // Nullopt unless the text is exactly that form with a real calendar date and time of day.
  static std::optional<int64_t> Parse(std::string_view text);
  // The system's clock, whole seconds.
  static int64_t SystemNow();
};
