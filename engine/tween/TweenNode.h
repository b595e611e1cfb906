#pragma once
// The tween machinery behind the handles. Game code uses Tween.h, Sequence.h and Tweens.h.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Component;
class TweenManager;

namespace detail {

inline constexpr int64_t Forever = std::numeric_limits<int64_t>::max();

inline int64_t SecondsToMicros(float seconds) {
  if (!(seconds > 0)) return 0;
  double us = static_cast<double>(seconds) * 1'000'000.0 + 0.5;
  return us >= 9e18 ? Forever : static_cast<int64_t>(us);
}
inline int64_t SaturatingAdd(int64_t a, int64_t b) { return a > Forever - b ? Forever : a + b; }

/// Calls a copy, so the callback may replace or drop itself.
inline void Fire(const std::function<void()>& fn) {
  if (!fn) return;
  auto copy = fn;
  copy();
}

/// A tween or a sequence on one timeline: `position` runs from 0 through the delay and
/// every loop. Driving is by position (Goto), so a long frame's leftover time flows into
/// the next loop by itself, and a sequence can set a child to any point of its own time.
class TweenNode {
 public:
  virtual ~TweenNode() = default;

  // Settings.
  int64_t delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  EaseType ease = EaseType::OutQuad;
  bool unscaled = false;
  bool relative = false;
  bool paused = false;
  const void* targetKey = nullptr;
  const Component* linkKey = nullptr;
  Ref<Component> link;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // State.
  int64_t position = 0;
  int64_t createdFrame = 0;
  bool started = false;    // start values read, OnStart fired
  bool completed = false;  // at the end of the last loop
  bool done = false;       // out of play for good: killed, completed at top level, or target gone
  bool nested = false;     // owned and driven by a sequence
  bool entered = false;    // a sequence has driven it since its last rewind
  bool stepping = false;   // inside Goto: Complete() waits until the step returns
  bool completeRequested = false;

  virtual int64_t LoopDuration() const = 0;
  int64_t FullDuration() const {
    if (loops < 0) return Forever;
    int64_t d = LoopDuration();
    if (d > 0 && loops > (Forever - delay) / d) return Forever;
    return delay + d * loops;
  }
  virtual bool TargetAlive() const { return true; }
  /// Moves to `p` on its timeline, applying values; callbacks only when asked and moving forward.
  virtual void Goto(int64_t p, bool callbacks) = 0;
  /// Back to position 0 for a replay; `applyStart` also puts start values back on the target.
  virtual void Rewind(bool applyStart) = 0;
  /// The loop being played (for completing an infinite loop).
  virtual int CurrentLoop() const = 0;
  /// Out of play; OnKill fires when `notify` (a sequence passes it on to its children).
  virtual void Stop(bool notify) {
    if (done) return;
    done = true;
    if (notify) Fire(onKill);
  }
  /// From(): jump to the given value now, tween back to the current one.
  virtual void ApplyFrom() {}
  /// Re-applies an earlier From() after a setting changed.
  virtual void RefreshFrom() {}
  virtual bool isSequence() const { return false; }
  /// How long from its position it can advance with nothing applied and no callback fired
  /// (the headless clock may jump that far); 0 when it moves now or cannot say.
  virtual int64_t QuietFor() const { return 0; }

