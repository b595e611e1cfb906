#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace Engine {

/// A handle to a sequence: tweens, intervals and callbacks on one timeline, created by
/// TweenManager::CreateSequence. Build it in the frame you create it; once it has
/// started, adding is refused. A tween added to it stops being driven on its own: the
/// sequence drives it (a tween that already started cannot be added). A callback at
/// offset t fires in the frame whose sequence time first reaches t; callbacks and tween
/// ends reached in one long frame happen in time order. On a Yoyo loop the timeline plays
/// backwards: tweens retrace their values, callbacks fire on forward passes only. Tweens
/// inside fire their own callbacks as the sequence reaches them, OnKill when it stops.
class Sequence : public TweenControls<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::weak_ptr<detail::TweenNode> node) : TweenControls(std::move(node)) {}

  /// At the current end.
  Sequence Append(const TweenHandle& tween) const;
  Sequence AppendInterval(float seconds) const;
  Sequence AppendCallback(std::function<void()> fn) const;
  /// At 0, moving everything else later by its length.
  Sequence Prepend(const TweenHandle& tween) const;
  Sequence PrependInterval(float seconds) const;
  /// At `atSeconds` from the start (the sequence grows to fit).
  Sequence Insert(float atSeconds, const TweenHandle& tween) const;
  Sequence InsertCallback(float atSeconds, std::function<void()> fn) const;
  /// At the start of the previously added tween or callback.
  Sequence Join(const TweenHandle& tween) const;

  /// A handle to the sequence itself, e.g. to nest it in another sequence or Kill it.
  operator TweenHandle() const { return TweenHandle(node_); }  // NOLINT: implicit on purpose
};

}  // namespace Engine
