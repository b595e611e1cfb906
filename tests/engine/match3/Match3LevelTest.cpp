// Level records: a good one read whole, and bad ones refused with the line and column a writer
// needs (a table), every bound of the format enforced.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/match3/Match3Level.h"

namespace {

using Engine::ReadMatch3Level;

const char* Good = R"({
  "name": "Laras-1",
  "board": [
    ".XXXXX.",
    "XXXXXXX",
    "XXXXXXX",
    "XXXXXXX",
    ".XXXXX."
  ],
  "kinds": 5,
  "moves": 18,
  "target": 900,
  "stars": [900, 1800, 3000],
  "seed": 12,
  "continueMoves": 5,
  "music": "Audio/Match3/Date",
  "booster": {"name": "hammer", "price": 3}
})";

TEST(Match3LevelTest, AGoodLevelIsReadWhole) {
  Engine::Match3LevelRead read = ReadMatch3Level(Good);
  // The streamed text is evaluated only on failure, when there is a first problem to read.
  // Stopping here also keeps the next line from dereferencing an absent level.
  ASSERT_TRUE(read.problems.empty()) << read.problems.front().message;
  const Engine::Match3Level& l = *read.level;
  EXPECT_EQ(l.name, "Laras-1");
  EXPECT_EQ(l.width, 7);
  EXPECT_EQ(l.height, 5);
  EXPECT_FALSE(l.mask[0][0]);
  EXPECT_TRUE(l.mask[0][1]);
  EXPECT_EQ(l.kinds, 5);
  EXPECT_EQ(l.moves, 18);
  EXPECT_EQ(l.target, 900);
  EXPECT_EQ(l.stars[2], 3000);
  EXPECT_EQ(l.scorePerTile, 10) << "the default";
  EXPECT_EQ(l.music, "Audio/Match3/Date");
  ASSERT_TRUE(l.booster);
  EXPECT_EQ(l.booster->price, 3);
  // One seed deals one board, with a move and no run.
  Engine::Match3Board a = l.MakeBoard(), b = l.MakeBoard();
  EXPECT_EQ(a.Rows(), b.Rows());
  EXPECT_FALSE(a.HasRun());
  EXPECT_TRUE(a.HasMove());
  EXPECT_EQ(a.At(0), Engine::Match3Board::Hole);
}

struct BadCase {
  const char* name;
  std::string text;
  int line, column;
  const char* message;
};
// gtest finds this by argument-dependent lookup and prints the row's name instead of the struct's
// raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class Match3BadLevelTest : public ::testing::TestWithParam<BadCase> {};

std::string With(const std::string& member, const std::string& value) {
  // The good level with one member's value replaced (or added when absent).
  std::string text = Good;
  std::string key = "\"" + member + "\": ";
  size_t at = text.find(key);
  // Cutting two characters drops the closing newline and brace, which are put back after the new
  // member.
  if (at == std::string::npos) return text.substr(0, text.size() - 2) + ",\n  " + key + value + "\n}";
  size_t start = at + key.size();
  size_t end = start;
  // Finds the end of the old value: a scalar ends at the comma at depth 0, an array or object just
  // past the bracket that returns depth to 0. For "kinds" the scan stops at the comma after 5, so
  // the new value takes the 5's place and later lines keep their numbers. Quotes are not tracked,
  // so a replaced string must hold no comma or bracket.
  int depth = 0;
  for (; end < text.size(); ++end) {
    char c = text[end];
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') {
      if (depth == 0) break;
      --depth;
      if (depth == 0) {
        ++end;
        break;
      }
    }
    if (c == ',' && depth == 0) break;
  }
  return text.substr(0, start) + value + text.substr(end);
}

TEST_P(Match3BadLevelTest, IsRefusedWithItsPosition) {
  const BadCase& c = GetParam();
  Engine::Match3LevelRead read = ReadMatch3Level(c.text);
  EXPECT_FALSE(read.level);
  ASSERT_FALSE(read.problems.empty());
  // Only the first problem is compared, so a row also fixes which one is reported first.
  const Engine::Match3Problem& p = read.problems.front();
  EXPECT_EQ(p.line, c.line) << p.message;
  EXPECT_EQ(p.column, c.column) << p.message;
  EXPECT_NE(p.message.find(c.message), std::string::npos) << p.message;
}

