/*
 * Drives the input system with queued pointer and key samples and checks which UI objects react. A
 * test builds objects under the canvas root, runs a frame, queues samples and runs frames to have
 * them handled. The probes write what they receive into one shared list, so the order of events
 * across objects can be compared as a single string. Other tests look at button clicks and tints,
 * ask the raycast directly which object lies at a point, or poll the input state frame by frame.
 */
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiQuery.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;

namespace {

// The list is held by reference and shared between probes, so it must outlive them. Entries read
// as the name, a dot and the event, for example Row.Down.
class PressProbe : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  PressProbe(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnPointerDown(PointerEventData&) override { log_.push_back(name_ + ".Down"); }
  void OnPointerUp(PointerEventData&) override { log_.push_back(name_ + ".Up"); }
  void OnPointerClick(PointerEventData&) override { log_.push_back(name_ + ".Click"); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// Beside the shared log it keeps the press position given at the start of the drag and the delta
// of each drag event, so a test can check distances as well as order.
class DragProbe : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  DragProbe(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnBeginDrag(PointerEventData& d) override {
    log_.push_back(name_ + ".BeginDrag");
    pressPosition = d.pressPosition;
  }
  void OnDrag(PointerEventData& d) override {
    log_.push_back(name_ + ".Drag");
    deltas.push_back(d.delta);
  }
  void OnEndDrag(PointerEventData&) override { log_.push_back(name_ + ".EndDrag"); }
  Vec2 pressPosition;
  std::vector<Vec2> deltas;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class PointerRoutingTest : public UiFixture {
 protected:
  // Queuing changes nothing by itself: the sample is handled when the next frame runs, and several
  // samples queued before one frame are handled in that frame.
  void Queue(PointerSample::Type type, Vec2 at) { runtime().input().QueuePointer({type, at, 0}); }
  // Screen centre of the canvas: where objects at anchored (0, 0) sit.
  static constexpr Vec2 Centre{540, 960};
};

struct GestureCase {
  std::string name;
  bool withDragHandler;
  std::vector<Vec2> moves;  // offsets from the press point, one frame each; released at the last
  // The entries of the shared log in order, separated by spaces.
  std::string expected;
};

class GestureTest : public PointerRoutingTest, public ::testing::WithParamInterface<GestureCase> {};

// The item always has a press probe, and a drag probe under the same name when the case asks for
// one, so both write to the log as Item.
TEST_P(GestureTest, RoutesPressClickAndDrag) {
  const GestureCase& c = GetParam();
  Object& item = Child(root, "Item", {300, 300});
  item.AddComponent<Image>();
  item.AddComponent<PressProbe>(calls, "Item");
  if (c.withDragHandler) item.AddComponent<DragProbe>(calls, "Item");
  RunFrames(1);
  Queue(PointerSample::Type::Down, Centre);
  RunFrames(1);
  for (Vec2 m : c.moves) {
    Queue(PointerSample::Type::Move, Centre + m);
    RunFrames(1);
  }
  // With no moves the release is at the press point itself, which makes a plain tap.
  Queue(PointerSample::Type::Up, Centre + (c.moves.empty() ? Vec2{} : c.moves.back()));
  RunFrames(1);
  EXPECT_EQ(CallsJoined(), c.expected);
}

// Offsets of length 5 and about 7.8 stay inside the dead zone and still click. In the drag case 4
// is inside and 12 is past it, so BeginDrag and the first Drag come together, and 30 adds the
// second Drag. The last case has no drag handler and ends where it began, yet the click stays
// cancelled.
INSTANTIATE_TEST_SUITE_P(
    Cases, GestureTest,
    ::testing::Values(GestureCase{"Tap", true, {}, "Item.Down Item.Up Item.Click"},
                      GestureCase{"WobbleInsideDeadZone", true, {{4, 3}, {-6, 5}}, "Item.Down Item.Up Item.Click"},
                      GestureCase{"DragPastDeadZone", true, {{0, 4}, {0, 12}, {0, 30}},
                                  "Item.Down Item.BeginDrag Item.Drag Item.Drag Item.Up Item.EndDrag"},
                      GestureCase{"OutAndBackStillCancelsTheClick", false, {{0, 40}, {0, 0}}, "Item.Down Item.Up"}),
    [](const auto& param) { return param.param.name; });

// The row is on top and gets the press, but it handles no drags, so the drag goes to its parent.
// The row gets its Up as the drag begins, ahead of the first Drag, and no click. At the release it
// hears nothing more.
TEST_F(PointerRoutingTest, DragHandlerAboveTakesOverAndThePressLetsGo) {
  Object& list = Child(root, "List", {600, 600});
  list.AddComponent<Image>();
  auto& drag = list.AddComponent<DragProbe>(calls, "List");
  Object& row = Child(list, "Row", {300, 100});
  row.AddComponent<Image>();
  row.AddComponent<PressProbe>(calls, "Row");
  RunFrames(1);
  Queue(PointerSample::Type::Down, Centre);
  RunFrames(1);
  Queue(PointerSample::Type::Move, Centre + Vec2{0, -20});
  // Both moves fall into one frame, and each still arrives as a Drag of its own.
  Queue(PointerSample::Type::Move, Centre + Vec2{0, -50});
  RunFrames(1);
  Queue(PointerSample::Type::Up, Centre + Vec2{0, -50});
  RunFrames(1);
  EXPECT_EQ(CallsJoined(), "Row.Down List.BeginDrag Row.Up List.Drag List.Drag List.EndDrag");
  EXPECT_EQ(drag.pressPosition, Centre);
  // The first delta is the whole way from the press, dead zone included; the second is -50 - (-20)
  // = -30.
  EXPECT_EQ(drag.deltas, (std::vector<Vec2>{{0, -20}, {0, -30}}));
}

// The label covers the button and is what the raycast finds, so the click has to travel up from it
// to the button.
TEST_F(PointerRoutingTest, ButtonClicksThroughItsLabelUnlessNotInteractable) {
  Object& o = Child(root, "Ok", {300, 120});
  o.AddComponent<Image>();
  auto& button = o.AddComponent<Button>();
  Child(o, "Text", {300, 120}).AddComponent<Label>("OK");
  int clicks = 0;
  button.onClick.Connect([&] { ++clicks; });
  RunFrames(1);
  // Makes sure the label really is in the way; without it the click below would prove less.
  ASSERT_EQ(RaycastUi(runtime(), Centre), o.Find("Text"));

  Click("Canvas/Ok");
  EXPECT_EQ(clicks, 1);

  button.interactable = false;
  Click("Canvas/Ok");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(o.GetComponent<Image>()->tint(), button.disabledColor);

  // Switched back on, so that the canvas group above is the one thing left that can stop the
  // click.
  button.interactable = true;
  root.AddComponent<CanvasGroup>().interactable = false;
  Click("Canvas/Ok");
  EXPECT_EQ(clicks, 1);
}

// The tint is read between press and release, each in its own frame, since a press and release
// within one frame would leave no moment to see it.
TEST_F(PointerRoutingTest, ButtonTintsWhilePressed) {
  Object& o = Child(root, "Ok", {300, 120});
  auto& image = o.AddComponent<Image>();
  auto& button = o.AddComponent<Button>();
  RunFrames(1);
  Queue(PointerSample::Type::Down, Centre);
  RunFrames(1);
  EXPECT_TRUE(button.isPressed());
  EXPECT_EQ(image.tint(), button.pressedColor);
  Queue(PointerSample::Type::Up, Centre);
  RunFrames(1);
  EXPECT_EQ(image.tint(), button.normalColor);
}

TEST_F(PointerRoutingTest, ReleaseOnAnotherButtonClicksNeither) {
  // The pointer travels 400 across. With the usual dead zone that would cancel the click as a
  // drag; a huge one leaves the release on another button as the sole reason.
  runtime().input().dragDeadZone = 10000;
  int clicks = 0;
  // At 300 wide and 200 off centre the buttons span -350 to -50 and 50 to 350, so they do not
  // overlap.
  for (float x : {-200.f, 200.f}) {
    Object& o = Child(root, x < 0 ? "Left" : "Right", {300, 120}, {x, 0});
    o.AddComponent<Image>();
    o.AddComponent<Button>().onClick.Connect([&] { ++clicks; });
  }
  RunFrames(1);
  Queue(PointerSample::Type::Down, Centre + Vec2{-200, 0});
  RunFrames(1);
  Queue(PointerSample::Type::Up, Centre + Vec2{200, 0});
  RunFrames(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerRoutingTest, DraggingAButtonInAScrollViewScrollsWithoutClicking) {
  Object& view = Child(root, "View", {600, 800});
  view.AddComponent<Image>();
  view.AddComponent<RectMask>();
  auto& scroll = view.AddComponent<ScrollRect>();
  Object& content = Child(view, "Content", {600, 2000});
  // Hangs the content from the top edge of the view. It is 2000 high in a view of 800, which
  // leaves 1200 to scroll.
  content.rect().anchorMin = content.rect().anchorMax = content.rect().pivot = {0.5f, 1};
  scroll.content = &content.rect();
  // Without inertia the content stays where the drag left it, so its position can be compared
  // exactly.
  scroll.inertia = false;
  // The content's top is 1000 above its centre, so an item 200 high at 900 sits right at the top,
  // inside the visible part.
  Object& item = Child(content, "Item", {600, 200}, {0, 900});
  item.AddComponent<Image>();
  int clicks = 0;
  item.AddComponent<Button>().onClick.Connect([&] { ++clicks; });
  RunFrames(1);
  float before = content.rect().anchoredPosition.y;

  Drag("Canvas/View/Content/Item", {0, -300});
  EXPECT_EQ(clicks, 0);
  // Screen y grows downwards and anchored y upwards, so dragging by -300 raises the content by
  // 300.
  EXPECT_FLOAT_EQ(content.rect().anchoredPosition.y, before + 300);
  EXPECT_FALSE(item.GetComponent<Button>()->isPressed());
}

// An object anchored at (x, y) on the canvas has its centre at screen (540 + x, 960 - y); A and B
// at (-340, 600) lie at (200, 360). Bg fills the screen, so a probe that finds Bg shows that the
// object placed there was passed over.
TEST_F(PointerRoutingTest, HitTestFindsTheTopmostReachableTarget) {
  // Without the image there would be nothing to hit. The object is returned so that a case can
  // nest in it or alter it.
  auto image = [](Object& parent, std::string name, Vec2 size, Vec2 at) -> Object& {
    Object& o = Child(parent, std::move(name), size, at);
    o.AddComponent<Image>();
    return o;
  };
  image(root, "Bg", {1080, 1920}, {});
  image(root, "A", {200, 200}, {-340, 600});
  image(root, "B", {200, 200}, {-340, 600});
  image(image(root, "Parent", {200, 200}, {-340, 200}), "Child", {100, 100}, {});
  image(root, "NoTarget", {200, 200}, {-340, -200}).GetComponent<Image>()->raycastTarget = false;
  Object& ghost = Child(root, "Ghost", {200, 200}, {340, 600});
  // Set on the parent, which has no image, to show that the group also takes its child Inside out
  // of the hit test.
  ghost.AddComponent<CanvasGroup>().blocksRaycasts = false;
  image(ghost, "Inside", {200, 200}, {});
  image(root, "Off", {200, 200}, {340, 200}).SetActive(false);
  // The mask spans 440 to 640 across and Wide spans 240 to 840. At 540 Wide is hit; at 740 it is
  // cut off and Bg answers.
  Object& mask = image(root, "Mask", {200, 200}, {0, -600});
  mask.AddComponent<RectMask>();
  image(mask, "Wide", {600, 100}, {});
  // Another canvas below this one despite coming later, and one above it.
  image(Canvas::Create(runtime(), "Under", -1).gameObject(), "Low", {200, 200}, {0, 860});
  image(Canvas::Create(runtime(), "Over", 0).gameObject(), "High", {200, 200}, {0, 760});
  // On top of everything but scaled to nothing, as a wipe that has uncovered the screen.
  image(root, "Collapsed", {1080, 1920}, {}).rect().localScale = {0, 1, 1};
  RunFrames(1);

  struct Probe {
    Vec2 screen;
    const char* expected;
  };
  for (Probe p : std::vector<Probe>{{{200, 360}, "B"},
                                     {{200, 760}, "Child"},
                                     {{280, 760}, "Parent"},
                                     {{200, 1160}, "Bg"},
                                     {{880, 360}, "Bg"},
                                     {{880, 760}, "Bg"},
                                     {{540, 1560}, "Wide"},
                                     {{740, 1560}, "Bg"},
                                     {{540, 50}, "Bg"},
                                     {{540, 200}, "High"}}) {
    Object* hit = RaycastUi(runtime(), p.screen);
    EXPECT_EQ(hit ? hit->name() : "none", p.expected) << "at " << p.screen.x << ", " << p.screen.y;
  }
}

// The letters stand for down, held and up. Down and up last one frame, and held is true from the
// press until the frame of the release, where it is already false.
TEST_F(PointerRoutingTest, PolledStateFollowsTheSamplesFrameByFrame) {
  InputSystem& input = runtime().input();
  struct Frame {
    bool down, held, up;
  };
  std::vector<Frame> seen;
  auto record = [&] {
    RunFrames(1);
    seen.push_back({input.GetPointerDown(), input.GetPointer(), input.GetPointerUp()});
  };
  Queue(PointerSample::Type::Down, {10, 20});
  record();
  Queue(PointerSample::Type::Move, {30, 40});
  record();
  EXPECT_EQ(input.pointerPosition(), (Vec2{30, 40}));
  Queue(PointerSample::Type::Up, {50, 60});
  record();
  // A frame without samples, to see that the up flag does not linger.
  record();
  // A tap within one frame is down and up in that frame.
  Queue(PointerSample::Type::Down, {1, 1});
  Queue(PointerSample::Type::Up, {1, 1});
  record();
  std::vector<std::string> flags;
  for (Frame f : seen) flags.push_back(std::string(f.down ? "D" : "-") + (f.held ? "H" : "-") + (f.up ? "U" : "-"));
  // The last entry is the quick tap: both edges are reported, though held is false because the
  // pointer was up again by the end of the frame.
  EXPECT_EQ(flags, (std::vector<std::string>{"DH-", "-H-", "--U", "---", "D-U"}));

  // Keys follow the same pattern: the press frame reports down and held, the release frame up
  // alone.
  input.QueueKey(Key::Back, true);
  RunFrames(1);
  EXPECT_TRUE(input.GetKeyDown(Key::Back));
  EXPECT_TRUE(input.GetKey(Key::Back));
  input.QueueKey(Key::Back, false);
  RunFrames(1);
  EXPECT_FALSE(input.GetKeyDown(Key::Back));
  EXPECT_TRUE(input.GetKeyUp(Key::Back));
  EXPECT_FALSE(input.GetKey(Key::Back));
}

}  // namespace
