/*
 * Shows a view by moving and scaling `world` under a fixed screen, and covers the screen by fading
 * an image over it. MoveToView tweens offset and zoom together, while FadeToView chains a fade
 * out, ApplyView and a fade in. Negative durations select the defaults, and completion callbacks
 * are passed along so that the last step runs them.
 */
#include "engine/flowchart/StoryCamera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace Engine {

namespace {
// A world point p lands at p * zoom + offset, so this offset brings the view's centre to the
// origin: centre (100, 50) at zoom 2 gives (-200, -100).
Vec2 WorldOffset(const StoryView& v) { return {-v.center.x * v.zoom, -v.center.y * v.zoom}; }
}  // namespace

bool StoryCamera::ApplyView(const std::string& name) {
  auto it = views.find(name);
  if (it == views.end() || !world) return false;
  // A move still running would go on writing position and scale over the values set here.
  runtime().tweens().KillAll(world->rect());
  world->rect().anchoredPosition = WorldOffset(it->second);
  world->rect().localScale = {it->second.zoom, it->second.zoom, 1};
  current_ = name;
  return true;
}

void StoryCamera::MoveToView(const std::string& name, float seconds, std::function<void()> done) {
  auto it = views.find(name);
  if (it == views.end() || !world) {
    Log::Error("story camera: no view '{}'", name);
    if (done) done();
    return;
  }
  float d = seconds < 0 ? defaultMoveSeconds : seconds;
  if (d <= 0) {
    ApplyView(name);
    if (done) done();
    return;
  }
  // Set at the start, so currentView already names the destination while the world is still
  // moving.
  current_ = name;
  RectTransform& rect = world->rect();
  runtime().tweens().KillAll(rect);
  const StoryView v = it->second;
  // Scale and move share the duration and end together, so one callback, on the move, is enough.
  Tweens::Scale(rect, Vec3{v.zoom, v.zoom, 1}, d).SetEase(zoomEase);
  // The move carries the callback; OnKill fires when it is done or cut short alike.
  Tweens::Move(rect, WorldOffset(v), d).SetEase(moveEase).OnKill(std::move(done));
}

void StoryCamera::FadeToView(const std::string& name, float seconds, std::function<void()> done) {
  // The time covers both halves: the default 0.5 is doubled to 1 second, and each fade below gets
  // d / 2 = 0.5.
  float d = seconds < 0 ? defaultFadeSeconds * 2 : seconds;
  if (!views.count(name)) {
    Log::Error("story camera: no view '{}'", name);
    if (done) done();
    return;
  }
  Ref<StoryCamera> self = this;
  FadeScreen(true, d / 2, [self, name, d, done = std::move(done)]() mutable {
    if (!self) return;
    // The cut comes after the fade out has set the fader to full alpha, which hides the jump.
    self->ApplyView(name);
    self->FadeScreen(false, d / 2, std::move(done));
  });
}

void StoryCamera::FadeScreen(bool out, float seconds, std::function<void()> done) {
  FadeScreenTo(out ? 1.f : 0.f, seconds, std::move(done));
}

void StoryCamera::FadeScreenTo(float alpha, float seconds, std::function<void()> done) {
  alpha = std::clamp(alpha, 0.f, 1.f);
  bool out = alpha > 0;
  float d = seconds < 0 ? defaultFadeSeconds : seconds;
  // Without a fader the callback runs at once, so FadeToView becomes a plain cut.
  if (!fader) {
    if (done) done();
    return;
  }
  Color c = fadeColor;
  // Only the red, green and blue change; keeping the fader's own alpha avoids a jump in cover when
  // the colour is set.
  c.a = fader->color.a;
  fader->color = c;
  fader->gameObject().SetActive(true);
  // Taps are held back while a fade runs, whatever its target; finish then decides by the final
  // alpha.
  fader->raycastTarget = true;
  runtime().tweens().KillAll(*fader);
  Ref<Image> image = fader;
  // Shared by the instant and the tweened path. An alpha of 0.5 leaves the fader active but open
  // to taps, 1 blocks them, and 0 switches the object off.
  auto finish = [image, out, alpha, done = std::move(done)] {
    if (image) {
      image->color.a = alpha;
      // Only a black screen holds taps back: a half-faded one leaves the story playable.
      image->raycastTarget = alpha >= 1.f;
      // A clear fader lets taps through and draws nothing.
      if (!out) image->gameObject().SetActive(false);
    }
    if (done) done();
  };
  if (d <= 0) {
    finish();
    return;
  }
  Tweens::Fade(*fader, alpha, d).SetEase(EaseType::Linear).OnKill(std::move(finish));
}

float StoryCamera::fadeAlpha() const {
  return fader && fader->gameObject().activeSelf() ? fader->color.a : 0;
}

}  // namespace Engine
