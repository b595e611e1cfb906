/*
 * These tests parse small JSON texts with RigJson and check the value tree or the reported
 * failure. Parse returns a bool, fills the error text and byte offset it is handed, and leaves the
 * result under root(), where values are read through typed accessors. Good input is checked for
 * exact numbers, member order and decoded strings, bad input for message, offset and a null root.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/skeleton/RigJson.h"

using namespace Engine;

namespace {

TEST(RigJson, ReadsNumbersAsTheStandardReaderDoes) {
  struct Case {
    const char* text;
    double value;
    bool integer;
  };
  // The integer flag follows the spelling, not the value: "3.0" equals 3 but is no integer.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so number() gives 2^53. Overflow
  // gives infinity and underflow gives 0, and neither is an error.
  for (Case c : {Case{"0", 0, true}, Case{"-5", -5, true}, Case{"3.0", 3, false}, Case{"0.1", 0.1, false},
                 Case{"-2.5e-3", -2.5e-3, false}, Case{"1e300", 1e300, false}, Case{"1E2", 100, false},
                 Case{"123456789.123456789", 123456789.123456789, false},
                 Case{"9007199254740993", 9007199254740992.0, true},
                 Case{"1e400", HUGE_VAL, false}, Case{"-1e400", -HUGE_VAL, false}, Case{"1e-400", 0, false}}) {
    RigJson json;
    std::string error;
    size_t at = 0;
    ASSERT_TRUE(json.Parse(c.text, error, at)) << c.text << ": " << error;
    EXPECT_EQ(json.root().number(), c.value) << c.text;
    EXPECT_EQ(json.root().is_number_integer(), c.integer) << c.text;
  }
  RigJson json;
  std::string error;
  size_t at = 0;
  // The first element is the largest unsigned 64-bit value. The third fits no 64-bit integer, so
  // it must become a double instead of wrapping.
  ASSERT_TRUE(json.Parse("[18446744073709551615, -9223372036854775807, 99999999999999999999]", error, at));
  EXPECT_EQ(json.root()[0].unsignedInteger(), 18446744073709551615u);
  EXPECT_EQ(json.root()[1].integer(), -9223372036854775807);
  EXPECT_FALSE(json.root()[2].is_number_integer());
  EXPECT_EQ(json.root()[2].number(), 1e20);
}

TEST(RigJson, KeepsMembersInOrderAndUnescapesStrings) {
  RigJson json;
  std::string error;
  size_t at = 0;
  ASSERT_TRUE(json.Parse(R"({"b": "caf\u00e9 \ud83d\ude00", "a": [true, null, {}], "c\"": "x\ny"})", error, at))
      << error;
  std::string order;
  for (const auto& [name, value] : json.root().items()) order += std::string(name) + ";";
  EXPECT_EQ(order, "b;a;c\";");
  // The surrogate pair joins into one code point of four UTF-8 bytes.
  EXPECT_EQ(json.root().find("b")->str(), "caf\xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_TRUE(json.root().find("a")->operator[](0).boolean());
  EXPECT_TRUE(json.root().find("a")->operator[](1).is_null());
  EXPECT_EQ(json.root().find("c\"")->str(), "x\ny");
  EXPECT_EQ(json.root().find("a")->offset(), 37u);  // the "["
}

TEST(RigJson, RefusesWhatIsNotJsonWithItsOffset) {
  struct Case {
    const char* text;
    size_t at;
    const char* error;
  };
  // The offset depends on the error: a malformed number or an open string points at its start, a
  // duplicate member at its second value (14, not the name at 9), and a lone surrogate just past
  // its escape.
  for (Case c : {Case{"{\"a\": 1,}", 8, "a member name (a string) was expected"},
                 Case{"[1 2]", 3, "a ',' or ']' was expected after an element"},
                 Case{"{\"a\": 1, \"a\": 2}", 14, "a second member named \"a\""}, Case{"01", 1, "more text after the value"},
                 Case{"\"tab\there\"", 4, "a control character inside a string"}, Case{"\"\\ud800\"", 7, "a lone surrogate"},
                 Case{"-", 0, "a malformed number"}, Case{"1.", 0, "a malformed number"}, Case{"-1.5e+", 0, "a malformed number"}, Case{"nul", 0, "an unexpected character"},
                 Case{"[", 1, "the text ends where a value should be"}, Case{"\"open", 0, "a string is not closed"},
                 Case{"{} {}", 3, "more text after the value"}}) {
    RigJson json;
    std::string error;
    // A start value that no case expects shows that Parse wrote the offset, even where it is 0.
    size_t at = 99;
    EXPECT_FALSE(json.Parse(c.text, error, at)) << c.text;
    EXPECT_EQ(at, c.at) << c.text;
    // Finding the text at position 0 makes this a prefix test, so the message may go on with more
    // detail.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
    EXPECT_TRUE(json.root().is_null());
  }
}

}  // namespace
