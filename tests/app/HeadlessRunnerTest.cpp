// The headless runner in-process, on small scenes of its own: input it sends and what it refuses.
#include <gtest/gtest.h>

#include <sstream>

#include "app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {

using Engine::Object;
using Engine::Vec2;

/// A widget that records the press, drags and release it receives, with their times.
class DragProbe : public Engine::Component,
                  public Engine::PointerDownHandler,
                  public Engine::DragHandler,
                  public Engine::PointerUpHandler {
 public:
  // Position and time are taken together, so a test can check where the press landed and how long
  // the drag lasted.
  void OnPointerDown(Engine::PointerEventData& d) override {
    press = d.position;
    pressTime = time().unscaledTime();
  }
  void OnDrag(Engine::PointerEventData& d) override {
    last = d.position;
    ++drags;
  }
  void OnPointerUp(Engine::PointerEventData& d) override {
    release = d.position;
    releaseTime = time().unscaledTime();
  }
  Vec2 press, last, release;
  // -1 means the event never came, as a real time could be 0.
  double pressTime = -1, releaseTime = -1;
  int drags = 0;
};

/// Counts the frames on which the back key went down.
class BackProbe : public Engine::Component {
 public:
  // Adds the bool as 0 or 1, so a press reported on two frames would total 2.
  void Update() override { downFrames += runtime().input().GetKeyDown(Engine::Key::Back); }
  int downFrames = 0;
};

class HeadlessRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { options_.mode = AppOptions::Mode::Headless; }
  // Builds the runner on first use and keeps it for the whole test: options_ must be set before
  // the first Run, AddScene or Find, while scenes and game state carry over from one Run to the
  // next.
  HeadlessRunner& Runner() {
    if (!runner_) runner_ = std::make_unique<HeadlessRunner>(options_, out_);
    return *runner_;
  }
  int Run(const std::string& script) { return Runner().Run(ParseScript(script)); }
  /// A button of `size` centred at a canvas point, with a label.
  static Engine::Button& AddButton(Object& parent, std::string name, std::string text, Vec2 at, Vec2 size) {
    Object& o = parent.CreateChild(std::move(name));
    o.rect().anchoredPosition = at;
    o.rect().sizeDelta = size;
    o.AddComponent<Engine::Image>();
    auto& button = o.AddComponent<Engine::Button>();
    Object& label = o.CreateChild("Label");
    label.rect().Stretch();
    // The label is stretched over the whole button, so it must not take the pointer itself.
    label.AddComponent<Engine::Label>(std::move(text)).raycastTarget = false;
    return button;
  }
  void AddScene(const std::string& name, std::function<void(Object& canvas)> build) {
    // `build` is copied because it runs when a script loads the scene, after AddScene has
    // returned. What it captures by reference must still be alive then.
    Runner().runtime().scenes().Register(name, [build](Engine::Scene& scene) {
      build(Engine::Canvas::Create(scene.runtime(), "Canvas").gameObject());
    });
  }
  template <class T> T* Find() { return Runner().runtime().FindFirst<T>(); }

  AppOptions options_;
  std::ostringstream out_;
  // Declared last so that it is destroyed before the options and stream it was built with.
  std::unique_ptr<HeadlessRunner> runner_;
};

TEST_F(HeadlessRunnerTest, TapNamingSeveralWidgetsOrACoveredOneFailsAndSaysWhich) {
  AddScene("twins", [](Object& canvas) {
    AddButton(canvas, "Left", "Same", {-200, 0}, {300, 100});
    AddButton(canvas, "Right", "Same", {200, 0}, {300, 100});
    // Spans x -150 to 150 and y -450 to -350, wholly inside the cover (-300 to 300, -550 to -250),
    // which is created after it.
    AddButton(canvas, "Under", "Hidden", {0, -400}, {300, 100});
    Object& cover = canvas.CreateChild("Cover");
    cover.rect().anchoredPosition = {0, -400};
    cover.rect().sizeDelta = {600, 300};
    cover.AddComponent<Engine::Image>();
  });
  {
    Engine::LogCapture log;
    EXPECT_EQ(Run("scene twins\ntap Same\n"), 1);
    EXPECT_TRUE(log.Contains("script line 2: tap Same: 2 visible interactable widgets match \"Same\":")) << log.text();
    EXPECT_TRUE(log.Contains("\"Same\" (Canvas/Left)")) << log.text();
    EXPECT_TRUE(log.Contains("\"Same\" (Canvas/Right)")) << log.text();
  }
  Engine::LogCapture log;
  // No scene command: "twins" is still loaded from the first run.
  EXPECT_EQ(Run("tap Hidden\n"), 1);
  EXPECT_TRUE(log.Contains("\"Hidden\" (Canvas/Under) is covered by Canvas/Cover")) << log.text();
}

