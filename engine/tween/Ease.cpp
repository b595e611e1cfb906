/*
 * Maps a linear fraction to an eased one through closed formulas, and converts ease types to and
 * from their names. Ease settles both end points before its switch, so the helpers only have to be
 * right strictly between 0 and 1. Most In/Out pairs mirror each other, and the InOut forms run a
 * half-size In curve followed by a half-size Out curve.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace Engine {

namespace {

constexpr float Pi = 3.14159265358979f;

float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  // Four parabolas of the same steepness, each shifted to its own centre and raised so that
  // neighbours meet at 1. For t = 0.5 the second applies: t becomes about -0.0455 and the result
  // is 0.765625.
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Penner's elastic with amplitude 1, so the phase shift is a quarter period.
float InElastic(float t, float period) {
  float s = period / 4;
  float u = t - 1;
  // At t = 1 the sine is sin(-pi/2) = -1, so the curve lands on 1.
  return -(std::pow(2.f, 10 * u) * std::sin((u - s) * 2 * Pi / period));
}
float OutElastic(float t, float period) {
  float s = period / 4;
  return std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * Pi / period) + 1;
}

float Pow(float base, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= base;
  return r;
}

// The polynomial family: In = t^n, Out mirrors it, InOut joins the two halves.
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
float InOutPow(float t, int n) { return t < 0.5f ? Pow(2.f, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2; }

// Indexed by the enum's numeric value and in step with AllEaseTypes, so a new ease must take the
// same position in all three lists.
constexpr std::array<std::string_view, 31> Names = {
    "Linear",     "InSine",    "OutSine",    "InOutSine",  "InQuad",     "OutQuad",      "InOutQuad", "InCubic",
    "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",   "InOutQuart", "InQuint",      "OutQuint",  "InOutQuint",
    "InExpo",     "OutExpo",   "InOutExpo",  "InCirc",     "OutCirc",    "InOutCirc",    "InElastic", "OutElastic",
    "InOutElastic", "InBack",  "OutBack",    "InOutBack",  "InBounce",   "OutBounce",    "InOutBounce"};

}  // namespace

float Ease(EaseType type, float t) {
  if (!(t > 0)) return 0;  // also maps NaN to the start
  // The exponential and elastic formulas miss their end points slightly (InExpo would give 1/1024
  // at 0), so exact ends depend on these two returns.
  if (t >= 1) return 1;
  constexpr float s = BackOvershoot;
  switch (type) {
    case EaseType::Linear: return t;
    case EaseType::InSine: return 1 - std::cos(t * Pi / 2);
    case EaseType::OutSine: return std::sin(t * Pi / 2);
    case EaseType::InOutSine: return -(std::cos(Pi * t) - 1) / 2;
    case EaseType::InQuad: return InPow(t, 2);
    case EaseType::OutQuad: return OutPow(t, 2);
    case EaseType::InOutQuad: return InOutPow(t, 2);
    case EaseType::InCubic: return InPow(t, 3);
    case EaseType::OutCubic: return OutPow(t, 3);
    case EaseType::InOutCubic: return InOutPow(t, 3);
    case EaseType::InQuart: return InPow(t, 4);
    case EaseType::OutQuart: return OutPow(t, 4);
    case EaseType::InOutQuart: return InOutPow(t, 4);
    case EaseType::InQuint: return InPow(t, 5);
    case EaseType::OutQuint: return OutPow(t, 5);
    case EaseType::InOutQuint: return InOutPow(t, 5);
    case EaseType::InExpo: return std::pow(2.f, 10 * t - 10);
    case EaseType::OutExpo: return 1 - std::pow(2.f, -10 * t);
    case EaseType::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case EaseType::InCirc: return 1 - std::sqrt(1 - t * t);
    case EaseType::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseType::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case EaseType::InElastic: return InElastic(t, ElasticPeriod);
    case EaseType::OutElastic: return OutElastic(t, ElasticPeriod);
    case EaseType::InOutElastic: {
      // Each half is played at double speed, and the longer period keeps the oscillation from
      // becoming as dense as it otherwise would.
      float p = ElasticPeriod * 1.5f;
      return t < 0.5f ? InElastic(2 * t, p) / 2 : OutElastic(2 * t - 1, p) / 2 + 0.5f;
    }
    // Negative until t passes s / (s + 1), about 0.63: the value first pulls back below the start.
    case EaseType::InBack: return t * t * ((s + 1) * t - s);
    case EaseType::OutBack: {
      float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case EaseType::InOutBack: {
      // The larger overshoot applies to both halves; t = 0.25 gives about -0.1.
      constexpr float s2 = s * 1.525f;
      float u = 2 * t;
      if (u < 1) return u * u * ((s2 + 1) * u - s2) / 2;
      u -= 2;
      return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
    }
    case EaseType::InBounce: return 1 - OutBounce(1 - t);
    case EaseType::OutBounce: return OutBounce(t);
    // For t = 0.25 this is (1 - OutBounce(0.5)) / 2, about 0.117.
    case EaseType::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enum, which then behaves as linear, matching the fallback
  // in EaseName.
  return t;
}

std::string_view EaseName(EaseType type) {
  auto i = static_cast<size_t>(type);
  return i < Names.size() ? Names[i] : std::string_view("Linear");
}

std::optional<EaseType> ParseEase(std::string_view name) {
  // The match is case-sensitive, so "outback" finds nothing.
  for (size_t i = 0; i < Names.size(); ++i)
    if (Names[i] == name) return AllEaseTypes[i];
  return std::nullopt;
}

}  // namespace Engine