// A fault of a whole member is expected at its key, column 3 after the indent, and a bad row or
// cell at its own place. In BadCell the array opens at column 12, so the second row's quote is at
// 20 and its 'o' at 22. In FreeBooster the object opens at 14 and "price" follows at 15.
INSTANTIATE_TEST_SUITE_P(
    Levels, Match3BadLevelTest,
    ::testing::Values(
        BadCase{"NotJson", "{\n  \"kinds\": 5,,\n}", 2, 14, "not valid JSON"},
        BadCase{"NumberTooLarge", With("moves", "1e999"), 1, 1, "a number out of range"},
        BadCase{"NotAnObject", "[1]", 1, 1, "a JSON object"},
        BadCase{"NoBoard", std::string(Good).replace(std::string(Good).find("\"board\""), 7, "\"bored\""), 1, 1, "no \"board\""},
        BadCase{"BadCell", With("board", "[\"XXX\", \"XoX\", \"XXX\"]"), 3, 22, "'X' (a cell) or '.'"},
        BadCase{"RaggedRows", With("board", "[\"XXXX\",\n \"XXX\"]"), 4, 2, "as long as the first"},
        BadCase{"TenRows", With("board", "[\"X\",\"X\",\"X\",\"X\",\"X\",\"X\",\"X\",\"X\",\"X\",\"X\"]"), 3, 3,
                "at most 9"},
        BadCase{"TenColumns", With("board", "[\"XXXXXXXXXX\"]"), 3, 13, "1 to 9 cells"},
        BadCase{"NoRoomForAMove", With("board", "[\"XX.XX\", \"XX.XX\"]"), 3, 3, "no move can be made"},
        BadCase{"ThreeKinds", With("kinds", "3"), 10, 3, "from 4 to 6"},
        BadCase{"SevenKinds", With("kinds", "7"), 10, 3, "from 4 to 6"},
        BadCase{"NoMoves", With("moves", "0"), 11, 3, "from 1 to 999"},
        BadCase{"FractionalMoves", With("moves", "2.5"), 11, 3, "whole number"},
        BadCase{"HugeTarget", With("target", "99999999999"), 12, 3, "from 1 to 10000000"},
        BadCase{"TwoStars", With("stars", "[1, 2]"), 13, 3, "three whole numbers"},
        BadCase{"StarsNotIncreasing", With("stars", "[900, 900, 3000]"), 13, 3, "must increase"},
        BadCase{"NegativeSeed", With("seed", "-1"), 14, 3, "from 0 to"},
        BadCase{"LongMusic", With("music", "\"" + std::string(300, 'a') + "\""), 16, 3, "longer than 256"},
        BadCase{"FreeBooster", With("booster", "{\"price\": 0}"), 17, 15, "from 1 to 9999"},
        BadCase{"TooBig", std::string(64 * 1024 + 1, ' '), 1, 1, "at most 65536"}),
    [](const ::testing::TestParamInfo<BadCase>& row) { return std::string(row.param.name); });

TEST(Match3LevelTest, FixedStartingTilesAreCheckedAgainstTheBoard) {
  auto tiles = [](const std::string& rows) {
    std::string text = Good;
    return text.substr(0, text.size() - 2) + ",\n  \"tiles\": " + rows + "\n}";
  };
  // Dots match the mask's holes. Counting columns from 0, the fourth row has 2 3 2 in columns 1 to
  // 3, and swapping that 3 with the 2 below it makes a run, so a move exists.
  Engine::Match3LevelRead fine = ReadMatch3Level(tiles(R"([".01234.", "2340123", "4012340", "1232012", ".22401."])"));
  ASSERT_TRUE(fine.level) << (fine.problems.empty() ? "" : fine.problems.front().message);
  EXPECT_EQ(fine.level->MakeBoard().Rows()[1], "2340123");
  struct Case {
    const char* rows;
    const char* message;
  };
  // In turn: a first row of 6 cells, a tile on a corner hole, a 5 where five kinds allow 0 to 4,
  // three 0s side by side, and a grid whose last two rows lack the 2s that gave the accepted one
  // its move.
  for (Case c : {Case{R"([".0123.", "2340123", "4012340", "1234012", ".23401."])", "as long as the first"},
                 Case{R"(["001234.", "2340123", "4012340", "1234012", ".23401."])", "must fill the board"},
                 Case{R"([".55555.", "2340123", "4012340", "1234012", ".23401."])", "must fill the board"},
                 Case{R"([".00034.", "2340123", "4012340", "1234012", ".23401."])", "hold a run"},
                 Case{R"([".01234.", "2340123", "4012340", "1234012", ".23401."])", "no move can be made"}}) {
    Engine::Match3LevelRead read = ReadMatch3Level(tiles(c.rows));
    ASSERT_FALSE(read.problems.empty()) << c.rows;
    EXPECT_NE(read.problems.front().message.find(c.message), std::string::npos) << c.rows << ": " << read.problems.front().message;
  }
}

TEST(Match3LevelTest, ARefusedLevelIsLoggedWithFileLineAndColumn) {
  Engine::LogCapture log;
  // The second argument becomes the prefix of the logged lines, followed by the line and column of
  // the "kinds" key. The capture has to exist before the read to see them.
  EXPECT_FALSE(ReadMatch3Level(With("kinds", "9"), "Match3/Laras/1.json"));
  EXPECT_TRUE(log.Contains("Match3/Laras/1.json:10:3: \"kinds\" must be from 4 to 6")) << log.text();
  EXPECT_TRUE(log.Contains("Match3/Laras/1.json: level refused")) << log.text();
}

}  // namespace
