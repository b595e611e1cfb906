/*
 * Lays out small UI scenes, turns them into draw commands and checks the order, geometry, colours
 * and clips of those commands. Each test hangs objects under the fixture's root canvas or a new
 * one, then calls the helper that runs a frame and builds the list. The expected positions put the
 * screen's centre at (540, 960). Scene y grows upwards and screen y downwards, so an object moved
 * by +100 in the scene has a screen y smaller by 100.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawListBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;
using Kind = DrawCommand::Kind;

namespace {

class DrawListBuilderTest : public UiFixture {
 protected:
  // Hands back the component rather than the object; a test that nests further images goes through
  // gameObject(), as A1 under A does.
  Image& ImageAt(Object& parent, std::string name, Vec2 size, Vec2 at = {}) {
    return Child(parent, std::move(name), size, at).AddComponent<Image>();
  }
  // The frame runs before the build, so edits made since the last call show in the new list, as
  // when the sliced panel is narrowed and fetched again.
  std::vector<DrawCommand> Commands() {
    RunFrames(1);
    return BuildDrawList(runtime()).commands;
  }
  static std::vector<std::string> Names(const std::vector<DrawCommand>& commands) {
    std::vector<std::string> out;
    for (auto& c : commands) out.push_back(c.debugName);
    return out;
  }
  // The order is left, bottom, right, top. The four widths differ, so two swapped sides would show
  // up in the expected pieces.
  static std::shared_ptr<const Sprite> Frame() {
    Sprite s;
    s.name = "frame";
    s.width = 30;
    s.height = 40;
    s.border = {10, 5, 8, 12};
    return std::make_shared<const Sprite>(s);
  }
};

// Canvases are created out of order on purpose: sort orders -1, 0, 0, 1 must decide, and the tie
// at 0 falls back to scene order, which puts Canvas before Keep.
TEST_F(DrawListBuilderTest, DrawsCanvasesBySortOrderThenSceneOrderParentsFirst) {
  ImageAt(Canvas::Create(runtime(), "Top", 1).gameObject(), "T", {10, 10});
  Object& a = ImageAt(root, "A", {10, 10}).gameObject();
  ImageAt(a, "A1", {10, 10});
  ImageAt(root, "B", {10, 10});
  ImageAt(Canvas::Create(runtime(), "Under", -1).gameObject(), "U", {10, 10});
  Canvas& keep = Canvas::Create(runtime(), "Keep", 0);
  runtime().DontDestroyOnLoad(keep.gameObject());
  ImageAt(keep.gameObject(), "K", {10, 10});
  // Two separate ways to stay out of the list: an inactive object and a disabled component on an
  // active one.
  ImageAt(root, "Hidden", {10, 10}).gameObject().SetActive(false);
  ImageAt(root, "Disabled", {10, 10}).SetEnabled(false);

  EXPECT_EQ(Names(Commands()),
            (std::vector<std::string>{"Under/U", "Canvas/A", "Canvas/A/A1", "Canvas/B", "Keep/K", "Top/T"}));
}

TEST_F(DrawListBuilderTest, SlicedImageIsNineCommandsWithSourceRects) {
  Image& image = ImageAt(root, "Panel", {200, 100});
  image.sprite = Frame();
  image.type = Image::Type::Sliced;
  auto commands = Commands();
  ASSERT_EQ(commands.size(), 9u);
  // Rows top to bottom, columns left to right; the panel's top-left is at screen (440, 910).
  struct Piece {
    Vec2 at, size;
    Rect source;
  };
  // Borders keep their pixel size and the middle takes the rest: 200 - 10 - 8 = 182 wide and 100 -
  // 12 - 5 = 83 high. In the 30x40 sprite the same borders leave a 12x23 middle to stretch.
  const Piece expected[9] = {
      {{440, 910}, {10, 12}, {0, 0, 10, 12}},    {{450, 910}, {182, 12}, {10, 0, 12, 12}},
      {{632, 910}, {8, 12}, {22, 0, 8, 12}},     {{440, 922}, {10, 83}, {0, 12, 10, 23}},
      {{450, 922}, {182, 83}, {10, 12, 12, 23}}, {{632, 922}, {8, 83}, {22, 12, 8, 23}},
      {{440, 1005}, {10, 5}, {0, 35, 10, 5}},    {{450, 1005}, {182, 5}, {10, 35, 12, 5}},
      {{632, 1005}, {8, 5}, {22, 35, 8, 5}},
  };
  for (int i = 0; i < 9; ++i) {
    const DrawCommand& c = commands[static_cast<size_t>(i)];
    EXPECT_EQ(c.kind, Kind::Image);
    // Quad coordinates start at the piece's top-left corner, so the translation alone tells where
    // that corner lands.
    EXPECT_THAT((Vec2{c.toScreen.tx, c.toScreen.ty}), VecNear(expected[i].at, 0.001f)) << "piece " << i;
    EXPECT_THAT(c.size, VecNear(expected[i].size, 0.001f)) << "piece " << i;
    EXPECT_THAT(c.source, RectNear(expected[i].source, 0.001f)) << "piece " << i;
    EXPECT_EQ(c.sprite, image.sprite);
  }

  // Too narrow for both side borders: they shrink and the middle column goes.
  image.rect().sizeDelta = {9, 100};
  commands = Commands();
  // Width 9 is less than the 10 + 8 of the side borders, so two columns remain in each of the
  // three rows. The test fixes their sum and leaves the split between them open.
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_FLOAT_EQ(commands[0].size.x + commands[1].size.x, 9);
}

TEST_F(DrawListBuilderTest, SimpleAndFilledImagesAndPlainRects) {
  Image& plain = ImageAt(root, "Plain", {100, 50});
  plain.color = Color::Hex(0x336699);
  Image& bar = ImageAt(root, "Bar", {200, 40}, {0, 100});
  bar.sprite = Frame();
  bar.type = Image::Type::Filled;
  bar.fillAmount = 0.25f;
  Image& gauge = ImageAt(root, "Gauge", {200, 40}, {0, -100});
  gauge.sprite = Frame();
  gauge.type = Image::Type::Filled;
  gauge.fillMethod = Image::FillMethod::Vertical;
  gauge.fillAmount = 0.5f;
  auto commands = Commands();
  ASSERT_EQ(commands.size(), 3u);

  // An image without a sprite becomes a plain rectangle in its own colour.
  EXPECT_EQ(commands[0].kind, Kind::Rect);
  EXPECT_EQ(commands[0].color, Color::Hex(0x336699));
  EXPECT_EQ(commands[0].size, (Vec2{100, 50}));
  EXPECT_EQ(commands[1].kind, Kind::Image);
  // A fill of 0.25 cuts quad and source alike, 200 to 50 and 30 to 7.5, so the visible part is
  // cropped and not squeezed.
  EXPECT_EQ(commands[1].size, (Vec2{50, 40}));
  EXPECT_EQ(commands[1].source, (Rect{0, 0, 7.5f, 40}));
  // Vertical fill grows from the bottom: the lower half of the quad and of the sprite.
  EXPECT_EQ(commands[2].size, (Vec2{200, 20}));
  EXPECT_EQ(commands[2].source, (Rect{0, 20, 30, 20}));
  // The gauge's centre is at 960 + 100, its top 20 above that, and the empty upper half pushes the
  // quad down by 20, giving 1060.
  EXPECT_FLOAT_EQ(commands[2].toScreen.ty, 960 + 100 - 20 + 20);

  bar.SetNativeSize();
  EXPECT_EQ(bar.rect().size(), (Vec2{30, 40}));
}

// The mask's own image is drawn before the clip is pushed, and the clip is popped before the next
// sibling, so neither View nor After is clipped.
TEST_F(DrawListBuilderTest, MaskWrapsItsChildrenInAClipAndCullsWhatFallsOutside) {
  Image& view = ImageAt(root, "View", {400, 300});
  view.gameObject().AddComponent<RectMask>();
  ImageAt(view.gameObject(), "Inside", {100, 100});
  // Still on the screen, but 550 to 650 above the centre while the mask reaches 150, so it is the
  // clip that culls it.
  ImageAt(view.gameObject(), "Outside", {100, 100}, {0, 600});
  ImageAt(root, "After", {10, 10});
  auto commands = Commands();
  std::vector<Kind> kinds;
  for (auto& c : commands) kinds.push_back(c.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Rect, Kind::PushClip, Kind::Rect, Kind::PopClip, Kind::Rect}));
  EXPECT_EQ(commands[0].debugName, "Canvas/View");
  // The clip is in screen coordinates: 540 - 200 = 340 and 960 - 150 = 810.
  EXPECT_EQ(commands[1].clip, (Rect{340, 810, 400, 300}));
  EXPECT_EQ(commands[2].debugName, "Canvas/View/Inside");
}

TEST_F(DrawListBuilderTest, AlphaMultipliesColourTintAndNestedGroups) {
  Object& outer = Child(root, "Outer");
  outer.AddComponent<CanvasGroup>().alpha = 0.5f;
  Object& inner = Child(outer, "Inner");
  inner.AddComponent<CanvasGroup>().alpha = 0.5f;
  Image& image = ImageAt(inner, "Image", {10, 10});
  image.color = {1, 1, 1, 0.8f};
  image.SetTint({0.5f, 1, 1, 0.5f});
  auto& label = Child(inner, "Label", {300, 100}).AddComponent<Label>("Hey");
  label.color = {0, 0, 0, 0.5f};
  Object& fresh = Child(inner, "Fresh");
  auto& reset = fresh.AddComponent<CanvasGroup>();
  reset.alpha = 0.9f;
  // Cuts the group off from the 0.25 gathered above it, so Bright ends with 0.9 and not 0.225.
  reset.ignoreParentGroups = true;
  ImageAt(fresh, "Bright", {10, 10});
  Object& gone = Child(root, "Gone");
  // Zero alpha drops the graphic from the list altogether, which is why three commands are
  // expected and not four.
  gone.AddComponent<CanvasGroup>().alpha = 0;
  ImageAt(gone, "Invisible", {10, 10});

  auto commands = Commands();
  ASSERT_EQ(commands.size(), 3u);
  // Colour alpha times tint alpha times both groups: 0.8 * 0.5 * 0.25 = 0.1. Groups touch alpha
  // alone, so red below is just the tint's 0.5.
  EXPECT_FLOAT_EQ(commands[0].color.a, 0.8f * 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(commands[0].color.r, 0.5f);
  EXPECT_EQ(commands[1].kind, Kind::Text);
  EXPECT_FLOAT_EQ(commands[1].color.a, 0.5f * 0.25f);
  ASSERT_FALSE(commands[1].glyphs.empty());
  // Glyphs carry their own colours, so the group alpha has to reach each of them as well as the
  // command.
  for (auto& g : commands[1].glyphs) EXPECT_FLOAT_EQ(g.color.a, 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(commands[2].color.a, 0.9f);
}

TEST_F(DrawListBuilderTest, RotationAndScaleAreInTheMatrix) {
  Image& image = ImageAt(root, "Card", {100, 50});
  image.rect().localRotation = 90;
  image.rect().localScale = {2, 2, 1};
  auto commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  const Affine2& m = commands[0].toScreen;
  // Quad x runs up the screen, quad y to the right, both twice as long.
  EXPECT_NEAR(m.a, 0, 1e-5f);
  // Negative because screen y grows downwards: a step of 1 along quad x moves 2 up the screen.
  EXPECT_NEAR(m.b, -2, 1e-5f);
  EXPECT_NEAR(m.c, 2, 1e-5f);
  EXPECT_NEAR(m.d, 0, 1e-5f);
  // The quad's top-left is (-50, 25) from the centre, (-100, 50) after scaling and (-50, -100)
  // after the quarter turn, which is (490, 1060) on the screen.
  EXPECT_NEAR(m.tx, 490, 1e-3f);
  EXPECT_NEAR(m.ty, 1060, 1e-3f);
  // The size stays unscaled because the matrix already holds the factor 2; scaling both would
  // double it twice.
  EXPECT_EQ(commands[0].size, (Vec2{100, 50}));
}

TEST_F(DrawListBuilderTest, TextRunCarriesTheLaidOutGlyphsInQuadSpace) {
  auto& label = Child(root, "Title", {400, 100}, {0, 500}).AddComponent<Label>("<color=red>Hi</color> you");
  auto commands = Commands();
  ASSERT_EQ(commands.size(), 1u);
  const DrawCommand& c = commands[0];
  EXPECT_EQ(c.kind, Kind::Text);
  EXPECT_EQ(c.size, (Vec2{400, 100}));
  // Centre (540, 460) less half of 400x100 gives the corner (340, 410).
  EXPECT_FLOAT_EQ(c.toScreen.tx, 340);
  EXPECT_FLOAT_EQ(c.toScreen.ty, 410);
  const auto& laid = label.layout().glyphs;
  ASSERT_EQ(c.glyphs.size(), laid.size());
  EXPECT_EQ(c.glyphs[0].codepoint, U'H');
  EXPECT_EQ(c.glyphs[0].color, (Color{1, 0, 0, 1}));
  // The last glyph lies after the closing tag, so it is back to the label's own colour.
  EXPECT_EQ(c.glyphs.back().color, Color::White());
  // Glyph positions are the layout's own, relative to the quad; the screen offset is left to the
  // matrix.
  EXPECT_FLOAT_EQ(c.glyphs[1].x, laid[1].x);
  EXPECT_GT(c.glyphs[0].y, 0);
}

TEST_F(DrawListBuilderTest, LeavesOutGraphicsOffTheScreen) {
  // Spans x from -210 to -110, wholly left of the screen.
  ImageAt(root, "Left", {100, 100}, {-700, 0});
  // Spans x from -70 to 30, so a strip of 30 is visible and the whole quad is kept.
  ImageAt(root, "Edge", {100, 100}, {-560, 0});
  EXPECT_EQ(Names(Commands()), (std::vector<std::string>{"Canvas/Edge"}));
}

}  // namespace