  /// Jumps to the end with callbacks, then stops (OnKill).
  void CompleteNow() {
    if (done) return;
    if (stepping) {
      completeRequested = true;
      return;
    }
    if (loops < 0) loops = CurrentLoop() + 1;
    stepping = true;
    Goto(FullDuration(), true);
    stepping = false;
    completeRequested = false;
    if (!done) Stop(true);
  }
};

// Arithmetic the value tweens need, for each tweenable type.
inline float Add(float a, float b) { return a + b; }
inline float Sub(float a, float b) { return a - b; }
inline float Mul(float a, float s) { return a * s; }
inline Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
inline Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
inline Vec2 Mul(Vec2 a, float s) { return a * s; }
inline Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
inline Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
inline Vec3 Mul(Vec3 a, float s) { return a * s; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

/// A tween of one duration per loop. Subclasses read start values and apply a loop fraction.
class Tweener : public TweenNode {
 public:
  int64_t duration = 0;

  int64_t LoopDuration() const override { return duration; }
  int CurrentLoop() const override {
    if (duration <= 0) return completedLoops_;
    return position <= delay ? 0 : static_cast<int>((position - delay) / duration);
  }

  void Goto(int64_t p, bool callbacks) override;
  void Rewind(bool applyStart) override;
  int64_t QuietFor() const override { return done || position >= delay ? 0 : delay - position; }

 protected:
  /// Reads the start value (and the end value of a relative tween).
  virtual void Startup() = 0;
  /// Sets the value at fraction `t` of loop `loop` (Yoyo already mirrored: t runs 1 to 0 on odd loops).
  virtual void Apply(int loop, float t) = 0;

 private:
  void ApplyLoop(int loop, float t) { Apply(loop, loopType == LoopType::Yoyo && loop % 2 == 1 ? 1 - t : t); }
  int completedLoops_ = 0;
};

/// A tween of one value through a getter and a setter, alive while its owner is.
template <class V>
class ValueTween : public Tweener {
 public:
  std::function<V()> get;
  std::function<void(V)> set;
  Ref<Trackable> owner;
  bool hasOwner = false;
  V start{}, end{};
  V given{};               // the end value as given (an offset when relative)
  bool fixedStart = false;  // start is given, not read (Value tweens)
  bool from = false;
  V fromEnd{};

  bool TargetAlive() const override { return !hasOwner || static_cast<bool>(owner); }

  void RefreshFrom() override {
    if (from) ApplyFrom();
  }
  void ApplyFrom() override {
    if (!TargetAlive() || !get || !set) return;
    if (!from) {
      from = true;
      fromEnd = get();
    }
    end = fromEnd;
    start = relative ? Add(fromEnd, given) : given;
    set(start);
  }

 protected:
  void Startup() override {
    if (from) return;
    if (!fixedStart) start = get();
    end = relative ? Add(start, given) : given;
  }
  void Apply(int loop, float t) override { set(Evaluate(loop, t)); }
  virtual V Evaluate(int loop, float t) const {
    V a = start, b = end;
    if (loopType == LoopType::Incremental && loop > 0) {
      V step = Mul(Sub(end, start), static_cast<float>(loop));
      a = Add(start, step);
      b = Add(end, step);
    }
    if (t <= 0) return a;
    if (t >= 1) return b;  // exact, not a + (b - a) * 1
    return Add(a, Mul(Sub(b, a), Ease(ease, t)));
  }
};

/// A sequence: tweens, intervals and callbacks placed on one timeline.
class SequenceNode : public TweenNode {
 public:
  struct Item {
    int64_t start = 0;
    std::shared_ptr<TweenNode> node;  // null for a callback
    std::function<void()> callback;
    bool fired = false;
    int64_t End() const { return node ? SaturatingAdd(start, node->FullDuration()) : start; }
  };
  std::vector<Item> items;  // sorted by start; equal starts keep insertion order
  int64_t length = 0;       // end of appended intervals
  int64_t lastStart = 0;    // where Join places the next item

  SequenceNode() { ease = EaseType::Linear; }

  int64_t LoopDuration() const override {
    int64_t d = length;
    for (const Item& it : items) d = std::max(d, it.End());
    return d;
  }
  int CurrentLoop() const override { return loop_; }
  bool isSequence() const override { return true; }

  void Insert(int64_t at, std::shared_ptr<TweenNode> node, std::function<void()> callback);
  void Shift(int64_t by);

  void Goto(int64_t p, bool callbacks) override;
  void Rewind(bool applyStart) override;
  void Stop(bool notify) override;
  int64_t QuietFor() const override;

 private:
  void GotoForward(int64_t p, bool callbacks);
  void PlayLoop(int loop, int64_t from, int64_t to, int64_t loopDuration, bool callbacks);
  void PlayForward(int64_t from, int64_t to, bool callbacks);
  void PlayBackward(int64_t seqTime);
  void BeginLoop(int loop);
  int loop_ = 0;        // loop being played
  int64_t inLoop_ = 0;  // time reached inside it
};

}  // namespace detail
}  // namespace Engine
