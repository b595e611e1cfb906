/*
 * Checks the tweens made for particular properties and value types: that they land exactly on
 * their end value, and that punches, shakes and jumps follow the right path on the way. The
 * fixture creates one target object on demand, with start values that differ between properties,
 * so a tween that touches the wrong component of a vector is noticed. The tables hold functions
 * that take the fixture, which lets one loop start a tween and read its result without knowing its
 * type. Fresh must come before each case, as it drops both the runtime and the pointer to the old
 * target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/tween/TweenFixture.h"

using Engine::Color;
using Engine::TweenHandle;
using Engine::Vec2;
using Engine::Vec3;
namespace T = Engine::Tweens;

namespace {

class TypedTweens : public TweenFixture {
 public:
  // Creates the target on first use and returns the same one until Fresh. The start values here
  // are what the tables rely on: MoveX to 300 must end at {300, 20}, keeping the y set here.
  Engine::Object& object() {
    if (!object_) {
      object_ = &Make("Target");
      object_->rect().anchoredPosition = {10, 20};
      object_->rect().localScale = {1, 1, 1};
      object_->rect().localRotation = 5;
      object_->rect().sizeDelta = {100, 50};
      tint_ = &object_->AddComponent<Tinted>();
      tint_->color = {0.2f, 0.4f, 0.6f, 1};
    }
    return *object_;
  }
  Engine::RectTransform& rect() { return object().rect(); }
  Tinted& tint() {
    // Called for its effect: it makes the target if there is none yet, which also sets tint_.
    object();
    return *tint_;
  }
  // The old target belongs to the runtime that Reset replaces, so the pointer is cleared and the
  // next object() builds a new one. The plain values below are not restored; in the tables each of
  // them is used by one case, and a second user would start from the first one's end value.
  void Fresh() {
    Reset(DefaultConfig());
    object_ = nullptr;
  }

 private:
  Engine::Object* object_ = nullptr;
  Tinted* tint_ = nullptr;

 public:
  // Plain values for the generic tweens.
  float f = 1;
  Vec2 v2{1, 2};
  Vec3 v3{1, 2, 3};
  Color c = Color::Black();
  float seen = -1;
};

}  // namespace

// Frames 1 to 14 add up to 233338 us and frame 15 to 250005 us, so the end value may not be there
// in 14 and must be there, to the bit, in 15.
TEST_F(TypedTweens, ReachTheirEndValueExactlyInTheCompletingFrame) {
  struct Case {
    const char* name;
    std::function<TweenHandle(TypedTweens&)> start;
    std::function<bool(TypedTweens&)> atEnd;
  };
  // 0.25 s each: complete in frame 15, not in 14.
  const Case cases[] = {
      {"Move", [](auto& t) { return T::Move(t.rect(), {300, -40}, 0.25f); },
       [](auto& t) { return t.rect().anchoredPosition == Vec2{300, -40}; }},
      {"MoveX", [](auto& t) { return T::MoveX(t.rect(), 300, 0.25f); },
       [](auto& t) { return t.rect().anchoredPosition == Vec2{300, 20}; }},
      {"MoveY", [](auto& t) { return T::MoveY(t.rect(), -40, 0.25f); },
       [](auto& t) { return t.rect().anchoredPosition == Vec2{10, -40}; }},
      {"MoveWorld", [](auto& t) { return T::MoveWorld(t.rect(), {-200, 300}, 0.25f); },
       [](auto& t) {
         // The world position is computed rather than stored, so it is compared with a small
         // tolerance where the other cases ask for equality.
         Vec2 w = t.rect().worldPosition();
         return std::fabs(w.x + 200) < 1e-3f && std::fabs(w.y - 300) < 1e-3f;
       }},
      {"Scale uniform", [](auto& t) { return T::Scale(t.rect(), 1.5f, 0.25f); },
       [](auto& t) { return t.rect().localScale == Vec3{1.5f, 1.5f, 1.5f}; }},
      {"Scale", [](auto& t) { return T::Scale(t.rect(), Vec3{2, 3, 1}, 0.25f); },
       [](auto& t) { return t.rect().localScale == Vec3{2, 3, 1}; }},
      {"ScaleX", [](auto& t) { return T::ScaleX(t.rect(), 0.5f, 0.25f); },
       [](auto& t) { return t.rect().localScale == Vec3{0.5f, 1, 1}; }},
      {"ScaleY", [](auto& t) { return T::ScaleY(t.rect(), 0.5f, 0.25f); },
       [](auto& t) { return t.rect().localScale == Vec3{1, 0.5f, 1}; }},
      {"Rotate", [](auto& t) { return T::Rotate(t.rect(), -90, 0.25f); },
       [](auto& t) { return t.rect().localRotation == -90.f; }},
      {"SizeDelta", [](auto& t) { return T::SizeDelta(t.rect(), {10, 500}, 0.25f); },
       [](auto& t) { return t.rect().sizeDelta == Vec2{10, 500}; }},
      {"Fade", [](auto& t) { return T::Fade(t.tint(), 0.3f, 0.25f); },
       [](auto& t) { return t.tint().color == Color{0.2f, 0.4f, 0.6f, 0.3f}; }},
      {"ColorTo", [](auto& t) { return T::ColorTo(t.tint(), Color::Hex(0xff8000, 0.5f), 0.25f); },
       [](auto& t) { return t.tint().color == Color::Hex(0xff8000, 0.5f); }},
      {"To float",
       [](auto& t) { return t.tweens().To([&t] { return t.f; }, [&t](float v) { t.f = v; }, 0.7f, 0.25f); },
       [](auto& t) { return t.f == 0.7f; }},
      {"To Vec2",
       [](auto& t) { return t.tweens().To([&t] { return t.v2; }, [&t](Vec2 v) { t.v2 = v; }, Vec2{-3, 9}, 0.25f); },
       [](auto& t) { return t.v2 == Vec2{-3, 9}; }},
      {"To Vec3",
       [](auto& t) {
         return T::To([&t] { return t.v3; }, [&t](Vec3 v) { t.v3 = v; }, Vec3{0.1f, 0.2f, 0.3f}, 0.25f);
       },
       [](auto& t) { return t.v3 == Vec3{0.1f, 0.2f, 0.3f}; }},
      {"To Color",
       [](auto& t) { return t.tweens().To([&t] { return t.c; }, [&t](Color v) { t.c = v; }, Color::White(), 0.25f); },
       [](auto& t) { return t.c == Color::White(); }},
      {"Value", [](auto& t) { return t.tweens().Value(2, 0.7f, 0.25f, [&t](float v) { t.seen = v; }); },
       [](auto& t) { return t.seen == 0.7f; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fresh();
    // Makes the target before the tween starts, also for the cases that animate a plain value.
    object();
    int64_t completedAt = -1;
    k.start(*this).OnComplete([&] { completedAt = frame(); });
    RunFrames(14);
    // Besides catching a tween that is too fast, this shows that the end test does not already
    // hold at the start value.
    EXPECT_FALSE(k.atEnd(*this));
    EXPECT_EQ(completedAt, -1);
    RunFrames(1);
    EXPECT_TRUE(k.atEnd(*this));
    EXPECT_EQ(completedAt, 15);
  }
}

// The deviation is measured after each frame. Its peak must pass 60% of the given strength and
// stay within it, allowing for rounding: for a punch of 30 that means above 18 and at most 30.003.
// Once complete, the deviation must be exactly zero, so repeated punches cannot make the target
// drift.
TEST_F(TypedTweens, PunchesAndShakesSwingAndSettleExactlyOnTheStart) {
  struct Case {
    const char* name;
    std::function<TweenHandle(TypedTweens&)> start;
    std::function<float(TypedTweens&)> deviation;  // distance from the start value
    float reach;                                   // the largest swing must come near this
  };
  const Case cases[] = {
      {"PunchScale", [](auto& t) { return T::PunchScale(t.rect(), {0.5f, 0.5f, 0}, 0.5f); },
       [](auto& t) { return t.rect().localScale.x - 1; }, 0.5f},
      {"PunchPosition", [](auto& t) { return T::PunchPosition(t.rect(), {0, 30}, 0.5f, 6, 0.5f); },
       [](auto& t) { return t.rect().anchoredPosition.y - 20; }, 30},
      {"PunchRotation", [](auto& t) { return T::PunchRotation(t.rect(), 20, 0.5f); },
       [](auto& t) { return t.rect().localRotation - 5; }, 20},
      {"ShakePosition", [](auto& t) { return T::ShakePosition(t.rect(), {15, 15}, 0.5f); },
       [](auto& t) { return (t.rect().anchoredPosition - Vec2{10, 20}).Length(); }, 15},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fresh();
    object();
    bool done = false;
    k.start(*this).OnComplete([&] { done = true; });
    float most = 0, least = 0;
    int signChanges = 0;
    float previous = 0;
    // The frame limit ends the loop for a tween that never completes; 0.5 s needs just 30 frames.
    while (!done && frame() < 100) {
      RunFrames(1);
      float d = k.deviation(*this);
      most = std::max(most, d);
      least = std::min(least, d);
      // Deviations within 0.01 of zero are ignored, and previous keeps the last one outside that
      // band. A swing from 5 through 0.004 to -3 thus counts as one change of sign, and jitter
      // around zero as none.
      if ((d > 0.01f && previous < -0.01f) || (d < -0.01f && previous > 0.01f)) ++signChanges;
      if (std::fabs(d) > 0.01f) previous = d;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(k.deviation(*this), 0.f);  // exactly back
    EXPECT_GT(most, k.reach * 0.6f);
    EXPECT_LE(most, k.reach * 1.0001f);
    // The shake is measured as a length, which is never negative, so it has no sign to change. The
    // std::string makes this a comparison of text, not of pointers.
    if (std::string(k.name) != "ShakePosition") {
      EXPECT_GE(signChanges, 2) << "it should swing both ways";
    }
  }
}

// An elasticity of zero removes the swing to the other side: x starts at 10, is pushed towards 50
// and may never fall below 10. Frame 30 completes the tween and must restore 10 exactly.
TEST_F(TypedTweens, PunchWithoutElasticityStaysOnThePunchSide) {
  T::PunchPosition(rect(), {40, 0}, 0.5f, 10, 0);
  for (int i = 0; i < 30; ++i) {
    RunFrames(1);
    EXPECT_GE(rect().anchoredPosition.x, 10.f) << "frame " << frame();
  }
  EXPECT_EQ(rect().anchoredPosition.x, 10.f);
}

// The first run stores the position after each of the 15 frames, the second compares its own with
// them for equality. Neither passes a seed, so this covers the default one.
TEST_F(TypedTweens, ShakeReplaysWithTheSameSeed) {
  std::vector<Vec2> first;
  for (int run = 0; run < 2; ++run) {
    Fresh();
    T::ShakePosition(rect(), {10, 10}, 0.25f);
    for (int i = 0; i < 15; ++i) {
      RunFrames(1);
      if (run == 0)
        first.push_back(rect().anchoredPosition);
      else
        EXPECT_EQ(rect().anchoredPosition, first[static_cast<size_t>(i)]);
    }
  }
}

// The height is measured from the straight line between start and end, not from y = 0: at x = 150
// the line is at 30, so a jump of power 100 peaks near y = 130. That formula needs the start at
// the origin, which is why the position is set first.
TEST_F(TypedTweens, JumpArcsAboveTheLineAndLandsOnTheEnd) {
  struct Case {
    int jumps;
    float power;
  };
  for (Case k : {Case{1, 100}, Case{3, 40}}) {
    SCOPED_TRACE(k.jumps);
    Fresh();
    rect().anchoredPosition = {0, 0};
    T::Jump(rect(), {300, 60}, k.power, k.jumps, 1);
    int landings = 0;
    float highest = 0;
    bool above = false;
    for (int i = 1; i <= 60; ++i) {
      RunFrames(1);
      Vec2 p = rect().anchoredPosition;
      float line = p.x / 300 * 60;  // the straight path under the arcs (linear by default)
      float arc = p.y - line;
      EXPECT_GE(arc, -1e-3f);
      highest = std::max(highest, arc);
      // A landing is a fall from at least a tenth of the power to below it, so it is counted once
      // however many frames are spent near the ground. Three jumps of power 40 cross the height of
      // 4 downwards three times.
      if (above && arc < k.power * 0.1f) ++landings;
      above = arc >= k.power * 0.1f;
    }
    EXPECT_EQ(rect().anchoredPosition, (Vec2{300, 60}));
    EXPECT_NEAR(highest, k.power, k.power * 0.01f);
    EXPECT_EQ(landings, k.jumps);
  }
}
