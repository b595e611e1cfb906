#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Runtime;
class Component;
namespace detail {
class TweenNode;
}

/// Runs tweens and sequences on the virtual clock, once per frame after routines, in
/// creation order. A tween created in frame F first advances in frame F+1 by that frame's
/// delta (scaled, or unscaled after SetUpdate(true)) and completes in the first frame
/// whose accumulated time reaches delay + duration * loops; time past the end of a loop
/// carries into the next. A zero duration completes at the first advance.
///
/// Targets are held by Ref and checked every step: a destroyed target ends its tween
/// quietly (no callback). A linked tween is killed when its link component is deactivated
/// or destroyed.
class TweenManager : public FrameSystem {
 public:
  explicit TweenManager(Runtime& runtime);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void AfterUpdate() override;
  void ComponentDeactivated(Component& component) override;
  int64_t IdleFrames(int64_t scaledMicros, int64_t unscaledMicros, int64_t limit) const override;
  void FrameSkipped() override { Step(); }

  /// An empty sequence; fill it in this frame.
  Sequence CreateSequence();

  /// Tweens whatever `get` reads and `set` writes to `to`. With an `owner`, the tween ends
  /// quietly once the owner is destroyed (and KillAll(owner) finds it).
  TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                 Ref<Trackable> owner = {});
  TweenHandle To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration,
                 Ref<Trackable> owner = {});
  TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration,
                 Ref<Trackable> owner = {});
  TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                 Ref<Trackable> owner = {});
  /// Calls `onValue` with the eased value from `from` to `to` every step.
  TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue,
                    Ref<Trackable> owner = {});

  /// Same as handle.Kill(complete).
  void Kill(const TweenHandle& handle, bool complete = false);
  /// Kills every running tween and sequence whose target is `target`; returns how many.
  template <class T> int KillAll(const T& target, bool complete = false) {
    return KillAllKey(detail::TargetKey(&target), complete);
  }
  int KillAllKey(const void* key, bool complete = false);
  /// Kills everything running (OnKill fires).
  int KillEverything(bool complete = false);
  template <class T> bool IsTweening(const T& target) const { return IsTweeningKey(detail::TargetKey(&target)); }
  bool IsTweeningKey(const void* key) const;
  /// Tweens and sequences running on their own (not counting those inside sequences).
  size_t activeCount() const;

  Runtime& runtime() const { return runtime_; }

  /// Takes a new node into play; used by the tween factories.
  TweenHandle Add(std::shared_ptr<detail::TweenNode> node);

 private:
  // Advances every running node by this frame's delta.
  void Step();
  void Sweep();

  Runtime& runtime_;
  std::vector<std::shared_ptr<detail::TweenNode>> nodes_;
  int busy_ = 0;  // list walks under way
};

}  // namespace Engine
