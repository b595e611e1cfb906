// A content pack with a corrupted episode and a corrupted rig: the checkers name the files and
// lines, and the game still starts, shows the map and plays the episode that is intact.
#include <iterator>
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/AppProcess.h"

namespace fs = std::filesystem;

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

class BrokenStoryContent : public ::testing::Test {
 protected:
  ScratchDir dir;
  fs::path content = dir / "content";
  void SetUp() override {
    fs::copy(SWOONIX_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    // Episode 2: half a file of garbage after a valid start, a command nobody knows, an if
    // never closed, bytes that are no text.
    std::ofstream(content / "Story/scene2/episode.txt", std::ios::binary)
        << "var int score = 0\n== Start\n: Malam festival. #line:f1\nfly to the moon\nif score >\n"
        << std::string("\xff\xfe\x00\x01garbage", 11) << "\ncall Nowhere\n";
    // The hero's rig cut off in the middle.
    std::string rig = ReadFile(content / "Room/Rigs/tovan.json");
    std::ofstream(content / "Room/Rigs/tovan.json", std::ios::binary) << rig.substr(0, rig.size() / 3);
  }
};

TEST_F(BrokenStoryContent, TheCheckersNameTheBrokenFilesAndLines) {
  AppRun story = RunApp({"story", "check", content.string()});
  EXPECT_EQ(story.exitCode, 1);
  EXPECT_TRUE(Has(story.out, "Story/scene2/episode.txt:4:")) << story.out;
  EXPECT_TRUE(Has(story.out, "Story/scene2/episode.txt:6:")) << "the bytes that are no text";
  EXPECT_FALSE(Has(story.out, "scene1/episode.txt")) << "the intact episode has no problems: " << story.out;

  AppRun rig = RunApp({"rig", "check", "--content", content.string(), (content / "Room/Rigs/tovan.json").string()});
  EXPECT_EQ(rig.exitCode, 1);
  EXPECT_TRUE(Has(rig.out + rig.err, "tovan.json:")) << rig.out << rig.err;
}

TEST_F(BrokenStoryContent, TheMapStillOpensAndTheIntactEpisodePlays) {
  std::string save = (dir / "prefs.db").string();
  AppRun run = RunScript(dir,
                         "until Swoonix 6\nwait 0.6\ntap StoryButton\nuntil \"Episode 1\" 4\nwait 0.6\n"
                         "tap Play1\nuntil \"Sore itu hujan\" 20\nwait 3.2\ntap-at 540 1000\n"
                         "until \"Payung ketinggalan\" 20\nquit\n",
                         {"--save", save, "--content", content.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  // The hero's figure could not be read: said once, with the file.
  EXPECT_TRUE(Has(run.err, "tovan.json")) << run.err;

  // The broken episode plays what it could read, and says where the rest went wrong.
  AppRun broken = RunScript(dir, "scene scene2\nuntil \"Malam festival.\" 10\nquit\n",
                            {"--save", save, "--content", content.string()});
  EXPECT_EQ(broken.exitCode, 0) << broken.err << broken.out;
  EXPECT_TRUE(Has(broken.err, "scene2/episode.txt:4")) << broken.err;
}

// Story files over their limits (sparse: the sizes cost no disk) and a layout padded with NULs.
class OversizedStoryContent : public ::testing::Test {
 protected:
  ScratchDir dir;
  fs::path content = dir / "content";
  void SetUp() override {
    fs::copy(SWOONIX_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    fs::resize_file(content / "Story/scene2/episode.txt", uintmax_t{1536} << 20);
    fs::resize_file(content / "Story/scene1/lines.en.txt", (uintmax_t{4} << 20) + 1);
    std::ifstream layout(content / "Story/scene3/layout.json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(layout)), std::istreambuf_iterator<char>());
    layoutEnd = 1 + std::count(text.begin(), text.end(), '\n');
    layout.close();
    std::ofstream(content / "Story/scene3/layout.json", std::ios::binary | std::ios::app) << std::string(4096, '\0');
  }
  // The line the padding starts on, wherever a writer's edit has left the layout's end.
  long layoutEnd = 0;
};

TEST_F(OversizedStoryContent, TheCheckNamesEachFileWithItsSizeOrTheNulPadding) {
  AppRun story = RunApp({"story", "check", content.string()});
  EXPECT_EQ(story.exitCode, 1);
  const std::string padded = "Story/scene3/layout.json:" + std::to_string(layoutEnd) + ":1: a NUL byte";
  for (const std::string& said :
       {std::string("Story/scene2/episode.txt:0: the file is 1610612736 bytes, more than the 4194304 allowed; not read"),
        std::string("Story/scene1/lines.en.txt:0: the file is 4194305 bytes, more than the 4194304 allowed; not read"),
        padded})
    EXPECT_TRUE(Has(story.out, said)) << said << "\n" << story.out;
}

TEST_F(OversizedStoryContent, TheGameRefusesTheHugeEpisodeWithItsSizeAndKeepsRunning) {
  AppRun run = RunScript(dir, "scene scene2\nwait 1\nscene selectEpisode\nuntil \"Episode 1\" 4\nquit\n",
                         {"--content", content.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_TRUE(Has(run.err, "Story/scene2/episode.txt") && Has(run.err, "1610612736 bytes")) << run.err;
}

// An episode that writes a new pref on every pass of a loop, in the game and under the bot.
TEST(HostileStoryContent, APrefWrittenInALoopStopsAtTheEpisodesCap) {
  ScratchDir dir;
  fs::path content = dir / "content";
  fs::copy(SWOONIX_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  fs::create_directories(content / "Story/Hostile");
  fs::copy(content / "Story/LarasStory/layout.json", content / "Story/Hostile/layout.json");
  std::ofstream(content / "Story/Hostile/lines.en.txt") << "";
  std::ofstream(content / "Story/Hostile/episode.txt")
      << "var int i = 0\n== Start\nset i += 1\nsetpref \"big_{$i}\" = i\nwait 0.02\njump Start\n";

  AppRun check = RunApp({"story", "check", content.string()});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_TRUE(Has(check.out, "Story/Hostile/episode.txt:4: setpref \"big_{$i}\" builds its key from a variable"))
      << check.out;

  const std::string save = (dir / "prefs.db").string();
  AppRun game = RunScript(dir, "scene Hostile\nwait 60\nquit\n", {"--save", save, "--content", content.string()});
  ASSERT_EQ(game.exitCode, 0) << game.err;
  EXPECT_TRUE(Has(game.err, "Story/Hostile/episode.txt:4: setpref \"big_1001\" skipped")) << game.err;
  AppRun stored = RunApp({"prefs", "--save", save});
  size_t big = 0;
  for (size_t at = stored.out.find("\"big_"); at != std::string::npos; at = stored.out.find("\"big_", at + 1)) ++big;
  EXPECT_EQ(big, 1000u);

  AppRun bot = RunApp({"story", "play", "--content", content.string(), "--episode", "Hostile"});
  EXPECT_TRUE(Has(bot.out + bot.err, "setpref \"big_1001\" skipped")) << bot.out << bot.err;
}

}  // namespace
