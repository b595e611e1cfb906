// `swoonix story play`: the bot plays a story episode to its end as long as it goes somewhere new,
// and calls one stuck that goes nowhere new.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "tests/app/AppProcess.h"

namespace fs = std::filesystem;

namespace {

// The sample content with scene1 replaced by `episode` (and no other episode).
fs::path ContentWith(const ScratchDir& dir, const std::string& episode) {
  fs::path content = dir / "content";
  fs::copy(ContentRoot(AppOptions{}), content, fs::copy_options::recursive);
  for (const char* other : {"scene2", "scene3"}) fs::remove_all(content / "Story" / other);
  std::ofstream(content / "Story/scene1/episode.txt", std::ios::trunc) << episode;
  std::ofstream(content / "Story/scene1/lines.en.txt", std::ios::trunc) << "";
  return content;
}

TEST(StoryPlay, ALongEpisodeThatKeepsGoingIsPlayedToItsEnd) {
  // 380 blocks of a ten-second wait and a line: over an hour of game time, each step new.
  std::string episode = "== Start\njump B0\n";
  for (int i = 0; i < 380; ++i)
    episode += "== B" + std::to_string(i) + "\nwait 10\n: Baris " + std::to_string(i) + ".\njump " +
               (i + 1 < 380 ? "B" + std::to_string(i + 1) : std::string("End")) + "\n";
  episode += "== End\nsetpref \"CurrScoreLevel\" = 66\nloadscene gameSuccess\n";
  ScratchDir dir;
  fs::path content = ContentWith(dir, episode);
  AppRun run = RunApp(
      {"story", "play", "--content", content.string(), "--episode", "scene1", "--lang", "id", "--fps", "10"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(scene1 +id +2 +382/382 +0/0 +success)"))) << run.out;
}

TEST(StoryPlay, AnEpisodeThatGoesRoundWithoutAnythingNewIsStuckWithinTheBound) {
  // Every tap shows a line, but always the same one.
  ScratchDir dir;
  fs::path content = ContentWith(dir, "== Start\n: Lagi.\njump Start\n");
  AppRun run = RunApp({"story", "play", "--content", content.string(), "--episode", "scene1", "--lang", "id"});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  std::smatch stuck;
  ASSERT_TRUE(std::regex_search(run.out, stuck, std::regex(R"(scene1 \(id, rich\): stuck after (\d+) s of play)")))
      << run.out;
  // About two minutes of game time with nothing new, not the hour a long episode may take.
  EXPECT_LT(std::stoi(stuck[1]), 200) << run.out;
}

}  // namespace
