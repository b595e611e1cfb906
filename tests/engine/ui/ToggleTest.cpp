/*
 * Clicks a toggle and its check mark, and checks that state, graphic and notifications stay in
 * step.
 */
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;

namespace {

class ToggleTest : public UiFixture {};

TEST_F(ToggleTest, ClickFlipsItAndShowsTheCheckMark) {
  Object& o = Child(root, "Sound", {100, 100});
  o.AddComponent<Image>();
  auto& toggle = o.AddComponent<Toggle>();
  toggle.graphic = &Child(o, "Check", {60, 60}).AddComponent<Image>();
  std::vector<bool> values;
  toggle.onValueChanged.Connect([&](bool on) { values.push_back(on); });
  RunFrames(1);
  EXPECT_FALSE(toggle.graphic->enabled());

  Click("Canvas/Sound");
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(toggle.graphic->enabled());
  // The click is aimed at the child, which has only an Image, and still flips the toggle on its
  // parent.
  Click("Canvas/Sound/Check");
  EXPECT_FALSE(toggle.isOn());
  // Updates the graphic but adds nothing to the recorded values.
  toggle.SetIsOnWithoutNotify(true);
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  EXPECT_TRUE(toggle.graphic->enabled());
}

}  // namespace
