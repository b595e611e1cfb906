/*
 * Runs a table of durations in seconds through the cooldown formatter and compares the exact text.
 */
#include "game/chat/ChatCooldownText.h"

#include <gtest/gtest.h>

namespace {

TEST(ChatCooldownText, ShowsMinutesBelowAnHourAndTotalHoursFromAnHourOn) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions round to the nearest second (58.6 gives 59), negatives show zero, and 93784 is 26 *
  // 3600 + 3 * 60 + 4.
  const Case cases[] = {
      {90, "01:30"},          {58.6f, "00:59"},       {0.4f, "00:00"},       {-0.1f, "00:00"},
      {3599.4f, "59:59"},     {3600, "01:00:00"},     {3700, "01:01:40"},    {86399, "23:59:59"},
      // A day or more counts its days in the hours.
      {86400, "24:00:00"},    {93784, "26:03:04"},    {360000, "100:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChatCooldownText::Format(c.seconds), c.text) << c.seconds;
}

}  // namespace
