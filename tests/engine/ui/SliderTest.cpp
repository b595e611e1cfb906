/*
 * Checks that pointer input and setters turn into slider values, and that values move the fill and
 * handle anchors. The fixture builds the track, fill and handle by hand and records notifications
 * in a vector, which shows when listeners were called and with what. The track runs from screen x
 * 340 to 740, so 40 pixels are worth 1.
 */
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;

namespace {

// A 400-wide slider from 0 to 10 at the canvas centre, at 5: the handle sits at (540, 960).
class SliderTest : public UiFixture {
 protected:
  SliderTest() {
    sliderObject.AddComponent<Image>();
    Object& fillArea = Child(sliderObject, "Fill Area");
    fillArea.rect().Stretch();
    Object& fill = Child(fillArea, "Fill");
    fill.rect().Stretch();
    fill.AddComponent<Image>();
    Object& slideArea = Child(sliderObject, "Handle Slide Area");
    slideArea.rect().Stretch();
    Object& handle = Child(slideArea, "Handle", {40, 40});
    // Stretches the handle to the slide area's height; its x anchors are left for the slider to
    // set.
    handle.rect().anchorMin.y = 0;
    handle.rect().anchorMax.y = 1;
    handle.rect().sizeDelta.y = 0;
    handle.AddComponent<Image>();
    slider.fillRect = &fill.rect();
    slider.handleRect = &handle.rect();
    slider.maxValue = 10;
    slider.SetValue(5);
    // Connected after the first SetValue so that the recorded list starts empty.
    slider.onValueChanged.Connect([this](float v) { values.push_back(v); });
    RunFrames(1);
  }
  Object& sliderObject = Child(root, "Slider", {400, 40});
  Slider& slider = sliderObject.AddComponent<Slider>();
  std::vector<float> values;
};

TEST_F(SliderTest, DraggingTheHandleMovesTheValueByTheTrackFraction) {
  // 100 of 400 pixels is a quarter of the range: 5 + 2.5 = 7.5.
  Drag("Canvas/Slider/Handle Slide Area/Handle", {100, 0});
  EXPECT_FLOAT_EQ(slider.value(), 7.5f);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.back(), 7.5f);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.75f);
  EXPECT_FLOAT_EQ(slider.handleRect->anchorMin.x, 0.75f);
}

TEST_F(SliderTest, PressingTheTrackJumpsThereAndWholeNumbersRound) {
  Tap({440, 960});
  EXPECT_FLOAT_EQ(slider.value(), 2.5f);
  slider.wholeNumbers = true;
  // (570 - 340) / 400 * 10 = 5.75, which rounds to 6.
  Tap({570, 960});
  EXPECT_FLOAT_EQ(slider.value(), 6);
  EXPECT_EQ(values, (std::vector<float>{2.5f, 6}));
}

TEST_F(SliderTest, SettersClampAndOnlyNotifyWhenAsked) {
  slider.SetValueWithoutNotify(8);
  EXPECT_TRUE(values.empty());
  slider.SetValue(42);
  EXPECT_FLOAT_EQ(slider.value(), 10);
  EXPECT_EQ(values, (std::vector<float>{10}));
  // 10 is already the value, so no second notification follows.
  slider.SetValue(10);
  EXPECT_EQ(values.size(), 1u);

  slider.draggable = false;
  // With dragging allowed, this tap would give 2.5.
  Tap({440, 960});
  EXPECT_FLOAT_EQ(slider.value(), 10);
}

}  // namespace
