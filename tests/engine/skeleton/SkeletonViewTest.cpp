#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/DrawListBuilder.h"
#include "engine/skeleton/SkeletonView.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/skeleton/RigFixture.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using Kind = DrawCommand::Kind;

namespace {

// Screen-space bounds of the vertices of a command's triangles drawn from `sprite`.
Rect Bounds(const std::vector<DrawCommand>& commands, const std::string& spriteName) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const DrawCommand& c : commands) {
    if (c.kind != Kind::Triangles || !c.sprite || c.sprite->name != spriteName) continue;
    for (const DrawVertex& v : c.vertices) {
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

class SkeletonViewTest : public UiFixture {
 protected:
  std::shared_ptr<SkeletonData> data = RigTest::Figure();
};

TEST_F(SkeletonViewTest, WorldFigureDrawsWhereItsBonesAreBehindTheCanvas) {
  UiTest::Child(root, "Backdrop", {50, 50}).AddComponent<Image>();
  Object& figure = runtime().CreateObject("Figure");
  figure.rect().anchoredPosition = {100, -200};
  auto& view = figure.AddComponent<SkeletonView>();
  view.setSkeletonDataAsset(data);
  view.loop = true;
  view.setAnimationName("Arm/Down");
  RunFrames(2);
  DrawList list = BuildDrawList(runtime());
  ASSERT_GE(list.commands.size(), 2u);
  EXPECT_EQ(list.commands.front().kind, Kind::Triangles);  // world first, the canvas over it
  EXPECT_EQ(list.commands.back().kind, Kind::Rect);
  // Feet at (100, -200) in world space = screen (640, 1160); the body rises 200 units.
  EXPECT_THAT(Bounds(list.commands, "body"), RectNear(Rect(620, 960, 40, 200), 0.01f));
  // Arm/Down turns the arm 90° clockwise: it hangs from the shoulder (150 up) 100 units down.
  EXPECT_THAT(Bounds(list.commands, "arm"), RectNear(Rect(630, 1010, 20, 100), 0.01f));

  // The camera moves and zooms the whole world.
  runtime().ui().worldCamera() = {{100, -200}, 2};
  list = BuildDrawList(runtime());
  EXPECT_THAT(Bounds(list.commands, "body"), RectNear(Rect(500, 560, 80, 400), 0.01f));
}

TEST_F(SkeletonViewTest, WorldViewsDrawBySortingOrder) {
  auto make = [&](const char* name, int order) {
    Object& o = runtime().CreateObject(name);
    auto& v = o.AddComponent<SkeletonView>();
    v.setSkeletonDataAsset(data);
    v.sortingOrder = order;
  };
  make("Front", 2);
  make("Back", 1);
  RunFrames(1);
  DrawList list = BuildDrawList(runtime());
  ASSERT_FALSE(list.commands.empty());
  EXPECT_EQ(list.commands.front().debugName, "Back");
  EXPECT_EQ(list.commands.back().debugName, "Front");
}

TEST_F(SkeletonViewTest, UiFigureSitsAtItsPivotTintedAndFadedByItsGroup) {
  Object& panel = UiTest::Child(root, "Panel", {400, 400}, {-100, 0});
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  Object& o = UiTest::Child(panel, "Hero", {10, 10});  // the figure is far larger than its rect
  o.rect().localScale = {2, 2, 1};
  auto& view = o.AddComponent<UiSkeletonView>();
  view.setSkeletonDataAsset(data);
  view.color = {0, 0, 0, 1};
  RunFrames(1);
  DrawList list = BuildDrawList(runtime());
  // Pivot at screen (440, 960); the body is 40 × 200 rig units, doubled.
  EXPECT_THAT(Bounds(list.commands, "body"), RectNear(Rect(400, 560, 80, 400), 0.01f));
  for (const DrawCommand& c : list.commands) {
    if (c.kind != Kind::Triangles) continue;
    EXPECT_EQ(c.debugName, "Canvas/Panel/Hero");
    for (const DrawVertex& v : c.vertices) {
      EXPECT_EQ(v.color.r, 0);
      EXPECT_FLOAT_EQ(v.color.a, 0.5f);
    }
  }
}

TEST_F(SkeletonViewTest, UiFigureInsideAMaskIsClippedNotCulled) {
  // The figure's rect lies outside the mask, its body does not: it is drawn, inside the clip.
  Object& mask = UiTest::Child(root, "Window", {200, 200});
  mask.AddComponent<RectMask>();
  Object& o = UiTest::Child(mask, "Hero", {10, 10}, {0, -150});
  o.AddComponent<UiSkeletonView>().setSkeletonDataAsset(data);
  RunFrames(1);
  std::vector<Kind> kinds;
  for (const DrawCommand& c : BuildDrawList(runtime()).commands) kinds.push_back(c.kind);
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds.front(), Kind::PushClip);
  EXPECT_EQ(kinds[1], Kind::Triangles);
  EXPECT_EQ(kinds.back(), Kind::PopClip);
}

TEST_F(SkeletonViewTest, DeformedMeshVerticesReachTheDrawList) {
  Object& o = UiTest::Child(root, "Face");
  auto& view = o.AddComponent<UiSkeletonView>();
  view.setSkeletonDataAsset(data);
  RunFrames(1);
  Rect setup = Bounds(BuildDrawList(runtime()).commands, "eye");
  view.state()->setAnimation(0, "Eye/Squint", false);
  RunFor(0.5);
  Rect squinted = Bounds(BuildDrawList(runtime()).commands, "eye");
  // Halfway between the keys the top edge came down 15 units (screen y grows downwards).
  EXPECT_NEAR(squinted.y - setup.y, 15, 0.05f);
  EXPECT_NEAR(squinted.height, setup.height - 15, 0.05f);
}

TEST_F(SkeletonViewTest, AnimationNameOnTrackZeroPlaysOnceAndAdvancesOnTheScaledClock) {
  Object& o = runtime().CreateObject("Figure");
  auto& view = o.AddComponent<SkeletonView>();
  view.setSkeletonDataAsset(data);
  int completes = 0;
  view.state()->complete += [&](TrackEntry&) { ++completes; };
  view.timeScale = 2;
  view.setAnimationName("Arm/Wave");
  auto first = view.state()->getCurrent(0);
  view.setAnimationName("Arm/Wave");  // already playing: nothing restarts
  EXPECT_EQ(view.state()->getCurrent(0), first);
  EXPECT_EQ(view.animationName(), "Arm/Wave");
  RunFrames(29);  // 483,343 µs at double speed falls short of 1 s
  EXPECT_EQ(completes, 0);
  RunFrames(1);
  EXPECT_EQ(completes, 1);

  LogCapture log;
  view.setAnimationName("Arm/Nope");
  EXPECT_EQ(view.animationName(), "Arm/Wave");
  EXPECT_TRUE(log.Contains("no animation \"Arm/Nope\""));
  view.setAnimationName("");
  RunFrames(20);
  EXPECT_EQ(view.animationName(), "");
}

}  // namespace
