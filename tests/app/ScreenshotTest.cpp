// Screenshots as a player would see them: rendered offscreen, decoded with SDL_image.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiQuery.h"
#include "tests/app/AppProcess.h"

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }
Rgb ToRgb(Engine::Color c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

/// A decoded PNG as RGB24.
class Png {
 public:
  explicit Png(const std::filesystem::path& file) {
    if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Png() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Rgb At(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 3;
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

/// An object's rect in screen pixels of a full-size screenshot.
SDL_Rect PixelRect(const Engine::Object& o) {
  Engine::Rect r = Engine::ScreenRect(o);
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)), static_cast<int>(std::lround(r.width)),
          static_cast<int>(std::lround(r.height))};
}

TEST(Screenshot, MainMenuShowsTheTitleTextInItsRectOverTheBackground) {
  ScratchDir dir;
  std::filesystem::path file = dir / "menu.png";
  AppOptions options;
  options.mode = AppOptions::Mode::Headless;
  std::ostringstream out;
  HeadlessRunner runner(options, out);
  ASSERT_EQ(runner.Run(ParseScript("until Swoonix 10\nwait 0.6\nscreenshot " + file.string() + "\n")), 0);

  Png png(file);
  ASSERT_TRUE(png.ok()) << IMG_GetError();
  ASSERT_EQ(png.width(), 1080);
  ASSERT_EQ(png.height(), 1920);

  Engine::Runtime& runtime = runner.runtime();
  Engine::Object* background = runtime.Find("Canvas/Background");
  Engine::Object* title = runtime.Find("Canvas/Title");
  Engine::Object* language = runtime.Find("Canvas/LanguageButton");
  ASSERT_TRUE(background && title && language);
  Rgb ink = ToRgb(title->GetComponent<Engine::Label>()->color);

  // The background's gradient: its last band along the bottom edge, a middle band at the left.
  size_t bands = background->childCount();
  ASSERT_GT(bands, 2u);
  Engine::Object& lastBand = *background->child(bands - 1);
  Engine::Object& middleBand = *background->child(bands / 2);
  Rgb bottom = ToRgb(lastBand.GetComponent<Engine::Image>()->color);
  for (int x : {0, 540, 1079}) EXPECT_EQ(png.At(x, 1919), bottom) << x;
  SDL_Rect m = PixelRect(middleBand);
  EXPECT_EQ(png.At(0, m.y + m.h / 2), ToRgb(middleBand.GetComponent<Engine::Image>()->color));

  // The title's letters: many pixels in its rect are exactly the text colour, none outside.
  SDL_Rect t = PixelRect(*title);
  int inked = 0, inkedOutside = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      bool inside = x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h;
      bool isInk = png.At(x, y) == ink;
      inked += inside && isInk;
      inkedOutside += !inside && isInk;
    }
  EXPECT_GT(inked, 5000) << "title rect " << t.x << "," << t.y << " " << t.w << "x" << t.h;
  EXPECT_EQ(inkedOutside, 0);

  // The language button: its face colour above its caption, the caption's white in the middle
  // row.
  Engine::Object* face = language->Find("Face/Middle");
  ASSERT_TRUE(face);
  Rgb button = ToRgb(face->GetComponent<Engine::Image>()->color);
  SDL_Rect b = PixelRect(*language);
  EXPECT_EQ(png.At(b.x + b.w / 2, b.y + 12), button);
  int white = 0;
  for (int x = b.x; x < b.x + b.w; ++x) white += png.At(x, b.y + b.h / 2) == Rgb{255, 255, 255};
  EXPECT_GT(white, 10);

  // The hero stands over the emblem in his tee (the first outfit of his costume records, teal),
  // drawn in the screenshot as in the window: many of its pixels inside the emblem, none outside.
  Engine::Object* emblem = runtime.Find("Canvas/Emblem");
  ASSERT_TRUE(emblem && emblem->Find("Hero/0.You"));
  SDL_Rect e = PixelRect(*emblem);
  const Rgb tee{0x2B, 0xB3, 0xA8};
  int shirt = 0, shirtOutside = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      bool inside = x >= e.x && x < e.x + e.w && y >= e.y - 200 && y < e.y + e.h;
      bool isTee = png.At(x, y) == tee;
      shirt += inside && isTee;
      shirtOutside += !inside && isTee;
    }
  EXPECT_GT(shirt, 4000);
  EXPECT_EQ(shirtOutside, 0);
}

TEST(Screenshot, SameSceneGivesTheSameBytesRunAfterRun) {
  ScratchDir dir;
  std::string script = "until Swoonix 10\nwait 0.6\nscreenshot " + (dir / "a.png").string() + "\n";
  AppRun first = RunScript(dir, script, {"--shot-scale", "0.25"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  std::string a = ReadFile(dir / "a.png");
  AppRun second = RunScript(dir, script, {"--shot-scale", "0.25"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  std::string b = ReadFile(dir / "a.png");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  Png png(dir / "a.png");
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 270);
  EXPECT_EQ(png.height(), 480);
}

}  // namespace
