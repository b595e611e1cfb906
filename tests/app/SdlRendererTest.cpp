/*
 * Draws small hand-made draw lists into a 200 x 200 offscreen target and checks single pixels of
 * the result. A test adds commands to the fixture's list, calls Capture once they are complete,
 * and only then reads with Pixel, which needs the captured surface. Commands are drawn in the
 * order they were added, and clip commands affect those between a push and its pop. The last test
 * needs no renderer, as it checks only the arithmetic that fits the canvas into a window.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/OffscreenRenderer.h"
#include "app/SdlRenderer.h"

namespace {

using Engine::Affine2;
using Engine::Color;
using Engine::DrawCommand;
using Engine::DrawList;
using Kind = Engine::DrawCommand::Kind;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// GoogleTest uses this to print the colours when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }
// Blending rounds differently per renderer; a channel may be off by a little.
bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; }

class SdlRendererTest : public ::testing::Test {
 protected:
  // Both variables must be set before the renderer is created, since SDL reads them then. The
  // dummy and software drivers let the tests run without a display or graphics card.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::string error;
    offscreen_ = OffscreenRenderer::Create(200, 200, error);
    ASSERT_TRUE(offscreen_) << error;
    list_.width = 200;
    list_.height = 200;
    list_.clearColor = Color::Hex(0x102030);
  }

  void Capture() {
    std::string error;
    pixels_ = offscreen_->Capture(list_, error);
    ASSERT_TRUE(pixels_) << error;
  }
  // Rows are stepped by the pitch, which may be larger than 3 bytes times the width because of
  // padding. Coordinates are not checked and must lie between 0 and 199.
  Rgb Pixel(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(pixels_->pixels) + y * pixels_->pitch + x * 3;
    return {p[0], p[1], p[2]};
  }
  // The reference is for filling in fields that only some kinds use. Finish with it before the
  // next Add, which may move the commands in memory.
  DrawCommand& Add(Kind kind, Affine2 toScreen, Engine::Vec2 size, Color color) {
    DrawCommand& c = list_.commands.emplace_back();
    c.kind = kind;
    c.toScreen = toScreen;
    c.size = size;
    c.color = color;
    return c;
  }
  static Affine2 Move(float x, float y) { return Affine2::Trs({x, y}, 0, {1, 1}); }
  void PushClip(Engine::Rect r) { Add(Kind::PushClip, {}, {}, {}).clip = r; }
  void PopClip() { Add(Kind::PopClip, {}, {}, {}); }

  std::unique_ptr<OffscreenRenderer> offscreen_;
  DrawList list_;
  OffscreenRenderer::Pixels pixels_;
};

TEST_F(SdlRendererTest, FillsTheClearColourThenBlendsRectsBackToFront) {
  Add(Kind::Rect, Move(50, 50), {100, 100}, Color::Hex(0x0000ff));
  Add(Kind::Rect, Move(100, 100), {100, 100}, {1, 1, 1, 0.5f});
  Capture();
  EXPECT_EQ(Pixel(10, 10), (Rgb{0x10, 0x20, 0x30}));
  EXPECT_EQ(Pixel(60, 60), (Rgb{0, 0, 255}));
  // The white rect starts at (100, 100) and covers the blue one up to 150, so this pixel has both.
  // Half of 255 over 0 gives 127.5, hence 128 for red and green.
  EXPECT_PRED2(Near, Pixel(120, 120), (Rgb{128, 128, 255}));  // half white over blue
  EXPECT_PRED2(Near, Pixel(180, 180), (Rgb{136, 143, 152}));  // half white over the clear colour
}

TEST_F(SdlRendererTest, RotatedQuadCoversTheRotatedArea) {
  // A 100 x 100 square turned 45 degrees about its centre at (100, 100).
  Affine2 m = Affine2::Trs({100, 100}, 45, {1, 1}) * Move(-50, -50);
  // The matrix on the right applies first: the square is centred on the origin, turned, then moved
  // to (100, 100). Its half diagonal is about 70.7, so (100, 35), 65 above the centre, is inside,
  // while (55, 55) is outside because 45 + 45 exceeds 70.7.
  Add(Kind::Rect, m, {100, 100}, Color::White());
  Capture();
  EXPECT_EQ(Pixel(100, 100), (Rgb{255, 255, 255}));
  EXPECT_EQ(Pixel(100, 35), (Rgb{255, 255, 255}));    // the top corner reaches up to ~29
  EXPECT_EQ(Pixel(55, 55), (Rgb{0x10, 0x20, 0x30}));  // the unrotated corner stays empty
}

TEST_F(SdlRendererTest, ClipsAreIntersectedAndAnEmptyIntersectionHidesEverything) {
  PushClip({0, 0, 100, 200});
  PushClip({120, 0, 80, 200});  // disjoint from the first: nothing may show
  Add(Kind::Rect, Move(0, 0), {200, 200}, Color::Hex(0xff0000));
  // This removes only the inner clip. The green rect is therefore cut by the outer one again and
  // shows only left of x = 100.
  PopClip();
  Add(Kind::Rect, Move(0, 100), {200, 100}, Color::Hex(0x00ff00));
  PopClip();
  Capture();
  EXPECT_EQ(Pixel(50, 50), (Rgb{0x10, 0x20, 0x30}));
  EXPECT_EQ(Pixel(150, 50), (Rgb{0x10, 0x20, 0x30}));
  EXPECT_EQ(Pixel(50, 150), (Rgb{0, 255, 0}));
  EXPECT_EQ(Pixel(150, 150), (Rgb{0x10, 0x20, 0x30}));  // outside the outer clip
}

// Glyph positions are relative to the command's own origin: with the move by (20, 20), x = 10
// lands at 30 and the baseline 120 at 140.
TEST_F(SdlRendererTest, DrawsGlyphCoverageTintedByTheGlyphColour) {
  DrawCommand& text = Add(Kind::Text, Move(20, 20), {160, 160}, Color::White());
  Engine::PositionedGlyph g;
  g.codepoint = U'H';
  g.x = 10;
  g.y = 120;  // baseline
  g.size = 120;
  g.color = Color::Hex(0xffcc00);
  text.glyphs.push_back(g);
  Capture();
  int lit = 0, outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      // Only fully covered pixels have exactly this colour; smoothed edges are blends and are not
      // counted as lit. Outside the box the test is stricter, since any change from the clear
      // colour counts.
      bool glyphColour = Pixel(x, y) == Rgb{0xff, 0xcc, 0x00};
      bool inBox = x >= 30 && x < 140 && y >= 40 && y < 141;  // H sits on the baseline at y = 140
      lit += glyphColour && inBox;
      outside += !inBox && !(Pixel(x, y) == Rgb{0x10, 0x20, 0x30});
    }
  EXPECT_GT(lit, 1500);
  EXPECT_EQ(outside, 0);
}

TEST_F(SdlRendererTest, MapsTheSpriteSourceRectOntoTheQuadWithTint) {
  // A 2 x 1 image: red on the left, green on the right.
  std::filesystem::path file = std::filesystem::temp_directory_path() / "swoonix-renderer-sprite.png";
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(image);
  auto* px = static_cast<Uint8*>(image->pixels);
  // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, so the data
  // can be copied straight in.
  const Uint8 data[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  std::copy(data, data + 8, px);
  ASSERT_EQ(IMG_SavePNG(image, file.string().c_str()), 0);
  SDL_FreeSurface(image);

  auto sprite = std::make_shared<Engine::Sprite>();
  sprite->file = file;
  sprite->width = 2;
  sprite->height = 1;
  DrawCommand& right = Add(Kind::Image, Move(0, 0), {100, 100}, Color::White());
  right.sprite = sprite;
  // The source rect is in image pixels: x = 1 with width 1 picks the green pixel alone and
  // stretches it over the 100 x 100 quad.
  right.source = {1, 0, 1, 1};
  DrawCommand& tinted = Add(Kind::Image, Move(100, 0), {100, 100}, {1, 1, 1, 0.5f});
  tinted.sprite = sprite;
  tinted.source = {0, 0, 1, 1};
  Capture();
  // The sprite holds only a path and a size, so the file has to stay until Capture has drawn it.
  std::filesystem::remove(file);
  EXPECT_EQ(Pixel(50, 50), (Rgb{0, 255, 0}));
  EXPECT_PRED2(Near, Pixel(150, 50), (Rgb{136, 16, 24}));  // half red over the clear colour
}

// The canvas keeps its 9:16 shape, takes the smaller of the two scales and is centred. For 1000 x
// 800 the height decides: 800 / 1920 makes the width 450, and the remaining 550 leaves a bar of
// 275 on each side.
TEST(SdlRendererViewport, LetterboxesThePortraitCanvasIntoAnyWindow) {
  struct Case {
    int w, h;
    SDL_Rect expected;
  };
  const Case cases[] = {
      {450, 800, {0, 0, 450, 800}},
      {1000, 800, {275, 0, 450, 800}},   // wide: bars left and right
      {450, 1000, {0, 100, 450, 800}},   // tall: bars above and below
      {1080, 1920, {0, 0, 1080, 1920}},
  };
  for (const Case& c : cases) {
    SDL_Rect r = SdlRenderer::FitViewport(1080, 1920, c.w, c.h);
    EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
  }
}

}  // namespace
