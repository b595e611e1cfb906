// `swoonix script play`: the bot plays chats of the sample content through the real chat app,
// and tells a writer when a chat cannot be finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "engine/prefs/SqlitePrefsBackend.h"
#include "tests/app/AppProcess.h"

namespace fs = std::filesystem;

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// "<lang>/<id>: <ending>, N of her episodes ..., L lines" for a chat the bot finished.
bool Reached(const std::string& out, const std::string& key, const std::string& ending, int episodes) {
  std::regex line(key + ": " + ending + ", " + std::to_string(episodes) + R"( of her episodes \(last "[^"]+"\), [1-9]\d* lines)");
  return std::regex_search(out, line);
}

TEST(Playthrough, PlaysALockedCharactersChatInBothLanguagesRestartingItForTheSecond) {
  // Kirana's card locked (the sample deck has it open): the bot unlocks it, plays her in
  // Indonesian, then switches the game to English through the main menu and restarts her story.
  ScratchDir dir;
  fs::path content = dir / "content";
  fs::copy(ContentRoot(AppOptions{}), content, fs::copy_options::recursive);
  std::string card = ReadFile(content / "Room/Swoonix/Kirana.json");
  const std::string open = "\"unlocked\": 1";
  ASSERT_NE(card.find(open), std::string::npos);
  std::ofstream(content / "Room/Swoonix/Kirana.json", std::ios::trunc)
      << card.replace(card.find(open), open.size(), "\"unlocked\": 0");
  AppRun run = RunApp({"script", "play", "--content", content.string(), "--character", "Kirana"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Reached(run.out, "id/Kirana", "end of her script", 1)) << run.out;
  EXPECT_TRUE(Reached(run.out, "en/Kirana", "end of her script", 1)) << run.out;
  EXPECT_FALSE(Has(run.err, "error:")) << run.err;
}

TEST(Playthrough, PlaysEveryEpisodeWithItsPicturesAndVoiceNotesToTheSuccessEnding) {
  AppRun run = RunApp({"script", "play", "--character", "Dinda", "--lang", "en"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Reached(run.out, "en/Dinda", "success", 3)) << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex(R"([1-9]\d* things bought, [1-9]\d* coins)"))) << run.out;
}

