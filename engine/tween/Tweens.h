#pragma once
#include <cassert>
#include <functional>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace Engine::detail {
template <class T> TweenManager& ManagerOf(T& target) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return target.runtime().tweens();
  } else {
    assert(Runtime::Current() && "a tween needs a live runtime");
    return Runtime::Current()->tweens();
  }
}
}  // namespace Engine::detail

/// Typed tweens. Each starts from the target's current value when its delay ends, runs on
/// the target's runtime, ends quietly when the target is destroyed and can be found by
/// TweenManager::KillAll(target) (a rect's tweens by KillAll(rect)).
namespace Engine::Tweens {

/// To an anchored position.
TweenHandle Move(RectTransform& rect, Vec2 anchoredTo, float duration);
TweenHandle MoveX(RectTransform& rect, float anchoredX, float duration);
TweenHandle MoveY(RectTransform& rect, float anchoredY, float duration);
/// Moves the pivot to a canvas-space point (anchors kept).
TweenHandle MoveWorld(RectTransform& rect, Vec2 canvasPoint, float duration);
TweenHandle Scale(RectTransform& rect, float uniform, float duration);
TweenHandle Scale(RectTransform& rect, Vec3 scale, float duration);
TweenHandle ScaleX(RectTransform& rect, float x, float duration);
TweenHandle ScaleY(RectTransform& rect, float y, float duration);
/// To `degrees` of local rotation (counter-clockwise), the short way or not: as given.
TweenHandle Rotate(RectTransform& rect, float degrees, float duration);
TweenHandle SizeDelta(RectTransform& rect, Vec2 sizeDelta, float duration);

/// Swings by `punch` and back, `vibrato` swings per second (at least 2), each smaller;
/// `elasticity` in [0, 1] is how far a swing goes past the start on the way back.
/// Ends exactly at the start value.
TweenHandle PunchScale(RectTransform& rect, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchPosition(RectTransform& rect, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchRotation(RectTransform& rect, float degrees, float duration, int vibrato = 10,
                          float elasticity = 1);
/// Shakes the anchored position by up to `strength` per axis, fading out; `randomness`
/// (degrees, 0-180) is how far each swing's direction strays from the opposite of the last.
/// Seeded from the runtime's random source. Ends exactly at the start value.
TweenHandle ShakePosition(RectTransform& rect, Vec2 strength, float duration, int vibrato = 10,
                          float randomness = 90);
/// Moves to `endAnchored` in `numJumps` arcs `jumpPower` high; lands exactly at the end.
TweenHandle Jump(RectTransform& rect, Vec2 endAnchored, float jumpPower, int numJumps, float duration);

/// Fades anything with `float GetAlpha() const` and `void SetAlpha(float)` (image, label,
/// canvas group). T derives from Trackable; a component's own runtime runs the tween.
template <class T> TweenHandle Fade(T& target, float to, float duration) {
  static_assert(std::is_base_of_v<Trackable, T>, "Fade needs a Trackable target (held by Ref)");
  T* p = &target;
  return Engine::detail::ManagerOf(target)
      .To(std::function<float()>([p] { return p->GetAlpha(); }), std::function<void(float)>([p](float a) {
            p->SetAlpha(a);
          }),
          to, duration, Ref<Trackable>(static_cast<Trackable*>(p)))
      .SetTarget(target);
}

/// Tweens anything with `Color GetColor() const` and `void SetColor(Color)`.
template <class T> TweenHandle ColorTo(T& target, Color to, float duration) {
  static_assert(std::is_base_of_v<Trackable, T>, "ColorTo needs a Trackable target (held by Ref)");
  T* p = &target;
  return Engine::detail::ManagerOf(target)
      .To(std::function<Color()>([p] { return p->GetColor(); }), std::function<void(Color)>([p](Color c) {
            p->SetColor(c);
          }),
          to, duration, Ref<Trackable>(static_cast<Trackable*>(p)))
      .SetTarget(target);
}

/// TweenManager::To and Value on the current runtime (Runtime::Current()).
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
               Ref<Trackable> owner = {});
TweenHandle To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration,
               Ref<Trackable> owner = {});
TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration,
               Ref<Trackable> owner = {});
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
               Ref<Trackable> owner = {});
TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue,
                  Ref<Trackable> owner = {});
/// TweenManager::CreateSequence on the current runtime.
Sequence NewSequence();

}  // namespace Engine::Tweens
