/*
 * Runs one named clip at a time and feeds its normalized time to the clip's track. Play selects a
 * clip and applies it at once; Update then advances elapsed_ and, when a non-looping clip ends,
 * emits onStateEnd and moves on to its next state. current_ indexes clips_, with -1 for nothing
 * playing, and ended_ marks a clip held on its last frame.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// Replacing in place keeps the clip's index, so a running state carries on with its new contents.
// A later AddState may grow the vector and invalidate the returned reference.
Animator::Clip& Animator::AddState(std::string name, float duration, Track track, bool loop, std::string next) {
  Clip clip{std::move(name), duration, loop, std::move(track), std::move(next)};
  for (Clip& c : clips_)
    if (c.name == clip.name) return c = std::move(clip);
  clips_.push_back(std::move(clip));
  return clips_.back();
}

bool Animator::Play(std::string_view state, float normalizedTime) {
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name != state) continue;
    current_ = static_cast<int>(i);
    // Half of a 2 s clip gives 1 s; a negative start counts as 0.
    elapsed_ = std::max(0.f, normalizedTime) * clips_[i].duration;
    ended_ = false;
    Apply();
    return true;
  }
  Log::Warn("Animator on '{}': no state '{}'", gameObject().Path(), state);
  return false;
}

const std::string& Animator::currentState() const {
  static const std::string none;
  return current_ >= 0 ? clips_[static_cast<size_t>(current_)].name : none;
}

float Animator::normalizedTime() const {
  if (current_ < 0) return 0;
  const Clip& c = clips_[static_cast<size_t>(current_)];
  // A clip without length counts as finished, which also avoids a division by zero.
  if (c.duration <= 0) return 1;
  float t = elapsed_ / c.duration;
  return c.loop ? t : std::min(t, 1.f);
}

void Animator::Apply() {
  const Clip& c = clips_[static_cast<size_t>(current_)];
  if (!c.track) return;
  float t = normalizedTime();
  if (c.loop && t > 0) {
    // Tracks see only the part within the current loop: 2.25 becomes 0.25.
    t = std::fmod(t, 1.f);
  }
  c.track(gameObject(), t);
}

void Animator::Start() {
  if (current_ < 0 && !clips_.empty()) Play(clips_.front().name);
}

void Animator::Update() {
  if (current_ < 0 || ended_) return;
  elapsed_ += time().deltaTime() * speed;
  Clip& c = clips_[static_cast<size_t>(current_)];
  if (c.loop || elapsed_ < c.duration) {
    Apply();
    return;
  }
  // Time past the end carries over, so chained states keep pace: a 1 s clip at 1.25 s starts the
  // next at 0.25 s.
  float leftover = c.duration > 0 ? elapsed_ - c.duration : 0;
  elapsed_ = c.duration;
  ended_ = true;
  Apply();
  // Copied before the signal, because a handler may call AddState and leave c dangling.
  std::string name = c.name, next = c.next;
  onStateEnd.Emit(name);
  // A handler may have played another state already.
  if (ended_ && current_ >= 0 && currentState() == name && !next.empty() && Play(next)) {
    Clip& n = clips_[static_cast<size_t>(current_)];
    // At most one state change happens per Update; a short next state is capped at its end and
    // finishes on a later Update.
    elapsed_ = n.loop || n.duration <= 0 ? leftover : std::min(leftover, n.duration);
    Apply();
  }
}

Animator::Track Animator::ScaleTrack(Vec3 from, Vec3 to) {
  return [from, to](Object& o, float t) { o.rect().localScale = Vec3::Lerp(from, to, t); };
}

Animator::Track Animator::AlphaTrack(float from, float to) {
  return [from, to](Object& o, float t) {
    float a = from + (to - from) * t;
    if (auto* g = o.GetComponent<Graphic>())
      g->SetAlpha(a);
    else if (auto* group = o.GetComponent<CanvasGroup>())
      group->SetAlpha(a);
  };
}

Animator::Track Animator::PositionTrack(Vec2 fromAnchored, Vec2 toAnchored) {
  return [fromAnchored, toAnchored](Object& o, float t) {
    o.rect().anchoredPosition = Vec2::Lerp(fromAnchored, toAnchored, t);
  };
}

}  // namespace Engine
