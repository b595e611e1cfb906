// End-to-end: the real swoonix executable plays the sample story scene headless, tapping
// through its say dialog, on one save: the first visit and the return branch on the stored
// count, the camera's close view shows larger figures, and the writers' tools agree.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/AppProcess.h"
#include "tests/app/ScreenCheck.h"

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// A line is up and typed out (45 letters a second); one tap goes on.
std::string Line(const std::string& text) { return "until \"" + text + "\" 10\nwait 2\ntap-at 540 1000\n"; }

// The sample's colours: Nadia's shirt (her rig's "Front/Ulva/Outfit/Casual") and Bima's tee (the
// hero's "Front/You/Outfit/Tee"). Both are lit while the narrator speaks; in the close view Bima
// speaks and Nadia is set back a grey step (0.88 of each channel).
const Rgb NadiaShirt{92, 127, 214};
const Rgb NadiaShirtSetBack{81, 112, 188};
const Rgb BimaTee{43, 179, 168};

class StoryE2E : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();
};

TEST_F(StoryE2E, PlaysTheSampleTwiceBranchingOnTheStoredVisit) {
  std::string wide = (dir / "wide.png").string(), close = (dir / "close.png").string();
  std::string first = "scene StorySample\n"
                      "until \"Sore itu angin\" 10\nwait 2\nscreenshot " + wide + "\ntap-at 540 1000\n" +
                      Line("Baru pertama kali ke sini?") + Line("pantainya indah sekali") +
                      "until \"Mau jalan ke dermaga?\" 10\nwait 2\nscreenshot " + close + "\ntap-at 540 1000\n" +
                      Line("Ini kunjungan ke-1 kita.") + "until \"Kenangan tersimpan!\" 10\n" +
                      Line("Sampai jumpa lagi, ya.") + "until Swoonix 10\nexpect-not Nadia\nquit\n";
  AppRun run = RunScript(dir, first, {"--save", save});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_FALSE(Has(run.out, "Kamu datang lagi!"));

  // The staged scene: both figures and the say dialog, then the close view on Nadia.
  Png wideShot(wide), closeShot(close);
  ASSERT_TRUE(wideShot.ok() && closeShot.ok());
  SDL_Rect all{0, 0, wideShot.width(), wideShot.height()};
  EXPECT_GT(wideShot.Count(all, NadiaShirt, 2), 20000);
  EXPECT_GT(wideShot.Count(all, BimaTee, 3), 20000);
  EXPECT_GT(wideShot.Count(all, Rgb{0x3a, 0x18, 0x50}, 12), 200000) << "the say dialog's box";
  int skinWide = wideShot.Count(all, NadiaShirt, 2), skinClose = closeShot.Count(all, NadiaShirtSetBack, 3);
  // Zoom 1.4: areas grow by about 1.96.
  EXPECT_GT(skinClose, skinWide * 17 / 10) << skinWide << " -> " << skinClose;

  AppRun again = RunScript(dir,
                           "scene StorySample\n" + Line("Sore itu angin") + Line("Kamu datang lagi!") +
                               Line("Aku tidak bisa jauh dari pantai ini.") + Line("Mau jalan ke dermaga?") + "until \"Ini kunjungan ke-2 kita.\" 10\nquit\n",
                           {"--save", save});
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_FALSE(Has(again.out, "Baru pertama kali"));

  AppRun prefs = RunApp({"prefs", "--save", save});
  ASSERT_EQ(prefs.exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(prefs.out)["ints"]["StorySample_Visits"], 2);
}

