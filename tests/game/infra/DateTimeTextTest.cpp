/*
 * Checks that DateTimeText turns epoch seconds into "YYYY-MM-DD HH:MM:SS" and back without loss,
 * and that other text is refused.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/shared/DateTimeText.h"

namespace {

TEST(DateTimeTextTest, FormatsAndReadsBack) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  // 2000 is a leap year because it divides by 400. For -1 the day has to round down, to the last
  // second of 1969, and not towards zero.
  const Case cases[] = {{0, "1970-01-01 00:00:00"},
                        {951'782'400, "2000-02-29 00:00:00"},
                        {1'717'243'200, "2024-06-01 12:00:00"},
                        {1'735'689'599, "2024-12-31 23:59:59"},
                        {-1, "1969-12-31 23:59:59"}};
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeText::Format(c.seconds), c.text);
    EXPECT_EQ(DateTimeText::Parse(c.text), c.seconds) << c.text;
  }
}

TEST(DateTimeTextTest, RejectsAnythingButTheStoredForm) {
  // 2023 has no 29 February, so the date itself is checked and not only the shape.
  for (const char* text : {"", "2024-06-01", "2024-06-01T12:00:00", "2024-06-01 12:00:00Z", "2024-6-01 12:00:00",
                           "2023-02-29 00:00:00", "2024-13-01 00:00:00", "2024-06-01 24:00:00",
                           "2024-06-01 12:60:00", "2024-06-01 12:00:60", "20x4-06-01 12:00:00"})
    EXPECT_EQ(DateTimeText::Parse(text), std::nullopt) << text;
}

}  // namespace
