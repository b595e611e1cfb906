// The writers' tools, through the real executable.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/AppProcess.h"

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

TEST(ScriptTool, CheckReportsFileAndLineAndExitsOneOnProblems) {
  ScratchDir dir;
  auto folder = dir.path() / "Room/SwoonixChat/Dita";
  std::filesystem::create_directories(folder / "id");
  std::filesystem::create_directories(folder / "en");
  std::ofstream(folder / "id/Episode 1.txt") << "spawnChat(LeftChat;\"Halo\")\n\nspawnChta(LeftChat;\"x\")\n";
  std::ofstream(folder / "en/Episode 1.txt") << "spawnChat(LeftChat;\"Hello\")\n";
  AppRun run = RunApp({"script", "check", dir.path().string()});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(Has(run.out, "id/Episode 1.txt:3: unknown command \"spawnChta\"")) << run.out;
  EXPECT_FALSE(Has(run.out, "en/Episode 1.txt")) << run.out;
}

TEST(ScriptTool, CheckPassesACleanCharacterAndStepsPrintsWhatThePlayerReads) {
  ScratchDir dir;
  auto folder = dir.path() / "Room/SwoonixChat/Dita";
  for (const char* lang : {"id", "en"}) {
    std::filesystem::create_directories(folder / lang);
    std::ofstream(folder / lang / "Episode 1.txt") << "spawnChat(LeftChat;\"Hi\")\r\nwaitForClick()\r\n";
  }
  AppRun check = RunApp({"script", "check", dir.path().string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

  AppRun steps = RunApp({"script", "steps", (folder / "en/Episode 1.txt").string()});
  EXPECT_EQ(steps.exitCode, 0) << steps.err;
  EXPECT_TRUE(Has(steps.out, "\"step\":0")) << steps.out;
  EXPECT_TRUE(Has(steps.out, "\"word\":\"spawnchat\"")) << steps.out;
  EXPECT_TRUE(Has(steps.out, "\"args\":[\"LeftChat\",\"\\\"Hi\\\"\"]")) << steps.out;
  EXPECT_TRUE(Has(steps.out, "\"word\":\"waitforclick\"")) << steps.out;
}

TEST(ScriptTool, BadUsageExitsTwo) {
  EXPECT_EQ(RunApp({"script"}).exitCode, 2);
  EXPECT_EQ(RunApp({"script", "steps", "/no/such/file.txt"}).exitCode, 2);
  EXPECT_EQ(RunApp({"script", "check", "/no/such/folder"}).exitCode, 2);
}

}  // namespace