TEST_F(HeadlessRunnerTest, TapAtClicksWhatIsUnderAScreenPoint) {
  int clicks = 0;
  AddScene("one", [&](Object& canvas) {
    // Canvas (0, 0) is the screen centre (540, 960); y flips.
    AddButton(canvas, "Ok", "OK", {0, 300}, {200, 100}).onClick.Connect([&] { ++clicks; });
  });
  // Only the first point is on the button.
  ASSERT_EQ(Run("scene one\ntap-at 540 660\ntap-at 540 960\n"), 0);
  // Canvas y 300 is screen y 960 - 300 = 660, so the button spans 610 to 710. The tap at 960 hits
  // nothing, and that does not fail the script.
  EXPECT_EQ(clicks, 1);
}

TEST_F(HeadlessRunnerTest, DragPressesMovesByTheDeltaOverTheGivenTimeAndReleases) {
  AddScene("drag", [](Object& canvas) {
    Object& handle = canvas.CreateChild("Handle");
    handle.rect().sizeDelta = {200, 200};
    handle.AddComponent<Engine::Image>();
    handle.AddComponent<DragProbe>();
  });
  ASSERT_EQ(Run("scene drag\ndrag Handle 0 -300 0.5\n"), 0);
  DragProbe* probe = Find<DragProbe>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->press, (Vec2{540, 960}));
  // -300 moves up the screen: 960 - 300 = 660. That is outside the handle (860 to 1060), which
  // still gets the drags and the release.
  EXPECT_EQ(probe->last, (Vec2{540, 660}));
  EXPECT_EQ(probe->release, (Vec2{540, 660}));
  EXPECT_GE(probe->drags, 25);  // moves spread over the 30 frames, not one jump
  // The release comes one frame after the half second of moves. The 1 ms tolerance is far below a
  // frame, so one frame more or less fails.
  EXPECT_NEAR(probe->releaseTime - probe->pressTime, 0.5 + 1.0 / 60, 1e-3);
}

TEST_F(HeadlessRunnerTest, KeyBackGoesDownOnOneFrame) {
  AddScene("keys", [](Object& canvas) { canvas.AddComponent<BackProbe>(); });
  // The wait runs several more frames, on which a key still reported as going down would be
  // counted again.
  ASSERT_EQ(Run("scene keys\nkey back\nwait 0.1\n"), 0);
  EXPECT_EQ(Find<BackProbe>()->downFrames, 1);
}

TEST_F(HeadlessRunnerTest, UntilStopsOnTheFrameTheTextAppears) {
  ASSERT_EQ(Run("until Swoonix 10\n"), 0);
  double t = Runner().runtime().time().unscaledTime();
  EXPECT_GE(t, 3.0);
  // Far short of the 10 given in the command, so the run ended on the text and did not wait that
  // out.
  EXPECT_LT(t, 3.1);
  EXPECT_EQ(Runner().runtime().activeSceneName(), "mainMenu");
}

TEST_F(HeadlessRunnerTest, FramesStepAtTheChosenRateRoundedUp) {
  options_.fps = 30;
  ASSERT_EQ(Run("wait 1\n"), 0);
  // 1,000,000 / 30 = 33,333.3, rounded up. Thirty such frames make 1,000,020 microseconds and
  // cover the second; at 33,333 they would make 999,990 and fall short.
  EXPECT_EQ(Runner().frameMicros(), 33'334);
  // The first frame at start, then 30 frames of 1/30 s.
  EXPECT_EQ(Runner().runtime().time().frameCount(), 31);
}

TEST_F(HeadlessRunnerTest, SceneCommandLoadsByNameLikeTheGame) {
  ASSERT_EQ(Run("scene mainMenu\nexpect Swoonix\n"), 0);
  EXPECT_EQ(Runner().runtime().activeSceneName(), "mainMenu");
  // An expectation that holds prints nothing.
  EXPECT_EQ(out_.str(), "");
}

}  // namespace
