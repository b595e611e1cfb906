/*
 * Checks how Log::Quote shows arbitrary text in a message: in quotes, with control bytes, quotes
 * and backslashes escaped, and cut at a byte limit with the full size stated.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

using Engine::Log;

TEST(LogQuote, QuotesEscapesAndCutsWhatItShows) {
  struct Case {
    const char* name;
    std::string text;
    size_t max;
    std::string quoted;
  };
  const Case cases[] = {
      {"plain", "id", 200, "\"id\""},
      {"empty", "", 200, "\"\""},
      {"controls", std::string("a\nb\x01\x7F", 5), 200, "\"a\\x0Ab\\x01\\x7F\""},
      {"quote and backslash", "say \"hi\" \\o/", 200, "\"say \\\"hi\\\" \\\\o/\""},
      {"cut", std::string(1000000, 'e'), 4, "\"eeee\"... (1000000 bytes)"},
      // Never inside a UTF-8 sequence: "é" is two bytes.
      {"cut before a character", "a\xC3\xA9z", 2, "\"a\"... (4 bytes)"},
      {"exactly the limit", "abcd", 4, "\"abcd\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a limit of 2, "a\xC3\xA9z" would be cut after \xC3, so the cut moves back to one byte.
    EXPECT_EQ(Log::Quote(c.text, c.max), c.quoted);
  }
  // By default a couple of hundred bytes.
  EXPECT_EQ(Log::Quote(std::string(5000, 'x')).size(), std::string("\"\"... (5000 bytes)").size() + 200);
}

}  // namespace
