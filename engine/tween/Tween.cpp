/*
 * Implements the chainable handles through which callers configure and control tweens and build
 * sequences. A handle locks its node for the length of a call and does nothing to a node that is
 * gone, so stale handles can still be chained. Settings are written straight into the node, while
 * playback control is refused once a sequence has taken the tween over. The sequence methods first
 * check that the sequence can still be edited, then adopt the tween, then place it on the timeline
 * in microseconds.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenNode.h"

namespace Engine {

namespace {
// Control calls on a nested tween would fight the sequence that drives it.
bool Controllable(const detail::TweenNode& n, const char* what) {
  // Only Pause, Play, Kill and Complete ask this; the setters and callbacks still reach a nested
  // tween.
  if (!n.nested) return true;
  Log::Warn("tween: {} refused on a tween inside a sequence", what);
  return false;
}
}  // namespace

template <class Self> Self TweenControls<Self>::SetDelay(float seconds) const {
  if (auto n = Lock()) n->delay = detail::SecondsToMicros(seconds);
  return Me();
}

template <class Self> Self TweenControls<Self>::SetLoops(int loops, LoopType type) const {
  if (auto n = Lock()) {
    // Adopt handles infinite loops set before nesting; this catches those set afterwards through a
    // handle the caller kept.
    if (n->nested && loops < 0) {
      Log::Warn("tween: infinite loops inside a sequence play once");
      loops = 1;
    }
    // Any negative count is stored as -1 for endless, and 0 becomes one pass, so the node never
    // holds 0 from here.
    n->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    n->loopType = type;
  }
  return Me();
}

template <class Self> Self TweenControls<Self>::SetEase(EaseType ease) const {
  if (auto n = Lock()) n->ease = ease;
  return Me();
}

template <class Self> Self TweenControls<Self>::SetUpdate(bool unscaled) const {
  if (auto n = Lock()) n->unscaled = unscaled;
  return Me();
}

template <class Self> Self TweenControls<Self>::SetRelative(bool relative) const {
  if (auto n = Lock()) {
    // Stored before RefreshFrom so that the refresh runs with the new setting in place.
    n->relative = relative;
    if (!n->started && !n->done) n->RefreshFrom();  // a From() already applied moves to the new start
  }
  return Me();
}

template <class Self> Self TweenControls<Self>::From() const {
  if (auto n = Lock()) {
    if (n->started || n->done) {
      Log::Warn("tween: From() after the tween started is ignored");
    } else {
      n->ApplyFrom();
    }
  }
  return Me();
}

template <class Self> Self TweenControls<Self>::SetLink(Component& component) const {
  if (auto n = Lock()) {
    n->linkKey = &component;
    n->link = &component;
  }
  return Me();
}

template <class Self> Self TweenControls<Self>::SetTargetKey(const void* key) const {
  if (auto n = Lock()) n->targetKey = key;
  return Me();
}

template <class Self> Self TweenControls<Self>::OnStart(std::function<void()> fn) const {
  // One slot per callback kind: a second call replaces the earlier function, as with the other
  // On... setters.
  if (auto n = Lock()) n->onStart = std::move(fn);
  return Me();
}
template <class Self> Self TweenControls<Self>::OnUpdate(std::function<void()> fn) const {
  if (auto n = Lock()) n->onUpdate = std::move(fn);
  return Me();
}
template <class Self> Self TweenControls<Self>::OnStepComplete(std::function<void()> fn) const {
  if (auto n = Lock()) n->onStepComplete = std::move(fn);
  return Me();
}
template <class Self> Self TweenControls<Self>::OnComplete(std::function<void()> fn) const {
  if (auto n = Lock()) n->onComplete = std::move(fn);
  return Me();
}
template <class Self> Self TweenControls<Self>::OnKill(std::function<void()> fn) const {
  if (auto n = Lock()) n->onKill = std::move(fn);
  return Me();
}

template <class Self> Self TweenControls<Self>::Pause() const {
  // The null test must precede Controllable, which takes the node by reference.
  if (auto n = Lock(); n && Controllable(*n, "Pause")) n->paused = true;
  return Me();
}
template <class Self> Self TweenControls<Self>::Play() const {
  if (auto n = Lock(); n && Controllable(*n, "Play")) n->paused = false;
  return Me();
}

template <class Self> void TweenControls<Self>::Kill(bool complete) const {
  auto n = Lock();
  if (!n || !Controllable(*n, "Kill")) return;
  // Completing and stopping are alternatives here: Stop is called directly only when completion
  // was not asked for.
  if (complete)
    n->CompleteNow();
  else
    n->Stop(true);
}

template <class Self> void TweenControls<Self>::Complete() const {
  if (auto n = Lock(); n && Controllable(*n, "Complete")) n->CompleteNow();
}

template <class Self> bool TweenControls<Self>::IsActive() const {
  auto n = Lock();
  // A paused tween still counts as active; IsPlaying adds the pause test. A completed one is
  // neither, even if it is not yet marked done.
  return n && !n->done && !n->completed && n->TargetAlive();
}

template <class Self> bool TweenControls<Self>::IsPlaying() const {
  auto n = Lock();
  return n && !n->done && !n->completed && !n->paused && n->TargetAlive();
}

template <class Self> float TweenControls<Self>::Duration() const {
  auto n = Lock();
  return n ? static_cast<float>(n->LoopDuration()) / 1'000'000.f : 0.f;
}

template <class Self> float TweenControls<Self>::Elapsed() const {
  auto n = Lock();
  return n ? static_cast<float>(n->position) / 1'000'000.f : 0.f;
}

// The member bodies live in this source file, so other files can link only against the
// instantiations listed here. A further handle type needs its own line.
template class TweenControls<TweenHandle>;
template class TweenControls<Sequence>;

// ---- Sequence ----

namespace {
detail::SequenceNode* Editable(const std::shared_ptr<detail::TweenNode>& n) {
  // A missing node or a handle to a plain tween yields null without a log entry. The isSequence
  // test is what makes the downcast below valid. The returned raw pointer does not own the node,
  // so callers keep their locked `n` alive while using it.
  if (!n || !n->isSequence()) return nullptr;
  if (n->started || n->done) {
    Log::Warn("sequence: cannot add to a sequence that has started");
    return nullptr;
  }
  return static_cast<detail::SequenceNode*>(n.get());
}

// Takes a fresh tween out of the manager's hands; null when it cannot be nested.
std::shared_ptr<detail::TweenNode> Adopt(const detail::SequenceNode& seq, std::shared_ptr<detail::TweenNode> t) {
  if (!t) {
    Log::Warn("sequence: the tween to add is gone");
    return nullptr;
  }
  // Also refuses adding a sequence to itself. The position test turns away a tween that has
  // already advanced even if it has not started.
  if (t.get() == &seq || t->nested || t->started || t->done || t->position != 0) {
    Log::Warn("sequence: only a fresh tween that is in no other sequence can be added");
    return nullptr;
  }
  if (t->loops < 0) {
    Log::Warn("sequence: infinite loops inside a sequence play once");
    t->loops = 1;
  }
  // From here on Controllable refuses direct control. Callers run Editable first, so a sequence
  // that cannot be edited leaves the tween unmarked and still independent.
  t->nested = true;
  return t;
}
}  // namespace

Sequence Sequence::Append(const TweenHandle& tween) const {
  auto n = Lock();
  if (auto* s = Editable(n))
    if (auto t = Adopt(*s, tween.node_.lock())) s->Insert(s->LoopDuration(), std::move(t), {});
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  auto n = Lock();
  // Only the length grows and no item is added, so a Join after an interval still lines up with
  // the tween or callback before it.
  if (auto* s = Editable(n)) s->length = s->LoopDuration() + detail::SecondsToMicros(seconds);
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
  auto n = Lock();
  // A null tween with a function makes a callback item; tween items pass an empty function
  // instead.
  if (auto* s = Editable(n)) s->Insert(s->LoopDuration(), nullptr, std::move(fn));
  return *this;
}

Sequence Sequence::Prepend(const TweenHandle& tween) const {
  auto n = Lock();
  if (auto* s = Editable(n)) {
    if (auto t = Adopt(*s, tween.node_.lock())) {
      // Shifting must come before the insertion, or the new tween would be moved too. Its length
      // is read after Adopt has cut infinite loops to one and before the pointer is moved away.
      // Prepending a tween of 2 s moves an item at 1 s to 3 s.
      s->Shift(t->FullDuration());
      s->Insert(0, std::move(t), {});
    }
  }
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  auto n = Lock();
  if (auto* s = Editable(n)) s->Shift(detail::SecondsToMicros(seconds));
  return *this;
}

Sequence Sequence::Insert(float atSeconds, const TweenHandle& tween) const {
  auto n = Lock();
  if (auto* s = Editable(n))
    if (auto t = Adopt(*s, tween.node_.lock())) s->Insert(detail::SecondsToMicros(atSeconds), std::move(t), {});
  return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> fn) const {
  auto n = Lock();
  if (auto* s = Editable(n)) s->Insert(detail::SecondsToMicros(atSeconds), nullptr, std::move(fn));
  return *this;
}

Sequence Sequence::Join(const TweenHandle& tween) const {
  auto n = Lock();
  // With tweens appended at 0 s and 1 s, a join starts at 1 s, beside the second, not at the end.
  if (auto* s = Editable(n))
    if (auto t = Adopt(*s, tween.node_.lock())) s->Insert(s->lastStart, std::move(t), {});
  return *this;
}

}  // namespace Engine
