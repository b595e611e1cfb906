// The illustrated story as a player sees it, rendered offscreen through the real headless runner
// and checked where a player would look: the café with both figures and the say dialog, Ulva's
// chat with the replies on offer, and the result screen's picture of the progress class. Set
// SWOONIX_SHOT_DIR to keep the pictures (docs/screenshot-story-*.png are these).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "tests/app/AppProcess.h"
#include "tests/app/ScreenCheck.h"

namespace {

// Colours of the content: Tovan's denim jacket (rigs.py), the say dialog's face (StoryScene.cpp),
// the chat's reply bubbles (StoryPhone.cpp).
constexpr Rgb Denim{0x6f, 0x98, 0xcf};
constexpr Rgb DialogFace{0x3a, 0x18, 0x50};
constexpr Rgb ReplyFace{0xff, 0xe3, 0xf0};

class EpisodeScreenshot : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::ostringstream out;

  Png Shoot(const std::string& script, const std::string& name) {
    AppOptions options;
    options.mode = AppOptions::Mode::Headless;
    options.quiet = true;
    HeadlessRunner runner(options, out);
    std::filesystem::path file = dir / ("screenshot-story-" + name + ".png");
    EXPECT_EQ(runner.Run(ParseScript(script + "screenshot " + file.string() + "\n")), 0) << name << out.str();
    if (const char* keep = std::getenv("SWOONIX_SHOT_DIR")) {
      std::error_code ec;
      std::filesystem::create_directories(keep, ec);
      std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    return Png(file);
  }
};

// A line is up and typed out; one tap goes on.
std::string Line(const std::string& text) { return "until \"" + text + "\" 20\nwait 3.2\ntap-at 540 1000\n"; }

TEST_F(EpisodeScreenshot, TheCafeShowsBothFiguresOnTheFloorAndTheSayDialog) {
  Png png = Shoot("scene scene1\n" + Line("Sore itu hujan") + Line("Payung ketinggalan") + Line("Di ujung jalan") +
                      Line("Kopi dulu") + Line("Kafe itu penuh") + "until Permisi 20\nwait 3\n",
                  "stage");
  ASSERT_TRUE(png.ok());
  // Tovan on the left, speaking; Ulva on the right, dimmed while he speaks.
  SDL_Rect left{120, 800, 380, 500}, right{580, 800, 380, 500};
  EXPECT_GT(png.Count(left, Denim, 30), 8000) << "Tovan's jacket on the left";
  EXPECT_LT(png.Count(right, Denim, 30), 2000);
  EXPECT_GT(png.Count(right, Rgb{0x85, 0x6b, 0x28}, 40), 8000) << "Ulva's cardigan, dimmed, on the right";
  // Both stand on the café floor, above the dialog: the shoes end before the box begins.
  SDL_Rect box{60, 1500, 960, 360};
  EXPECT_GT(png.Count(box, DialogFace, 12), 250000) << "the say dialog's box";
  SDL_Rect gap{0, 1450, 1080, 40};
  EXPECT_EQ(png.Count(gap, DialogFace, 12), 0) << "the box stays at the bottom";
}

TEST_F(EpisodeScreenshot, HerChatOffersTheRepliesUnderHerMessages) {
  std::string s = "scene scene1\npref string SkipIntroBlock0 Phone\nscene scene1\n" + Line("Malam itu, ponsel") +
                  "until \"Halo, ini Tovan\" 20\nwait 1\ntap-at 540 1700\nuntil TOVAN! 20\nwait 1\ntap-at 540 1700\n"
                  "until mengintip 20\nwait 1.5\n";
  Png png = Shoot(s, "chat");
  ASSERT_TRUE(png.ok());
  // His message on the right in the chat's pink, hers in white on the left, and the three replies
  // on the white panel below them.
  Rgb mine = png.At(900, 330), hers = png.At(500, 600), reply = png.At(540, 1377), panel = png.At(540, 1800);
  EXPECT_TRUE(mine.Near(Rgb{0xff, 0x3d, 0x6e}, 40)) << mine;
  EXPECT_TRUE(hers.Near(Rgb{0xff, 0xff, 0xff}, 8)) << hers;
  EXPECT_TRUE(reply.Near(ReplyFace, 16)) << reply;
  EXPECT_TRUE(panel.Near(Rgb{0xff, 0xff, 0xff}, 8)) << panel;
  SDL_Rect replies{80, 1320, 920, 420};
  EXPECT_GT(png.Count(replies, reply, 6), 120000) << "three replies";
}

TEST_F(EpisodeScreenshot, TheMapListsTheThreeWorldsWithTheFirstOpen) {
  Png png = Shoot("scene selectEpisode\nwait 1\n", "map");
  ASSERT_TRUE(png.ok());
  SDL_Rect firstPlay{780, 480, 200, 200};
  EXPECT_GT(png.Count(firstPlay, Rgb{0x47, 0xbf, 0x70}, 30), 6000) << "the first episode's play button";
}

// The success screen says which episode it was and what comes next, in the player's language.
TEST_F(EpisodeScreenshot, TheSuccessScreenNamesTheEpisodeAndWhatComesNext) {
  Png png = Shoot("pref string currentSceneName scene1\npref int CurrScoreLevel 5\nscene gameSuccess\n"
                  "until \"Episode 1: Pertemuan di Kafe Hujan\" 5\nexpect \"Episode 2 bisa dibuka di peta seharga 1 "
                  "kunci.\"\nwait 2.5\n",
                  "result");
  ASSERT_TRUE(png.ok());
  // The green "Lanjut" button is up after its two seconds.
  SDL_Rect next{240, 1180, 600, 120};
  EXPECT_GT(png.Count(next, Rgb{0x3f, 0xbf, 0x6a}, 30), 30000) << "the continue button";
}

}  // namespace
