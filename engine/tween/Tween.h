#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Component;

/// How a looping tween or sequence starts its next loop.
enum class LoopType {
  Restart,      ///< back to the start value
  Yoyo,         ///< every other loop plays backwards
  Incremental,  ///< each loop starts where the last ended (tweens; sequences restart)
};

namespace detail {
class TweenNode;

/// The key KillAll and IsTweening match on: Trackable objects by their Trackable base,
/// anything else by address.
template <class T> const void* TargetKey(const T* target) {
  if constexpr (std::is_base_of_v<Trackable, T>)
    return static_cast<const void*>(static_cast<const Trackable*>(target));
  else
    return static_cast<const void*>(target);
}
}  // namespace detail

/// The controls shared by tween and sequence handles. A handle is a weak reference: copy
/// it, store it in a field, call it after the tween died (the call then does nothing).
/// Setters return the handle for chaining. Control calls (Kill, Complete, Pause, Play) on
/// a tween inside a sequence are refused: the sequence drives it.
template <class Self>
class TweenControls {
 public:
  /// Seconds before the first loop starts (start values are read when it ends).
  Self SetDelay(float seconds) const;
  /// `loops` plays in all; -1 repeats forever (inside a sequence -1 counts as 1).
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
  /// Tweens default to OutQuad (punch, shake and jump to Linear); no effect on a sequence.
  Self SetEase(EaseType ease) const;
  /// true: advance by unscaled time, ignoring the time scale.
  Self SetUpdate(bool unscaled) const;
  /// The end value is an offset from the start value (read when the tween starts).
  Self SetRelative(bool relative = true) const;
  /// Swaps the ends: the target jumps to the given value now and tweens back to the
  /// value it had. SetRelative before or after makes the given value an offset.
  Self From() const;
  /// Killed (OnKill fires) when `component`'s object is deactivated or the component
  /// destroyed. Only for tweens and sequences that run on their own: link the sequence.
  Self SetLink(Component& component) const;
  /// Makes KillAll(target) / IsTweening(target) find this one.
  template <class T> Self SetTarget(const T& target) const { return SetTargetKey(detail::TargetKey(&target)); }
  Self SetTargetKey(const void* key) const;

  /// When the first loop starts (after the delay).
  Self OnStart(std::function<void()> fn) const;
  /// After every step that applied a value.
  Self OnUpdate(std::function<void()> fn) const;
  /// At the end of every loop, the last included.
  Self OnStepComplete(std::function<void()> fn) const;
  /// Once, when the last loop ends (or on Complete()); the value is exactly the end value.
  Self OnComplete(std::function<void()> fn) const;
  /// When it stops for any reason but a destroyed target: after OnComplete, on Kill,
  /// on a link's deactivation.
  Self OnKill(std::function<void()> fn) const;

  Self Pause() const;
  Self Play() const;
  /// Stops it where it is (OnKill fires); `complete` first jumps to the end (OnComplete too).
  void Kill(bool complete = false) const;
  /// Jumps to the end of the last loop (the current one when infinite), then dies.
  void Complete() const;

  /// Not yet completed, killed or stopped by a destroyed target.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Seconds of one loop (a sequence: its current length).
  float Duration() const;
  /// Seconds played so far, delay included.
  float Elapsed() const;

  bool operator==(const TweenControls& o) const { return !node_.owner_before(o.node_) && !o.node_.owner_before(node_); }

 protected:
  TweenControls() = default;
  explicit TweenControls(std::weak_ptr<detail::TweenNode> node) : node_(std::move(node)) {}
  std::shared_ptr<detail::TweenNode> Lock() const { return node_.lock(); }
  Self Me() const { return static_cast<const Self&>(*this); }

  std::weak_ptr<detail::TweenNode> node_;

  template <class> friend class TweenControls;
  friend class TweenManager;
  friend class Sequence;
};

/// A handle to a tween (or, converted, to a sequence). Empty when default-constructed.
class TweenHandle : public TweenControls<TweenHandle> {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::TweenNode> node) : TweenControls(std::move(node)) {}
};

}  // namespace Engine
