/*
 * Covers how an Animator plays its states: the first added starts by itself, a state drives its
 * track, and its end either leads to a named next state or holds the last frame. The fixture sets
 * up Pop, which leads to the looping Idle, and Fade, which has no successor, and collects the
 * names that onStateEnd reports.
 */
#include <string>
#include <vector>

#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;

namespace {

class AnimatorTest : public UiFixture {
 protected:
  AnimatorTest() {
    image.color.a = 1;
    animator.AddState("Pop", 0.5f, Animator::ScaleTrack({0, 0, 1}, {1, 1, 1}), false, "Idle");
    animator.AddState("Idle", 1, {}, true);
    animator.AddState("Fade", 0.25f, Animator::AlphaTrack(1, 0));
    animator.onStateEnd.Connect([this](std::string s) { ended.push_back(std::move(s)); });
  }
  // The members are initialised in this order, before the constructor body, and each needs the one
  // above it.
  Object& card = Child(root, "Card");
  Image& image = card.AddComponent<Image>();
  Animator& animator = card.AddComponent<Animator>();
  std::vector<std::string> ended;
};

TEST_F(AnimatorTest, FirstStatePlaysDrivesItsTrackAndMovesOnWhenItEnds) {
  std::vector<std::string> names;
  for (auto& c : animator.Clips()) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Pop", "Idle", "Fade"}));

  RunFrames(15);  // 0.25 s
  EXPECT_EQ(animator.currentState(), "Pop");
  EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-3f);
  EXPECT_NEAR(card.rect().localScale.x, 0.5f, 1e-3f);

  RunFrames(14);
  EXPECT_EQ(animator.currentState(), "Pop");
  EXPECT_TRUE(ended.empty());
  RunFrames(1);  // 0.5 s: Pop ends, holding its last frame, and Idle follows
  EXPECT_EQ(ended, (std::vector<std::string>{"Pop"}));
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_EQ(card.rect().localScale, (Vec3{1, 1, 1}));

  // Idle loops, so normalizedTime counts on past 1 and no end is reported for it.
  RunFor(1.5);
  EXPECT_NEAR(animator.normalizedTime(), 1.5f, 0.02f);
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(AnimatorTest, PlayStartsAStateAndHoldsItsEnd) {
  // Pop is cut short by Play and so is not reported as ended.
  RunFrames(1);
  ASSERT_TRUE(animator.Play("Fade"));
  RunFrames(15);
  EXPECT_EQ(image.GetAlpha(), 0);
  EXPECT_EQ(animator.currentState(), "Fade");
  EXPECT_EQ(animator.normalizedTime(), 1);
  EXPECT_EQ(ended, (std::vector<std::string>{"Fade"}));

  LogCapture log;
  EXPECT_FALSE(animator.Play("Nope"));
  EXPECT_TRUE(log.Contains("Nope"));
  EXPECT_EQ(animator.currentState(), "Fade");
}

}  // namespace
