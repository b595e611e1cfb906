// The match-3 board on fixed tiles: which swaps are legal, which runs clear (a tile in two runs
// once), how tiles fall through holes and come in from above, and reshuffling a stuck board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/match3/Match3Board.h"
#include "tests/engine/match3/Match3Fixture.h"

namespace {

using Engine::Match3Board;
using Engine::Match3Step;
using Match3Test::Background;
using Match3Test::Paint;

constexpr int W = 7;

Match3Board Full(const std::vector<std::string>& rows, int kinds = 6) {
  std::vector<std::vector<bool>> mask;
  for (const std::string& r : rows) {
    std::vector<bool> line;
    for (char c : r) line.push_back(c != '.');
    mask.push_back(line);
  }
  Match3Board board(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), mask, kinds, 3);
  EXPECT_TRUE(board.SetTiles(rows));
  return board;
}

int Cell(int x, int y) { return y * W + x; }

struct RunCase {
  const char* name;
  std::vector<Paint> paints;
  int a, b;  // the swap
  int cleared, longest, runs;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class Match3RunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(Match3RunTest, ASwapClearsItsRunsAndEachTileOnce) {
  const RunCase& c = GetParam();
  Match3Board board = Full(Background(W, W, c.paints));
  ASSERT_FALSE(board.HasRun());
  ASSERT_TRUE(board.Swap(c.a, c.b));
  Match3Step step;
  ASSERT_TRUE(board.Step(1, step));
  EXPECT_EQ(step.cleared.size(), static_cast<size_t>(c.cleared));
  EXPECT_EQ(step.longestRun, c.longest);
  EXPECT_EQ(step.runs, c.runs);
  // Every cleared cell was filled again: by a tile from above or a new one.
  for (int i = 0; i < board.size(); ++i) EXPECT_GE(board.At(i), 0) << i;
  EXPECT_EQ(step.spawns.size(), static_cast<size_t>(c.cleared));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Match3RunTest,
    ::testing::Values(
        RunCase{"Three", {{0, 0, 5}, {1, 0, 5}, {3, 0, 5}}, Cell(2, 0), Cell(3, 0), 3, 3, 1},
        RunCase{"Four", {{0, 0, 5}, {1, 0, 5}, {3, 0, 5}, {2, 1, 5}}, Cell(2, 0), Cell(2, 1), 4, 4, 1},
        RunCase{"Five", {{0, 0, 5}, {1, 0, 5}, {3, 0, 5}, {4, 0, 5}, {2, 1, 5}}, Cell(2, 0), Cell(2, 1), 5, 5, 1},
        RunCase{"L", {{0, 2, 5}, {1, 2, 5}, {2, 0, 5}, {2, 1, 5}, {3, 2, 5}}, Cell(2, 2), Cell(3, 2), 5, 3, 2},
        RunCase{"T", {{1, 2, 5}, {3, 2, 5}, {2, 3, 5}, {2, 4, 5}, {2, 1, 5}}, Cell(2, 1), Cell(2, 2), 5, 3, 2},
        RunCase{"TwoAtOnce", {{0, 2, 5}, {1, 2, 5}, {2, 1, 5}, {0, 1, 1}, {1, 1, 1}}, Cell(2, 1), Cell(2, 2), 6, 3,
                2}),
    [](const ::testing::TestParamInfo<RunCase>& row) { return std::string(row.param.name); });

TEST(Match3BoardTest, SwapsWithoutARunOrNotNextToEachOtherAreUndone) {
  std::vector<std::string> rows = Background(W, W, {{0, 0, 5}, {1, 0, 5}, {3, 0, 5}});
  Match3Board board = Full(rows);
  struct Case {
    int a, b;
  };
  for (Case c : {Case{Cell(4, 4), Cell(5, 4)},   // neighbours, no run
                 Case{Cell(2, 0), Cell(4, 0)},   // two apart
                 Case{Cell(6, 0), Cell(0, 1)},   // next in memory, not on the board
                 Case{Cell(2, 0), Cell(3, 1)},   // diagonal
                 Case{Cell(2, 0), -1}}) {
    EXPECT_FALSE(board.Swap(c.a, c.b)) << c.a << "," << c.b;
    EXPECT_EQ(board.Rows(), rows);
  }
}

TEST(Match3BoardTest, TilesFallThroughHolesAndNewOnesComeFromAbove) {
  // Column 1 has a hole in its middle: the tile above it falls past it.
  std::vector<std::string> rows = {
      "012",
      "3.4",
      "213",
      "121",
  };
  Match3Board board = Full(rows, 5);
  ASSERT_TRUE(board.Swap(2 * 3 + 1, 3 * 3 + 1));  // "111" on the bottom row
  Match3Step step;
  ASSERT_TRUE(board.Step(1, step));
  EXPECT_EQ(step.cleared, (std::vector<int>{9, 10, 11}));
  std::vector<std::string> after = board.Rows();
  EXPECT_EQ(after[3], "223");
  EXPECT_EQ(after[2], "314");
  EXPECT_EQ(after[1], "0.2");
  EXPECT_EQ(step.spawns.size(), 3u);
  for (const auto& s : step.spawns) EXPECT_EQ(s.above, 1);
  for (const auto& s : step.spawns) EXPECT_EQ(s.cell / 3, 0) << "a new tile lands on the top row";
}

TEST(Match3BoardTest, AStuckBoardIsReshuffledIntoOneWithAMoveAndNoRun) {
  std::vector<std::string> stuck = {"0101", "2323", "0101", "2323"};
  Match3Board board = Full(stuck, 4);
  ASSERT_FALSE(board.HasRun());
  ASSERT_FALSE(board.HasMove());
  ASSERT_TRUE(board.Reshuffle());
  EXPECT_FALSE(board.HasRun());
  ASSERT_TRUE(board.HasMove());
  // The same tiles, moved.
  auto sorted = [](std::vector<std::string> rows) {
    std::string all;
    for (auto& r : rows) all += r;
    std::sort(all.begin(), all.end());
    return all;
  };
  EXPECT_EQ(sorted(board.Rows()), sorted(stuck));
  // The hint is a legal swap.
  auto move = board.FindMove();
  EXPECT_TRUE(board.Swap(move->a, move->b));
}

TEST(Match3BoardTest, ABoardWithNoRoomForAMoveIsNotDealt) {
  // Two cells a line at most: no run of three can ever form.
  Match3Board board(2, 2, {{true, true}, {true, true}}, 4, 1);
  EXPECT_FALSE(board.Deal());
  EXPECT_FALSE(board.HasRun());
}

TEST(Match3BoardTest, TheBoosterClearsOneTileAndItsColumnFalls) {
  Match3Board board = Full(Background(W, W));
  int above = board.At(3, 2);
  Match3Step step;
  ASSERT_TRUE(board.Smash(Cell(3, 3), step));
  EXPECT_EQ(board.At(3, 3), above);
  EXPECT_EQ(step.spawns.size(), 1u);
  EXPECT_FALSE(board.Smash(-1, step));
  EXPECT_FALSE(board.Smash(W * W, step));
}

}  // namespace
