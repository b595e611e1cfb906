/*
 * Samples the easing curves over 0 to 1 and checks properties that hold for whole families, then
 * pins single values. The tests complement each other: the end points fix where a curve starts and
 * stops, symmetry ties Out and InOut to their In form, and the known values tell one power or
 * shape from another. Most loops run over Engine::AllEaseTypes, so a curve added there is covered
 * without touching them, provided it keeps the order the symmetry test needs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

using Engine::Ease;
using Engine::EaseType;

namespace {

// Curves that may turn back or leave 0 to 1 and are therefore skipped by the monotonic test. A
// curve not named here falls to the default and is held to the strict rules.
bool Wobbles(EaseType e) {
  switch (e) {
    case EaseType::InElastic: case EaseType::OutElastic: case EaseType::InOutElastic:
    case EaseType::InBack: case EaseType::OutBack: case EaseType::InOutBack:
    case EaseType::InBounce: case EaseType::OutBounce: case EaseType::InOutBounce:
      return true;
    default:
      return false;
  }
}

std::string Name(EaseType e) { return std::string(Engine::EaseName(e)); }

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (EaseType e : Engine::AllEaseTypes) {
    SCOPED_TRACE(Name(e));
    // Compared exactly, not with a tolerance, so that a finished tween lands on its target value
    // itself.
    EXPECT_EQ(Ease(e, 0.f), 0.f);
    EXPECT_EQ(Ease(e, 1.f), 1.f);
    EXPECT_EQ(Ease(e, -0.5f), 0.f);
    EXPECT_EQ(Ease(e, 1.5f), 1.f);
    // NaN compares false with everything, so a clamp testing only t <= 0 and t >= 1 would let it
    // through; it must give the start value.
    EXPECT_EQ(Ease(e, NAN), 0.f);
  }
}

TEST(Ease, NonWobblingCurvesNeverGoBackAndStayInRange) {
  for (EaseType e : Engine::AllEaseTypes) {
    if (Wobbles(e)) continue;
    SCOPED_TRACE(Name(e));
    float previous = 0;
    for (int i = 1; i <= 1000; ++i) {
      float v = Ease(e, static_cast<float>(i) / 1000.f);
      EXPECT_GE(v, previous - 1e-6f) << "at " << i;
      EXPECT_LE(v, 1.f + 1e-6f);
      previous = v;
    }
  }
}

TEST(Ease, OutCurvesMirrorInCurvesAndInOutCurvesArePointSymmetric) {
  // Out(t) = 1 - In(1 - t), InOut(t) + InOut(1 - t) = 1: catches a wrong half or sign.
  for (size_t i = 1; i + 2 < Engine::AllEaseTypes.size(); i += 3) {
    EaseType in = Engine::AllEaseTypes[i], out = Engine::AllEaseTypes[i + 1], inOut = Engine::AllEaseTypes[i + 2];
    SCOPED_TRACE(Name(in));
    for (int k = 0; k <= 100; ++k) {
      float t = static_cast<float>(k) / 100.f;
      EXPECT_NEAR(Ease(out, t), 1 - Ease(in, 1 - t), 2e-5f) << "t=" << t;
      EXPECT_NEAR(Ease(inOut, t) + Ease(inOut, 1 - t), 1.f, 2e-5f) << "t=" << t;
    }
  }
}

TEST(Ease, KnownMidpoints) {
  struct Case {
    EaseType ease;
    float t, expected;
  };
  // InOut curves are sampled at 0.25, since at 0.5 they all give 0.5 and could not be told apart:
  // InOutQuad gives 2 * 0.25 * 0.25 = 0.125.
  const Case cases[] = {
      {EaseType::Linear, 0.3f, 0.3f},         {EaseType::InSine, 0.5f, 0.2928932f},
      {EaseType::OutSine, 0.5f, 0.7071068f},  {EaseType::InQuad, 0.5f, 0.25f},
      {EaseType::OutQuad, 0.5f, 0.75f},       {EaseType::InOutQuad, 0.25f, 0.125f},
      {EaseType::InCubic, 0.5f, 0.125f},      {EaseType::OutCubic, 0.5f, 0.875f},
      {EaseType::InOutCubic, 0.25f, 0.0625f}, {EaseType::InQuart, 0.5f, 0.0625f},
      {EaseType::OutQuart, 0.5f, 0.9375f},    {EaseType::InQuint, 0.5f, 0.03125f},
      {EaseType::OutQuint, 0.5f, 0.96875f},   {EaseType::InExpo, 0.5f, 0.03125f},
      {EaseType::OutExpo, 0.5f, 0.96875f},    {EaseType::InCirc, 0.5f, 0.1339746f},
      {EaseType::OutCirc, 0.5f, 0.8660254f},  {EaseType::InElastic, 0.5f, -0.015625f},
      {EaseType::OutElastic, 0.5f, 1.015625f}, {EaseType::InBack, 0.5f, -0.0876975f},
      {EaseType::OutBack, 0.5f, 1.0876975f},  {EaseType::InBounce, 0.5f, 0.234375f},
      {EaseType::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Ease(c.ease, c.t), c.expected, 1e-5f) << Name(c.ease);
  for (EaseType e : {EaseType::InOutSine, EaseType::InOutQuad, EaseType::InOutCubic, EaseType::InOutQuart,
                     EaseType::InOutQuint, EaseType::InOutExpo, EaseType::InOutCirc, EaseType::InOutElastic,
                     EaseType::InOutBack, EaseType::InOutBounce})
    EXPECT_NEAR(Ease(e, 0.5f), 0.5f, 1e-5f) << Name(e);
}

TEST(Ease, BackAndElasticLeaveTheRangeOnTheExpectedSide) {
  // Finds the highest or lowest sample strictly between the ends. The starting 10 or -10 lies far
  // outside the curves, so the first sample replaces it.
  auto extreme = [](EaseType e, bool highest) {
    float best = highest ? -10.f : 10.f;
    for (int i = 1; i < 1000; ++i) {
      float v = Ease(e, static_cast<float>(i) / 1000.f);
      best = highest ? std::max(best, v) : std::min(best, v);
    }
    return best;
  };
  EXPECT_GT(extreme(EaseType::OutBack, true), 1.09f);  // about 10% overshoot for 1.70158
  EXPECT_LT(extreme(EaseType::InBack, false), -0.09f);
  EXPECT_GT(extreme(EaseType::OutElastic, true), 1.3f);
  EXPECT_LT(extreme(EaseType::InElastic, false), -0.3f);
  EXPECT_GE(extreme(EaseType::OutBounce, false), 0.f);  // bounces stay inside
  EXPECT_LE(extreme(EaseType::OutBounce, true), 1.f);
}

TEST(Ease, NamesRoundTrip) {
  for (EaseType e : Engine::AllEaseTypes) EXPECT_EQ(Engine::ParseEase(Engine::EaseName(e)), e);
  EXPECT_EQ(Engine::EaseName(EaseType::InOutBounce), "InOutBounce");
  // Parsing is case-sensitive, and an unknown name gives an empty optional instead of a fallback
  // curve.
  EXPECT_FALSE(Engine::ParseEase("outback").has_value());
}
