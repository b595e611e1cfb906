/*
 * Checks how scroll position, pointer drags and inertia move a content rectangle inside a smaller
 * view. The constructor wires the pieces and runs one frame, after which the vertical tests read
 * the content's anchored y: 0 is the top and 1200 the bottom. Drags use screen coordinates, where
 * y grows downwards, so an upward drag has a negative y and raises the content's y.
 */
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;

namespace {

// A 600 x 800 view with a 600 x 2000 top-anchored content: 1200 units hidden.
class ScrollRectTest : public UiFixture {
 protected:
  ScrollRectTest() {
    view.AddComponent<Image>();
    view.AddComponent<RectMask>();
    // With anchors and pivot all at the top edge, anchoredPosition.y equals the distance scrolled.
    content.rect().anchorMin = content.rect().anchorMax = content.rect().pivot = {0.5f, 1};
    scroll.content = &content.rect();
    RunFrames(1);
  }
  float y() const { return content.rect().anchoredPosition.y; }

  Object& view = Child(root, "View", {600, 800});
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  Object& content = Child(view, "Content", {600, 2000});
};

TEST_F(ScrollRectTest, NormalizedPositionIsOneAtTheTopAndZeroAtTheBottom) {
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
  scroll.SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(y(), 1200);
  // A quarter of the way up from the bottom leaves (1 - 0.25) * 1200 = 900 scrolled.
  scroll.SetVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(y(), 900);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.25f);

  scroll.movementType = ScrollRect::MovementType::Clamped;
  // Unclamped, 1.5 would put y at -600.
  scroll.SetVerticalNormalizedPosition(1.5f);
  EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollRectTest, HorizontalNormalizedPositionIsZeroAtTheLeft) {
  scroll.horizontal = true;
  scroll.vertical = false;
  content.rect().anchorMin = content.rect().anchorMax = content.rect().pivot = {0, 0.5f};
  // 1800 wide in a 600 view hides 1200, and scrolling right moves the content left, hence -1200
  // below.
  content.rect().sizeDelta = {1800, 800};
  content.rect().anchoredPosition = {};
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0);
  scroll.SetHorizontalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(content.rect().anchoredPosition.x, -1200);
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 1);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithThePointer) {
  scroll.inertia = false;
  Drag("Canvas/View", {0, -300});
  EXPECT_FLOAT_EQ(y(), 300);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.75f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEdges) {
  scroll.movementType = ScrollRect::MovementType::Clamped;
  Drag("Canvas/View", {0, 300});
  EXPECT_FLOAT_EQ(y(), 0);
  // Two drags of 700 ask for 1400, more than the 1200 available.
  Drag("Canvas/View", {0, -700}, 0.1);
  Drag("Canvas/View", {0, -700}, 0.1);
  RunFor(2);
  EXPECT_FLOAT_EQ(y(), 1200);
  EXPECT_EQ(scroll.velocity(), (Vec2{}));
}

TEST_F(ScrollRectTest, ElasticContentOvershootsWhileDraggedAndSpringsBack) {
  // Raw samples keep the pointer down, so the stretched position can be read before release.
  runtime().input().QueuePointer({PointerSample::Type::Down, {540, 960}, 0});
  RunFrames(1);
  runtime().input().QueuePointer({PointerSample::Type::Move, {540, 1260}, 0});
  RunFrames(1);
  // Pulled 300 down past the top: it follows, but less than the pointer.
  EXPECT_LT(y(), 0);
  EXPECT_GT(y(), -300);
  runtime().input().QueuePointer({PointerSample::Type::Up, {540, 1260}, 0});
  RunFor(1);
  EXPECT_NEAR(y(), 0, 0.01f);
}

TEST_F(ScrollRectTest, InertiaCarriesAFlingOnUntilItStops) {
  // Covering 300 units in 0.1 seconds leaves the content still moving at release.
  Drag("Canvas/View", {0, -300}, 0.1);
  float released = y();
  RunFrames(10);
  EXPECT_GT(y(), released + 50);
  RunFor(5);
  EXPECT_EQ(scroll.velocity(), (Vec2{}));
  EXPECT_LE(y(), 1200 + 0.01f);
}

}  // namespace
