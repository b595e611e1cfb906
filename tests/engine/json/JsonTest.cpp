/*
 * Checks how JSON text becomes records and how records become text again. A record lists its
 * members in a Fields method, and reading and writing both go through that list, matching members
 * by name. Reading fills a record that already holds its defaults, so what is missing or wrong in
 * the data leaves the default in place. Problems are logged, and the tests capture the log to
 * compare the file name, the member path and the position.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/json/Json.h"

namespace {

using Engine::Color;
using Engine::LogCapture;
using Engine::ParseJson;
using Engine::ReadRecord;
using Engine::Vec2;
using Engine::Vec3;
using Engine::WriteRecord;
using nlohmann::json;

// Enums travel as their numbers: 2 reads as Angry, and the name "happy" is refused.
enum class Mood { Calm = 0, Happy = 1, Angry = 2 };

struct Reply {
  std::string text;
  int delay = 0;
  // The visitor gets each name with a reference to its member, so one list serves for reading and
  // for writing. A member left out here would be neither read nor written.
  template <class V> void Fields(V& v) {
    v("text", text);
    v("delay", delay);
  }
  bool operator==(const Reply&) const = default;
};

// Has one member for each kind of field. Several defaults differ from zero, so a member that was
// wrongly cleared can be told from one that kept its default. The defaulted comparison covers each
// member, including new ones.
struct Girl {
  std::string name = "unnamed";
  int age = 18;
  int64_t followers = 0;
  float height = 1.6f;
  double rating = 0.5;
  bool single = true;
  Mood mood = Mood::Calm;
  std::vector<int> favourites;
  std::vector<std::string> tags;
  std::vector<float> weights;
  std::vector<Reply> replies;
  Reply greeting;
  Vec2 offset;
  Vec3 scale = Vec3::One();
  Color tint;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("age", age);
    v("followers", followers);
    v("height", height);
    v("rating", rating);
    v("single", single);
    v("mood", mood);
    v("favourites", favourites);
    v("tags", tags);
    v("weights", weights);
    v("replies", replies);
    v("greeting", greeting);
    v("offset", offset);
    v("scale", scale);
    v("tint", tint);
  }
  bool operator==(const Girl&) const = default;
};

// Nested records follow the same rule: tint gives only r, so g, b and a keep 1, and scale keeps
// its z of 1. The unknown members are passed over without a log entry.
TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownMembersAreIgnored) {
  LogCapture log;
  Girl girl;
  json data = json::parse(R"({"name": "Aira", "hairColour": "pink", "greeting": {"text": "hi", "emoji": [1]},
                              "tint": {"r": 0.5}, "scale": {"x": 2, "y": 3}})");
  EXPECT_TRUE(ReadRecord(data, girl, "aira.json"));
  Girl expected;
  expected.name = "Aira";
  expected.greeting.text = "hi";
  expected.tint = {0.5f, 1, 1, 1};
  expected.scale = {2, 3, 1};
  EXPECT_EQ(girl, expected);
  EXPECT_EQ(log.text(), "");
}

// Some values test the edges: 21.0 is a whole number and fits an int, nine billion needs more than
// 32 bits, the integer 2 goes into a float list, and the second reply lacks its delay and gets 0.
TEST(JsonRecord, ReadsEveryFieldKind) {
  Girl girl;
  json data = json::parse(R"({
    "name": "Mina", "age": 21.0, "followers": 9000000000, "height": 1.55, "rating": 0.125, "single": false,
    "mood": 2, "favourites": [3, 1], "tags": ["shy", "cat"], "weights": [0.5, 2],
    "replies": [{"text": "a", "delay": 1}, {"text": "b"}], "greeting": {"text": "yo", "delay": 4},
    "offset": {"x": -4, "y": 2.5}, "scale": {"x": 1, "y": 2, "z": 3}, "tint": {"r": 0, "g": 0.25, "b": 1, "a": 0.5}
  })");
  ASSERT_TRUE(ReadRecord(data, girl, "mina.json"));
  EXPECT_EQ(girl.name, "Mina");
  EXPECT_EQ(girl.age, 21);
  EXPECT_EQ(girl.followers, 9000000000);
  EXPECT_FLOAT_EQ(girl.height, 1.55f);
  EXPECT_EQ(girl.rating, 0.125);
  EXPECT_FALSE(girl.single);
  EXPECT_EQ(girl.mood, Mood::Angry);
  EXPECT_EQ(girl.favourites, (std::vector<int>{3, 1}));
  EXPECT_EQ(girl.tags, (std::vector<std::string>{"shy", "cat"}));
  EXPECT_EQ(girl.weights, (std::vector<float>{0.5f, 2}));
  EXPECT_EQ(girl.replies, (std::vector<Reply>{{"a", 1}, {"b", 0}}));
  EXPECT_EQ(girl.greeting, (Reply{"yo", 4}));
  EXPECT_EQ(girl.offset, Vec2(-4, 2.5f));
  EXPECT_EQ(girl.scale, Vec3(1, 2, 3));
  EXPECT_EQ(girl.tint, (Color{0, 0.25f, 1, 0.5f}));
}

// In a plain list one bad element drops the whole list: [1, "two", 3] leaves favourites empty, not
// with 1 and 3. A number of the wrong kind or size, such as 20.5 or 3000000000 for an int, counts
// as a wrong type too.
TEST(JsonRecord, WrongTypesAreLoggedWithFileAndMemberAndKeepTheirDefaults) {
  struct Case {
    const char* members;
    const char* logged;
  };
  const Case cases[] = {
      {R"("age": "twenty")", "member 'age' should be an integer in range, got a string"},
      {R"("age": 20.5)", "member 'age' should be an integer in range, got a number"},
      {R"("age": 3000000000)", "member 'age' should be an integer in range"},
      {R"("followers": 1e30)", "member 'followers' should be an integer in range"},
      {R"("mood": "happy")", "member 'mood' should be an integer (enum), got a string"},
      {R"("single": 1)", "member 'single' should be a boolean, got an integer"},
      {R"("height": "tall")", "member 'height' should be a number, got a string"},
      {R"("rating": null)", "member 'rating' should be a number, got null"},
      {R"("tags": "shy")", "member 'tags' should be an array, got a string"},
      {R"("favourites": [1, "two", 3])", "member 'favourites[1]' should be an integer in range, got a string"},
      {R"("greeting": {"delay": "soon"})", "member 'greeting.delay' should be an integer in range"},
      {R"("replies": [{"text": "a"}, 7])", "member 'replies[1]' should be an object, got an integer"},
      {R"("offset": [1, 2])", "member 'offset' should be an object, got an array"},
      {R"("tint": {"r": "red"})", "member 'tint.r' should be a number, got a string"},
  };
  const Girl defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    LogCapture log;
    Girl girl;
    // Each case is joined to a good name member, which shows that reading goes on around the
    // fault.
    json data = json::parse(std::string(R"({"name": "Aira", )") + c.members + "}");
    EXPECT_FALSE(ReadRecord(data, girl, "Girls/aira.json"));
    // The entry gives the level, the file and the member's path, with dots for nesting and an
    // index for list elements.
    EXPECT_TRUE(log.Contains(std::string("error: Girls/aira.json: ") + c.logged)) << log.text();
    // The good member is read; the bad one keeps its default.
    Girl expected = defaults;
    expected.name = "Aira";
    EXPECT_EQ(girl, expected);
  }
}

// An element that is an object stays in the list even if one of its members is wrong: the second
// reply keeps an empty text and still gets its delay of 3. This differs from an element that is no
// object at all, which costs the whole list.
TEST(JsonRecord, RecordElementWithABadMemberKeepsTheRestOfTheList) {
  LogCapture log;
  Girl girl;
  json data = json::parse(R"({"replies": [{"text": "a", "delay": 2}, {"text": 7, "delay": 3}]})");
  EXPECT_FALSE(ReadRecord(data, girl, "aira.json"));
  EXPECT_EQ(girl.replies, (std::vector<Reply>{{"a", 2}, {"", 3}}));
  EXPECT_TRUE(log.Contains("member 'replies[1].text' should be a string")) << log.text();
}

TEST(JsonRecord, TopLevelThatIsNotAnObjectIsRefused) {
  LogCapture log;
  Girl girl;
  EXPECT_FALSE(ReadRecord(json::array({1, 2}), girl, "aira.json"));
  EXPECT_EQ(girl, Girl{});
  // Compares the entire log, so exactly one line may be written.
  EXPECT_EQ(log.text(), "error: aira.json: expected an object at the top level, got an array\n");
}

TEST(JsonParse, MalformedTextIsLoggedWithFileLineAndColumn) {
  struct Case {
    const char* text;
    const char* logged;
  };
  const Case cases[] = {
      {"", "error: story.json:1:1: syntax error while parsing value - unexpected end of input"},
      {"{\n  \"a\": 1,\n  \"b\": tru\n}", "error: story.json:3:11: syntax error while parsing value - invalid literal"},
      {"{\"a\": [1, 2,]}", "error: story.json:1:13: syntax error while parsing value - unexpected ']'"},
      {"{\"a\": 1}\n}",
       "error: story.json:2:1: syntax error while parsing value - unexpected '}'; expected end of input"},
      {"[\n1,\n2", "error: story.json:3:2: syntax error while parsing array - unexpected end of input"},
      // Columns count bytes: the two-byte "é" moves the bad byte to column 13.
      {"{\n  \"caf\xC3\xA9\": \"\xFF\"}", "error: story.json:2:13: syntax error while parsing value - invalid string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    EXPECT_FALSE(ParseJson(c.text, "story.json").has_value());
    // rfind from position 0 matches at the very start of the log, so the entry must begin with
    // this text and whatever follows it is left open.
    EXPECT_EQ(log.text().rfind(c.logged, 0), 0u) << log.text();
  }
}

TEST(JsonParse, WellFormedTextParsesQuietly) {
  LogCapture log;
  auto parsed = ParseJson(R"({"a": [1, "x"]})", "ok.json");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)["a"][1], "x");
  EXPECT_EQ(log.text(), "");
}

// The values are chosen to be hard to carry through text: quotes inside a string, negative and
// 64-bit numbers, an empty tag, and fractions with no exact binary form. The comparison is exact,
// so a lost digit in 1.0 / 3 would fail it.
TEST(JsonRecord, WriteRecordRoundTripsThroughText) {
  Girl girl;
  girl.name = "Rin \"the\" cat";
  girl.age = -3;
  girl.followers = -9000000000;
  girl.height = 0.1f;
  girl.rating = 1.0 / 3;
  girl.single = false;
  girl.mood = Mood::Happy;
  girl.favourites = {7, 8};
  girl.tags = {"a", ""};
  girl.weights = {0.3f};
  girl.replies = {{"x", 1}, {"y", 2}};
  girl.greeting = {"hey", 9};
  girl.offset = {1.5f, -2};
  girl.scale = {3, 4, 5};
  girl.tint = {0.1f, 0.2f, 0.3f, 0.4f};

  auto parsed = ParseJson(WriteRecord(girl).dump(), "round.json");
  ASSERT_TRUE(parsed.has_value());
  Girl back;
  EXPECT_TRUE(ReadRecord(*parsed, back, "round.json"));
  EXPECT_EQ(back, girl);
}

// Widened to a double, 0.1f would print as a long row of digits, so the short 0.1 shows that the
// writer shortens it. The json type sorts object keys by name, which puts delay before text
// although Fields lists them the other way round.
TEST(JsonRecord, WriteRecordUsesMemberNamesAndShortFloats) {
  Girl girl;
  girl.height = 0.1f;
  json written = WriteRecord(girl);
  EXPECT_EQ(written["greeting"].dump(), R"({"delay":0,"text":""})");
  EXPECT_EQ(written["height"].dump(), "0.1");
  EXPECT_EQ(written["mood"].dump(), "0");
  // Whole floats keep their ".0" in the text, while the enum above is written as a plain integer.
  EXPECT_EQ(written["tint"].dump(), R"({"a":1.0,"b":1.0,"g":1.0,"r":1.0})");
  EXPECT_EQ(written["offset"].dump(), R"({"x":0.0,"y":0.0})");
}

}  // namespace