TEST_F(StoryE2E, EnglishLinesComeFromTheLineTable) {
  AppRun run = RunScript(dir, "pref string LangPref en\nscene StorySample\n" + Line("That afternoon the sea breeze") +
                                  "until \"Is this your first time here?\" 10\nquit\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST_F(StoryE2E, StoryCheckAndStepsOnTheContent) {
  AppRun clean = RunApp({"story", "check", SWOONIX_SOURCE_DIR "/content"});
  EXPECT_EQ(clean.exitCode, 0) << clean.out << clean.err;

  // A broken copy: each fault is reported with its file and line, and the exit status is 1.
  std::filesystem::path scene = dir.path() / "content" / "Story" / "Broken";
  std::filesystem::create_directories(scene);
  std::filesystem::copy(SWOONIX_SOURCE_DIR "/content/Story/StorySample", scene,
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(SWOONIX_SOURCE_DIR "/content/Audio", dir.path() / "content" / "Audio",
                        std::filesystem::copy_options::recursive);
  // Nadia's rig: its template and the rig file (the checker reads no images).
  std::filesystem::create_directories(dir.path() / "content" / "Room" / "Rigs");
  std::filesystem::copy(SWOONIX_SOURCE_DIR "/content/Room/Prefabs", dir.path() / "content" / "Room" / "Prefabs",
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(SWOONIX_SOURCE_DIR "/content/Room/Rigs/girls.json",
                        dir.path() / "content" / "Room" / "Rigs" / "girls.json");
  // The appended block starts two lines after the sample's last line.
  std::string sample = ReadFile(scene / "episode.txt");
  int last = static_cast<int>(std::count(sample.begin(), sample.end(), '\n'));
  {
    std::ofstream out(scene / "episode.txt", std::ios::app);
    out << "\n== Lost\nview move nowhere\ninvoke Toast Toast.ShowMessage(\"x\", 2.0) #line:lost\nwobble\n"
        << "invoke NadiaFigure PlayRigAnim.SetAnimationName(\"Action/Moonwalk\")\n"
        << "invoke GameController GameController.KeyUse(1)\n"
        << "invoke ChattingManager ChattingManager.SpawnPricedChoice(@ChoiceChat, \"You\", \"2X\", \"x\", \"reply\") #line:lost2\n";
  }
  AppRun broken = RunApp({"story", "check", (dir.path() / "content").string()});
  EXPECT_EQ(broken.exitCode, 1);
  auto at = [&](int offset, const std::string& rest) { return ":" + std::to_string(last + offset) + rest; };
  for (const std::string& finding :
       {at(5, ":1: unknown command 'wobble'"), at(2, ": nothing reaches the block 'Lost'"),
        at(3, ": no view 'nowhere' in the scene's layout"),
        at(4, ": Toast.ShowMessage(string, float, ToastType) takes 3 argument(s), not 2"),
        at(4, ": the line 'lost' has no text in \"en\""),
        at(6, ": the rig of Nadia has no animation 'Action/Moonwalk'"),
        at(7, ": GameController.KeyUse spends with no choice that shows its price"),
        at(7, ": what KeyUse buys must go into a kept variable"),
        at(8, ": the reply's price \"2X\" is not digits followed by C, D or K"),
        at(8, ": the priced reply records its purchase in 'reply', which is not a 'var kept bool'")})
    EXPECT_TRUE(Has(broken.out, finding)) << finding << "\n" << broken.out;

  AppRun steps = RunApp({"story", "steps", SWOONIX_SOURCE_DIR "/content/Story/StorySample/episode.txt"});
  ASSERT_EQ(steps.exitCode, 0);
  auto json = nlohmann::json::parse(steps.out);
  EXPECT_EQ(json[0]["command"], "music play");
  EXPECT_EQ(json[0]["line"], 7);
}

TEST_F(StoryE2E, TheToolsSayWhenAnEpisodeIsCutOrAPriceCannotBeRead) {
  // Over 2,000 blocks: the steps are only part of the file.
  std::string blocks;
  for (int i = 0; i <= 2000; ++i) blocks += "== B" + std::to_string(i) + "\n: x\n";
  std::ofstream(dir / "big.txt") << blocks;
  AppRun cut = RunApp({"story", "steps", (dir / "big.txt").string()});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_TRUE(Has(cut.err, "more than 2000 blocks")) << cut.err;
  EXPECT_EQ(nlohmann::json::parse(cut.out).size(), 2000u);  // one line in each block read

  std::ofstream(dir / "prices.txt")
      << "== Start\n"
         "invoke ChattingManager ChattingManager.SpawnChatImage(@ImageChat, \"Dinda\", \"p\", 420, 560, \"15CD\")\n"
         "invoke ChattingManager ChattingManager.SpawnChatImage(@ImageChat, \"Dinda\", \"p\", 420, 560, \"12C\")\n"
         "invoke ImageConversation ImageConversation.SpawnPaidObject(\"Photo_PaidObject\", \"p\", true, 0, 0, 0, 0, "
         "\"abc\", 0.5)\n"
         "invoke ImageConversation ImageConversation.SpawnPaidObject(\"Photo_PaidObject\", \"p\", true, 0, 0, 0, 0, "
         "\"\", 0.5)\n";
  AppRun prices = RunApp({"story", "check", (dir / "prices.txt").string()});
  EXPECT_EQ(prices.exitCode, 1);
  EXPECT_TRUE(Has(prices.out, "prices.txt:2: ChattingManager.SpawnChatImage: the price \"15CD\" has an amount that is "
                              "not a whole number"))
      << prices.out;
  EXPECT_TRUE(Has(prices.out, "prices.txt:4: ImageConversation.SpawnPaidObject: the price \"abc\" does not end in C "
                              "or D"))
      << prices.out;
  EXPECT_FALSE(Has(prices.out, "prices.txt:3:")) << prices.out;
  EXPECT_FALSE(Has(prices.out, "prices.txt:5:")) << prices.out;
}

// A hand-over scene ends by giving the player back to the chat: that is its success, reached
// both as the chat enters it (the block it asks for) and on its own.
TEST_F(StoryE2E, StoryPlayFinishesAHandOverSceneBackInTheChat) {
  AppRun run = RunApp({"story", "play", "--episode", "LarasStory", "--lang", "en", "--verbose"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "handed over by Laras's chat at Harbour): success")) << run.out;
  EXPECT_TRUE(Has(run.out, "LarasStory   en")) << run.out;
  EXPECT_FALSE(Has(run.out, "no run reaches the success")) << run.out;
}

// Headless, the log names every sound as it starts: the episode's music at once, the say dialog's
// tick only when a line is continued.
TEST_F(StoryE2E, TheHeadlessLogNamesEachSoundAsItStarts) {
  auto run = [&](bool tap) {
    std::filesystem::path script = dir / "sound.swx";
    std::ofstream(script) << "scene scene1\nuntil \"Sore itu hujan\" 20\nwait 4\n" << (tap ? "tap-at 540 1700\n" : "")
                          << "wait 1\nquit\n";
    return RunApp({"--headless", "--script", script.string()});
  };
  AppRun waiting = run(false), tapped = run(true);
  ASSERT_EQ(waiting.exitCode, 0) << waiting.err;
  ASSERT_EQ(tapped.exitCode, 0) << tapped.err;
  EXPECT_TRUE(Has(waiting.err, "sound: loops 'cafe'")) << waiting.err;
  EXPECT_FALSE(Has(waiting.err, "sound: plays 'SayNext'")) << waiting.err;
  EXPECT_TRUE(Has(tapped.err, "sound: plays 'SayNext'")) << tapped.err;
}

}  // namespace
