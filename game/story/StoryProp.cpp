/*
 * Turns a motion name into a motion and poses a background prop for a given time. Pose rebuilds
 * position, rotation, scale and alpha from the rest values on every call, so nothing accumulates
 * between frames. Update only adds up frame time and hands the total to Pose.
 */
#include "game/story/StoryProp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"

std::optional<StoryPropMotion> ParseStoryPropMotion(const std::string& name) {
  if (name.empty()) return StoryPropMotion::Still;
  if (name == "sway") return StoryPropMotion::Sway;
  if (name == "bob") return StoryPropMotion::Bob;
  if (name == "drift") return StoryPropMotion::Drift;
  if (name == "rise") return StoryPropMotion::Rise;
  if (name == "twinkle") return StoryPropMotion::Twinkle;
  if (name == "burst") return StoryPropMotion::Burst;
  return std::nullopt;
}

void StoryProp::Pose(double seconds) {
  constexpr double Tau = 6.283185307179586;
  double p = std::max(period, 0.1f);
  // The floor of 0.1 above keeps this from dividing by zero. While a negative delay runs, time
  // counts as 0. With period 4, second 5 gives cycle 0.25 and wave 1.
  double cycle = std::fmod(std::max(seconds + delay, 0.0), p) / p;  // 0..1
  float wave = static_cast<float>(std::sin(Tau * cycle));
  Engine::RectTransform& rect = gameObject().rect();
  rect.anchoredPosition = rest;
  rect.localRotation = 0;
  rect.localScale = {scale, scale, 1};
  float alpha = 1;
  switch (motion) {
    case StoryPropMotion::Still: break;
    case StoryPropMotion::Sway: rect.localRotation = amount * wave; break;
    case StoryPropMotion::Bob: rect.anchoredPosition.y += amount * wave; break;
    case StoryPropMotion::Drift: rect.anchoredPosition.x += amount * wave; break;
    case StoryPropMotion::Rise:
      rect.anchoredPosition.y += amount * static_cast<float>(cycle);
      // Half a sine: alpha is 0 at both ends, which hides the jump back to rest.
      alpha = static_cast<float>(std::sin(Tau / 2 * cycle));
      break;
    case StoryPropMotion::Twinkle: alpha = 0.6f + 0.4f * wave; break;
    case StoryPropMotion::Burst: {
      // Blooms in the first third, hangs, and fades out by the end of the cycle.
      float k = static_cast<float>(cycle);
      float grow = 1 - std::pow(1 - std::min(k * 3, 1.f), 3.f);
      float s = scale * (0.2f + 0.8f * grow);
      rect.localScale = {s, s, 1};
      // Reaches 0 at k = 0.95, before the cycle restarts small; k = 0.725 gives 0.5.
      alpha = k < 0.5f ? 1 : std::max(0.f, 1 - (k - 0.5f) / 0.45f);
      break;
    }
  }
  if (image) image->SetAlpha(alpha);
}

// The only pose a still prop gets from this class, as Update returns early for it.
void StoryProp::Start() { Pose(elapsed_); }

void StoryProp::Update() {
  if (motion == StoryPropMotion::Still) return;
  elapsed_ += time().deltaTime();
  Pose(elapsed_);
}
