// The match-3 tools through the real binary: `match3 check` names a bad level's file, line and
// column; `match3 play` plays a level to its end and its screenshot shows the tiles, clipped to the
// board while new ones fall in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/AppProcess.h"
#include "tests/app/ScreenCheck.h"

namespace {

const std::filesystem::path Level = std::filesystem::path(SWOONIX_TEST_DATA) / "match3" / "date.json";

TEST(Match3ToolTest, CheckNamesTheFileLineAndColumnOfABadLevel) {
  ScratchDir dir;
  std::string text = ReadFile(Level);
  size_t at = text.find("\"kinds\": 5");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "\"kinds\": 9");
  std::ofstream(dir / "bad.json") << text;
  std::ofstream(dir / "good.json") << ReadFile(Level);
  AppRun run = RunApp({"match3", "check", dir.path().string()});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.out.find((dir / "bad.json").string() + ":4:3: \"kinds\" must be from 4 to 6"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("good.json"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("2 level(s), 1 problem(s)"), std::string::npos) << run.err;
  EXPECT_EQ(RunApp({"match3", "check", Level.string()}).exitCode, 0);
}

TEST(Match3ToolTest, PlayReachesTheEndAndTheShotShowsTilesOnlyOnTheBoard) {
  ScratchDir dir;
  AppRun run = RunApp({"match3", "play", Level.string(), "--shot", (dir / "board.png").string()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("move 1: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("star(s)"), std::string::npos) << run.out;
  Png shot(dir / "board.png");
  ASSERT_TRUE(shot.ok());
  // The view's first kind colour (0.93, 0.30, 0.42) and second (0.98, 0.72, 0.20).
  Rgb red{237, 77, 107}, yellow{250, 184, 51};
  SDL_Rect all{0, 0, 1080, 1920};
  EXPECT_GT(shot.Count(all, red, 2) + shot.Count(all, yellow, 2), 3 * 90 * 90) << "a few tiles drawn";
  // 5 rows of 110 centred on the screen: 685 to 1235. Nothing falls in above the board.
  SDL_Rect above{0, 0, 1080, 680};
  EXPECT_EQ(shot.Count(above, red, 2) + shot.Count(above, yellow, 2), 0);
}

}  // namespace