// The whole sample in both languages runs past ten minutes of game time, so a story scene shows
// its interstitial: a player closes it, and so does the bot.
TEST(Playthrough, ClosesTheStorysAdvertAndFinishesEveryChat) {
  AppRun run = RunApp({"script", "play"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Reached(run.out, "en/Laras", "success", 3)) << run.out << run.err;
  EXPECT_TRUE(Reached(run.out, "en/Sekar", "success", 3)) << run.out << run.err;
}

TEST(Playthrough, JumpingOverIdleFramesPlaysTheSameFramesTapsAndStore) {
  // Pictures, voice notes, replies, cooldowns and three episodes: the clock jumps only where
  // nothing moves, so every tap lands on the same frame and the store ends the same.
  ScratchDir dir;
  auto play = [&](const std::string& save, bool everyFrame) {
    std::vector<std::string> args{"script", "play", "--character", "Dinda", "--lang", "en", "--verbose",
                                  "--save", (dir / save).string()};
    if (everyFrame) args.push_back("--every-frame");
    AppRun run = RunApp(args);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    return run.out;
  };
  std::string jumped = play("jumped.db", false), played = play("played.db", true);
  EXPECT_TRUE(Reached(played, "en/Dinda", "success", 3)) << played;
  EXPECT_TRUE(Has(played, "[")) << played;  // the transcript of taps with their times
  EXPECT_EQ(jumped, played);
  Engine::PrefsSnapshot a = Engine::SqlitePrefsBackend(dir / "jumped.db").Load();
  Engine::PrefsSnapshot b = Engine::SqlitePrefsBackend(dir / "played.db").Load();
  EXPECT_GT(b.values.size(), 10u);
  EXPECT_EQ(a.values.size(), b.values.size());
  // The time of leaving is the device's clock, a second apart between the two runs.
  for (const auto& [key, value] : b.values)
    if (auto it = a.values.find(key); key != "LastOnline_logout" && (it == a.values.end() || !(it->second == value)))
      ADD_FAILURE() << key;
}

TEST(Playthrough, ReplaysAFailedEpisodeWithTheNextAnswer) {
  ScratchDir dir;
  fs::path content = dir / "content";
  fs::copy(ContentRoot(AppOptions{}), content, fs::copy_options::recursive);
  std::ofstream(content / "Room/SwoonixChat/Kirana/en/Episode 1.txt", std::ios::trunc)
      << "spawnChat(LeftChat;\"Stay or go?\")\n"
         "spawnChoice(Choice;\"You\"_\"Stay\";\"k-stay\";\"0C\"_\"Go\";\"k-go\";\"0C\"_ _ )\n"
         "loadOption()\n"
         "::OptionChat == \"k-stay\"::\n"
         "setEndChat(failed; \"Wrong\")\n"
         "::OptionChat == \"k-go\"::\n"
         "spawnChat(LeftChat;\"Good choice\")\n"
         "setEndChat(success; \"Right\")\n";
  AppRun run = RunApp({"script", "play", "--content", content.string(), "--character", "Kirana", "--lang", "en"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Reached(run.out, "en/Kirana", "success", 1)) << run.out;
  EXPECT_TRUE(Has(run.out, "1 replay\n")) << run.out;
}

TEST(Playthrough, SaysARepeatedWarningOnceWithItsCount) {
  ScratchDir dir;
  fs::path content = dir / "content";
  fs::copy(ContentRoot(AppOptions{}), content, fs::copy_options::recursive);
  // A line the game does not know, in an episode that always fails: every replay meets it.
  std::ofstream(content / "Room/SwoonixChat/Kirana/en/Episode 1.txt", std::ios::trunc)
      << "frobnicate(now)\n"
         "spawnChat(LeftChat;\"Not today\")\n"
         "setEndChat(failed; \"Wrong\")\n";
  AppRun run = RunApp({"script", "play", "--content", content.string(), "--character", "Kirana", "--lang", "en"});
  const std::string warning = "PlayChatting Command Not Found : frobnicate";
  size_t first = run.err.find(warning);
  ASSERT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(warning, first + 1), std::string::npos) << run.err;
  std::smatch count;
  std::string line = run.err.substr(first, run.err.find('\n', first) - first);
  ASSERT_TRUE(std::regex_search(line, count, std::regex(R"(\((\d+) times\)$)"))) << line;
  EXPECT_GE(std::stoi(count[1]), 2) << line;
}

// A copy of the sample content with one fault made in it.
struct Broken {
  const char* name;
  const char* character;
  void (*breakIt)(const fs::path& content);
  const char* message;
};

void RemoveLine(const fs::path& file, const std::string& start) {
  std::ifstream in(file);
  std::string text, line;
  while (std::getline(in, line))
    if (!line.starts_with(start)) text += line + "\n";
  in.close();
  std::ofstream(file, std::ios::trunc) << text;
}

const Broken BrokenContent[] = {
    {"no deck card", "Maya", [](const fs::path& c) { fs::remove(c / "Room/Swoonix/Maya.json"); },
     "Maya (en): her chat never shows in the chat app"},
    {"no next episode", "Laras",
     [](const fs::path& c) { RemoveLine(c / "Room/SwoonixChat/Laras/en/Episode 1.txt", "setNextEpisode"); },
     "Laras/en/Episode 1.txt ends with no next episode"},
};

TEST(Playthrough, ReportsAChatThatCannotBeFinishedAndExitsOne) {
  for (const Broken& b : BrokenContent) {
    SCOPED_TRACE(b.name);
    ScratchDir dir;
    fs::path content = dir / "content";
    fs::copy(ContentRoot(AppOptions{}), content, fs::copy_options::recursive);
    b.breakIt(content);
    AppRun run = RunApp({"script", "play", "--content", content.string(), "--character", b.character, "--lang", "en"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(Has(run.err, b.message)) << run.err;
  }
}

// The economy check: the sample chats can all be finished from a new player's purse, and a
// chat whose only way on costs a diamond (which nothing in the game gives) is reported.
TEST(Playthrough, TheEconomyCheckReportsWhatEachChatCostsAndFailsAnUnaffordableOne) {
  AppRun sample = RunApp({"script", "play", "--economy"});
  EXPECT_EQ(sample.exitCode, 0) << sample.out << sample.err;
  EXPECT_TRUE(Has(sample.out, "economy en/Sekar: the cheapest way to \"success\" needs 15 coins and 0 diamonds\n"))
      << sample.out;
  EXPECT_TRUE(Has(sample.out, "economy id/Dinda: the cheapest way to \"success\" needs 15 coins and 0 diamonds\n"))
      << sample.out;

  ScratchDir dir;
  fs::path content = dir / "content";
  fs::copy(ContentRoot(AppOptions{}), content, fs::copy_options::recursive);
  std::ofstream(content / "Room/SwoonixChat/Kirana/en/Episode 1.txt", std::ios::trunc)
      << "spawnChoice(Choice;\"You\"_\"Cheap\";\"k-a\";\"40C\"_\"Dear\";\"k-b\";\"2D\"_ _ )\n"
         "loadOption()\n"
         "::OptionChat == \"k-a\"::\n"
         "spawnChat(RightChat;\"Cheap\")\n"
         "spawnChatBtn(RightChat;\"You\";\"Sure\";\"20C\")\n"
         "setEndChat(success; \"Done\")\n"
         "::OptionChat == \"k-b\"::\n"
         "spawnChat(RightChat;\"Dear\")\n"
         "setEndChat(success; \"Done\")\n";
  AppRun poor = RunApp({"script", "play", "--economy", "--content", content.string(), "--lang", "en"});
  EXPECT_EQ(poor.exitCode, 1) << poor.out << poor.err;
  EXPECT_TRUE(Has(poor.out, "economy en/Kirana: the cheapest way to \"success\" needs 60 coins and 0 diamonds; a new "
                            "player has 50 coins and 0 diamonds\n"
                            "  paid at Room/SwoonixChat/Kirana/en/Episode 1.txt:1: 40C\n"
                            "  paid at Room/SwoonixChat/Kirana/en/Episode 1.txt:5: 20C\n"))
      << poor.out;
  EXPECT_TRUE(Has(poor.out, "economy en/Sekar: the cheapest way to \"success\" needs 15 coins")) << poor.out;
}

TEST(Playthrough, BadUsageExitsTwo) {
  EXPECT_EQ(RunApp({"script", "play", "--lang", "fr"}).exitCode, 2);
  EXPECT_EQ(RunApp({"script", "play", "--content", "/no/such/folder"}).exitCode, 2);
  EXPECT_EQ(RunApp({"script", "play", "--bogus"}).exitCode, 2);
}

TEST(Playthrough, AStoryThatHandsBackWithoutItsFinishKeyIsStuckInsteadOfLooping) {
  ScratchDir dir;
  fs::path content = dir / "content";
  fs::copy(ContentRoot(AppOptions{}), content, fs::copy_options::recursive);
  // Her story goes back to the chat without marking itself played: the chat sends her in again.
  fs::path episode = content / "Story/SekarStory/episode.txt";
  std::ifstream in(episode);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string finish = "invoke StoryHandOver StoryHandOver.Finish(\"Sekar\")";
  ASSERT_NE(text.find(finish), std::string::npos);
  text.replace(text.find(finish), finish.size(), "invoke UITransition UITransition.FadeOut(\"SwoonixMainmenu\")");
  std::ofstream(episode, std::ios::trunc) << text;
  AppRun run = RunApp({"script", "play", "--content", content.string(), "--character", "Sekar", "--lang", "id"});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_TRUE(Has(run.err, "stuck in SekarStory (id): nothing new for 180 s of game time")) << run.err;
  // Within the bound of its first loop, not after minutes of going round.
  std::smatch seconds;
  ASSERT_TRUE(std::regex_search(run.out, seconds, std::regex(R"(, (\d+) s of game time)"))) << run.out;
  EXPECT_LT(std::stoi(seconds[1]), 600) << run.out;
}

}  // namespace
