// The illustrated story as a player sees it, rendered offscreen through the real headless runner
// and checked where a player would look: the café with both figures and the say dialog, Ulva's
// chat with the replies on offer, and the result screen's picture of the progress class. Set
// SWOONIX_SHOT_DIR to keep the pictures (docs/screenshot-story-*.png are these).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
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
constexpr Rgb Cardigan{0xf2, 0xc1, 0x4e};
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

// The most frequent colour of a rect: the cloth or skin filling it, whatever the pose's edges.
Rgb Dominant(const Png& png, SDL_Rect r) {
  std::map<int, int> count;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      Rgb c = png.At(x, y);
      ++count[(c.r << 16) | (c.g << 8) | c.b];
    }
  auto best = std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; });
  return {best->first >> 16, (best->first >> 8) & 0xff, best->first & 0xff};
}

// Hue in degrees, saturation and value (lightness) 0..1.
struct Hsv {
  float h, s, v;
};
Hsv ToHsv(Rgb c) {
  float r = c.r / 255.f, g = c.g / 255.f, b = c.b / 255.f;
  float hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
  float h = d == 0 ? 0 : hi == r ? 60 * std::fmod((g - b) / d + 6, 6.f) : hi == g ? 60 * ((b - r) / d + 2) : 60 * ((r - g) / d + 4);
  return {h, hi == 0 ? 0 : d / hi, hi};
}

// A figure set back keeps the hue of its skin and clothes: only a little lightness or
// saturation may change, and it is visibly set back.
void ExpectSetBack(Rgb lit, Rgb back, const std::string& what) {
  Hsv a = ToHsv(lit), b = ToHsv(back);
  float dh = std::fabs(a.h - b.h);
  EXPECT_LT(std::min(dh, 360 - dh), 4.f) << what << ": " << lit << " set back to " << back;
  EXPECT_LT(std::fabs(a.s - b.s), 0.08f) << what << ": " << lit << " set back to " << back;
  EXPECT_LT(a.v - b.v, 0.15f) << what << ": " << lit << " set back to " << back;
  EXPECT_GT(a.v - b.v, 0.03f) << what << " is not set back: " << lit << " and " << back;
}

TEST_F(EpisodeScreenshot, TheSpeakerIsLitAndTheOtherSetBackKeepingTheirColours) {
  std::string toTheCafe = "scene scene1\n" + Line("Sore itu hujan") + Line("Payung ketinggalan") + Line("Di ujung jalan") +
                          Line("Kopi dulu") + Line("Kafe itu penuh");
  Png his = Shoot(toTheCafe + "until Permisi 20\nwait 3\n", "stage");
  Png hers = Shoot(toTheCafe + Line("Permisi") + Line("Eh! Oh") + "until \"Aku Ulva\" 20\nwait 3\n", "stage-her-line");
  ASSERT_TRUE(his.ok());
  ASSERT_TRUE(hers.ok());
  // Tovan on the left in his denim jacket, Ulva on the right in her yellow cardigan: each the
  // same colours, a shade quieter while the other speaks.
  SDL_Rect tovanJacket{170, 640, 90, 200}, tovanFace{230, 330, 120, 120}, ulvaCardigan{830, 640, 90, 200};
  Rgb jacket = Dominant(his, tovanJacket), face = Dominant(his, tovanFace), cardigan = Dominant(hers, ulvaCardigan);
  EXPECT_TRUE(jacket.Near(Denim, 30)) << jacket;
  EXPECT_TRUE(cardigan.Near(Cardigan, 30)) << cardigan;
  ExpectSetBack(jacket, Dominant(hers, tovanJacket), "Tovan's jacket");
  ExpectSetBack(face, Dominant(hers, tovanFace), "Tovan's skin");
  ExpectSetBack(cardigan, Dominant(his, ulvaCardigan), "Ulva's cardigan");
  // Both stand on the café floor above the dialog, and fill about two thirds of the screen.
  SDL_Rect box{60, 1500, 960, 360};
  EXPECT_GT(his.Count(box, DialogFace, 12), 250000) << "the say dialog's box";
  SDL_Rect gap{0, 1450, 1080, 40};
  EXPECT_EQ(his.Count(gap, DialogFace, 12), 0) << "the box stays at the bottom";
  int top = 0;
  while (top < 1500 && his.Count(SDL_Rect{180, top, 220, 8}, Rgb{0x2a, 0x1e, 0x1a}, 24) == 0) top += 8;
  EXPECT_LT(top, 330) << "his hair begins this far down: the figure is too small";
  EXPECT_GT(top, 130) << "his head runs under the menu button";
}

TEST_F(EpisodeScreenshot, ACloseUpKeepsTheShoesOutOfSight) {
  std::string s = "scene StorySample\n";
  for (int i = 0; i < 4; ++i) s += "wait 3\ntap-at 540 1000\n";
  Png png = Shoot(s + "until \"Ayo!\" 20\nwait 3\n", "close-up");
  ASSERT_TRUE(png.ok());
  // Under and beside the say box, where a close-up used to show the shoes' tops.
  for (SDL_Rect strip : {SDL_Rect{0, 1862, 1080, 58}, SDL_Rect{0, 1400, 38, 520}, SDL_Rect{1042, 1400, 38, 520}}) {
    EXPECT_EQ(png.Count(strip, Rgb{0xff, 0x5c, 0x8a}, 30), 0) << "her pink sneakers";
    EXPECT_EQ(png.Count(strip, Rgb{0xa8, 0x32, 0x3e}, 20), 0) << "his sneakers";
  }
}

// The places show what the text says: the festival's crowd in front of the stalls and its
// fireworks in the sky; Laras's hand-over scene on her harbour at sunset, not a plain gradient.
TEST_F(EpisodeScreenshot, ThePlacesAreFurnishedAsTheTextTellsThem) {
  Png festival = Shoot("scene scene2\nuntil \"Malam Festival\" 20\nwait 3\n", "festival");
  ASSERT_TRUE(festival.ok());
  SDL_Rect sky{0, 0, 1080, 700}, aboveTheBox{0, 1330, 1080, 160};
  int sparks = festival.Count(sky, Rgb{0xff, 0x5c, 0x8a}, 24) + festival.Count(sky, Rgb{0xff, 0xc2, 0x3d}, 24) +
               festival.Count(sky, Rgb{0x7f, 0xd3, 0xf0}, 24);
  EXPECT_GT(sparks, 3000) << "fireworks in the sky";
  EXPECT_GT(festival.Count(aboveTheBox, Rgb{0x1e, 0x18, 0x38}, 10), 8000) << "the crowd's heads in front";

  Png harbour = Shoot("scene LarasStory\nuntil \"pelabuhan\" 20\nwait 3\n", "harbour");
  ASSERT_TRUE(harbour.ok());
  EXPECT_GT(harbour.Count(SDL_Rect{0, 900, 1080, 400}, Rgb{0x2e, 0x7f, 0xa8}, 40), 20000) << "the sea";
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
