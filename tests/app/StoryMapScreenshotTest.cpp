// The episode map and the house's advert card as a player sees them: rendered offscreen,
// decoded and checked where a player would look. Set SWOONIX_SHOT_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/HeadlessRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "tests/app/AppProcess.h"
#include "tests/app/ScreenCheck.h"

namespace {

// content/UI/Story: the play states' faces (story_art.sh), and the card's colours (AdCard.cpp).
constexpr Rgb PlayGreen{0x47, 0xbf, 0x70};
constexpr Rgb ContinueBlue{0x47, 0x98, 0xea};
constexpr Rgb LockGrey{0x74, 0x6b, 0x7d};
constexpr Rgb CardFace{0xfd, 0xf6, 0xff};
constexpr Rgb CloseRose{0xff, 0x4f, 0x8b};

class StoryMapScreenshot : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::ostringstream out;
  std::unique_ptr<HeadlessRunner> runner;

  std::filesystem::path Shoot(const std::string& script, const std::string& name) {
    AppOptions options;
    options.mode = AppOptions::Mode::Headless;
    options.quiet = true;
    runner = std::make_unique<HeadlessRunner>(options, out);
    std::filesystem::path file = dir / (name + ".png");
    EXPECT_EQ(runner->Run(ParseScript(script + "screenshot " + file.string() + "\n")), 0) << name;
    if (const char* keep = std::getenv("SWOONIX_SHOT_DIR")) {
      std::error_code ec;
      std::filesystem::create_directories(keep, ec);
      std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    return file;
  }
  Engine::Object& Get(const std::string& path) {
    Engine::Object* o = runner->runtime().Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
};

TEST_F(StoryMapScreenshot, EachEntryShowsItsStateOnThePlayButton) {
  // World 0 open, world 1 bought with a saved place, world 2 locked.
  Png png(Shoot("pref int unlockedWorld 1\npref int paidWorld_1 1\npref string SkipIntroBlock1 Lanterns\n"
                "scene selectEpisode\nwait 0.8\n",
                "map"));
  ASSERT_TRUE(png.ok());
  const char* entry = "Canvas/Worlds/World%d/Entries/Entry0/Play%d";
  auto play = [&](int w) {
    char path[96];
    std::snprintf(path, sizeof path, entry, w, w + 1);
    return Inset(PixelRect(Get(path)), 20);
  };
  EXPECT_GT(png.Count(play(0), PlayGreen, 40), 2000);
  EXPECT_GT(png.Count(play(1), ContinueBlue, 40), 2000);
  EXPECT_GT(png.Count(play(2), LockGrey, 30), 2000);
  // Only the resumable entry offers a restart; only the locked one its price.
  EXPECT_TRUE(Get("Canvas/Worlds/World1/Entries/Entry0/Restart2").activeInHierarchy());
  EXPECT_FALSE(Get("Canvas/Worlds/World0/Entries/Entry0/Restart1").activeInHierarchy());
  EXPECT_TRUE(Get("Canvas/Worlds/World2/Entries/Entry0/Unlock3").activeInHierarchy());
  for (const std::string& fault : CutOffTexts(runner->runtime())) ADD_FAILURE() << fault;
}

TEST_F(StoryMapScreenshot, AnAdvertCoversTheWholeScreenWithItsCardAndClose) {
  Png png(Shoot("until Cerita 6\nwait 3\ntap KeyPlus\nwait 0.6\ntap \"Tonton video  +1 Kunci\"\nwait 0.5\n", "advert"));
  ASSERT_TRUE(png.ok());
  Engine::Object& card = Get("AdCanvas/Backdrop/Card");
  EXPECT_GT(png.Count(Inset(PixelRect(card), 10), CardFace, 4), 400000);
  EXPECT_GT(png.Count(Inset(PixelRect(*card.Find("Close")), 8), CloseRose, 8), 8000);
  // The game underneath is dimmed to near black: its top bar's pills are gone.
  EXPECT_LT(png.Count({0, 0, 1080, 150}, {255, 255, 255}, 40), 50);
  for (const std::string& fault : CutOffTexts(runner->runtime())) ADD_FAILURE() << fault;
}

}  // namespace
