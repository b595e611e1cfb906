/*
 * Builds tweens on a rect's transform properties and hands them to the tween manager of that
 * rect's runtime. The plain moves, scales and rotations pass a getter and a setter through RectTo,
 * which fills a ValueTween. Punches, shakes and jumps use a subclass whose Evaluate bends the path
 * between the ends. RectNode sets the owner and key for both kinds, and the remaining fields are
 * filled in before Add takes the node. The free To and Value functions and NewSequence forward to
 * whichever runtime is current at the call.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/TweenNode.h"

namespace Engine::Tweens {

namespace {

using Engine::detail::SecondsToMicros;
using Engine::detail::ValueTween;

constexpr float Pi = 3.14159265358979f;

// Goes through the rect's own object, not Runtime::Current(), so the tween runs on the rect's
// runtime even if another one is current.
TweenManager& ManagerOf(RectTransform& rect) { return rect.object().runtime().tweens(); }

// Every rect tween lives while the rect's object does and is keyed by the rect.
template <class V, class Node = ValueTween<V>>
std::shared_ptr<Node> RectNode(RectTransform& rect, float duration, std::function<V()> get,
                               std::function<void(V)> set) {
  auto t = std::make_shared<Node>();
  t->get = std::move(get);
  t->set = std::move(set);
  t->duration = SecondsToMicros(duration);
  // The getters and setters passed in hold a bare RectTransform pointer, so the tween relies on
  // this owner to end it before the rect is gone.
  t->owner = &rect.object();
  t->hasOwner = true;
  t->targetKey = Engine::detail::TargetKey(&rect);
  return t;
}

// Stores only the end value; the start is left unread here, because the property may still change
// before the tween's delay ends.
template <class V>
TweenHandle RectTo(RectTransform& rect, V to, float duration, std::function<V()> get, std::function<void(V)> set) {
  auto t = RectNode<V>(rect, duration, std::move(get), std::move(set));
  t->given = to;
  return ManagerOf(rect).Add(std::move(t));
}

/// Swings around the start value and settles on it exactly.
template <class V>
class PunchTween : public ValueTween<V> {
 public:
  // Offset at the peak of the first swing; later swings reach a falling share of it.
  V punch{};
  int swings = 2;
  // Scale of the odd swings: 0 leaves them flat at the start value, 1 gives them their full height
  // on the other side.
  float elasticity = 1;

 protected:
  // Both ends are the value read now, so the punch is purely an offset and `given` plays no part.
  void Startup() override { this->start = this->end = this->get(); }
  V Evaluate(int, float t) const override {
    // The ends return the start itself, since sin(Pi) in floats is not quite zero and would leave
    // the property slightly off.
    if (t <= 0 || t >= 1) return this->start;
    float phase = Ease(this->ease, t) * static_cast<float>(swings);
    // Rounding or the ease can bring phase up to swings, which would open an extra swing; with 4
    // swings, phase 4 gives k = 3 and frac = 1.
    int k = std::min(static_cast<int>(phase), swings - 1);
    float frac = phase - static_cast<float>(k);
    // Half a sine per swing, alternating sides, each swing smaller than the last.
    float amplitude = static_cast<float>(swings - k) / static_cast<float>(swings);
    // With swings = 4 the peaks are 1, 0.75, 0.5 and 0.25 of the punch, the second and fourth on
    // the other side and scaled by elasticity.
    float side = k % 2 == 0 ? 1.f : -elasticity;
    float w = std::sin(Pi * frac) * amplitude * side;
    return Engine::detail::Add(this->start, Engine::detail::Mul(punch, w));
  }
};

// Vibrato is a rate: 10 over 0.5 s gives 5 swings, while over 0.1 s it gives 1, raised to 2. The
// minimum also keeps the divisions by the swing count away from zero.
int SwingsFor(int vibrato, float duration) {
  return std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
}

template <class V>
TweenHandle Punch(RectTransform& rect, V punch, float duration, int vibrato, float elasticity,
                  std::function<V()> get, std::function<void(V)> set) {
  auto t = RectNode<V, PunchTween<V>>(rect, duration, std::move(get), std::move(set));
  t->punch = punch;
  t->swings = SwingsFor(vibrato, duration);
  t->elasticity = std::clamp(elasticity, 0.f, 1.f);
  // Linear keeps all swings equally long; an eased phase would bunch them together.
  t->ease = EaseType::Linear;
  return ManagerOf(rect).Add(std::move(t));
}

/// Straight lines through random points that shrink to nothing.
class ShakeTween : public ValueTween<Vec2> {
 public:
  std::vector<Vec2> points;  // offsets; first and last are zero

 protected:
  void Startup() override { start = end = get(); }
  Vec2 Evaluate(int, float t) const override {
    // With fewer than two points the unsigned size() - 2 would wrap around, so the value stays at
    // the start.
    if (t <= 0 || t >= 1 || points.size() < 2) return start;
    float x = Ease(ease, t) * static_cast<float>(points.size() - 1);
    // The limit keeps points[i + 1] in range when x reaches the last point. With 5 points, a
    // linear ease and t = 0.3, x is 1.2: a fifth of the way from points[1] to points[2].
    size_t i = std::min(static_cast<size_t>(x), points.size() - 2);
    return start + Vec2::Lerp(points[i], points[i + 1], x - static_cast<float>(i));
  }
};

/// Arcs on top of a straight move; each arc is a parabola that returns to the line.
class JumpTween : public ValueTween<Vec2> {
 public:
  // Amount added to y at the top of each arc; a negative value dips below the line.
  float power = 0;
  int jumps = 1;

 protected:
  Vec2 Evaluate(int loop, float t) const override {
    Vec2 line = ValueTween<Vec2>::Evaluate(loop, t);
    if (t <= 0 || t >= 1) return line;
    // Uses raw t, not the eased one, so the arcs stay evenly timed whatever ease is set.
    float phase = t * static_cast<float>(jumps);
    float f = phase - std::floor(phase);
    // 4f(1 - f) is 0 at both ends of an arc and 1 at f = 0.5, so power is the exact height. With 2
    // jumps, t = 0.25 is the top of the first.
    line.y += power * 4 * f * (1 - f);
    return line;
  }
};

}  // namespace

TweenHandle Move(RectTransform& rect, Vec2 anchoredTo, float duration) {
  // The lambdas capture a pointer, here and below; capturing `rect` by value would make them work
  // on a copy of the transform.
  RectTransform* r = &rect;
  return RectTo<Vec2>(rect, anchoredTo, duration, [r] { return r->anchoredPosition; },
                      [r](Vec2 v) { r->anchoredPosition = v; });
}

// Touches x alone, which leaves y free for MoveY or other code to drive at the same time.
TweenHandle MoveX(RectTransform& rect, float anchoredX, float duration) {
  RectTransform* r = &rect;
  return RectTo<float>(rect, anchoredX, duration, [r] { return r->anchoredPosition.x; },
                       [r](float v) { r->anchoredPosition.x = v; });
}

TweenHandle MoveY(RectTransform& rect, float anchoredY, float duration) {
  RectTransform* r = &rect;
  return RectTo<float>(rect, anchoredY, duration, [r] { return r->anchoredPosition.y; },
                       [r](float v) { r->anchoredPosition.y = v; });
}

// Interpolates in canvas space and hands each step to SetWorldPosition, rather than converting the
// end to an anchored position once up front.
TweenHandle MoveWorld(RectTransform& rect, Vec2 canvasPoint, float duration) {
  RectTransform* r = &rect;
  return RectTo<Vec2>(rect, canvasPoint, duration, [r] { return r->worldPosition(); },
                      [r](Vec2 v) { r->SetWorldPosition(v); });
}

TweenHandle Scale(RectTransform& rect, float uniform, float duration) {
  return Scale(rect, Vec3{uniform, uniform, uniform}, duration);
}

TweenHandle Scale(RectTransform& rect, Vec3 scale, float duration) {
  RectTransform* r = &rect;
  return RectTo<Vec3>(rect, scale, duration, [r] { return r->localScale; }, [r](Vec3 v) { r->localScale = v; });
}

TweenHandle ScaleX(RectTransform& rect, float x, float duration) {
  RectTransform* r = &rect;
  return RectTo<float>(rect, x, duration, [r] { return r->localScale.x; }, [r](float v) { r->localScale.x = v; });
}

TweenHandle ScaleY(RectTransform& rect, float y, float duration) {
  RectTransform* r = &rect;
  return RectTo<float>(rect, y, duration, [r] { return r->localScale.y; }, [r](float v) { r->localScale.y = v; });
}

// Angles are plain floats with no wrap at 360: going from 350 to 10 turns back through 340
// degrees, not forward by 20.
TweenHandle Rotate(RectTransform& rect, float degrees, float duration) {
  RectTransform* r = &rect;
  return RectTo<float>(rect, degrees, duration, [r] { return r->localRotation; },
                       [r](float v) { r->localRotation = v; });
}

TweenHandle SizeDelta(RectTransform& rect, Vec2 sizeDelta, float duration) {
  RectTransform* r = &rect;
  return RectTo<Vec2>(rect, sizeDelta, duration, [r] { return r->sizeDelta; }, [r](Vec2 v) { r->sizeDelta = v; });
}

// The punch is added to the scale, not multiplied: from scale 1, a punch of 0.2 peaks at 1.2.
TweenHandle PunchScale(RectTransform& rect, Vec3 punch, float duration, int vibrato, float elasticity) {
  RectTransform* r = &rect;
  return Punch<Vec3>(rect, punch, duration, vibrato, elasticity, [r] { return r->localScale; },
                     [r](Vec3 v) { r->localScale = v; });
}

TweenHandle PunchPosition(RectTransform& rect, Vec2 punch, float duration, int vibrato, float elasticity) {
  RectTransform* r = &rect;
  return Punch<Vec2>(rect, punch, duration, vibrato, elasticity, [r] { return r->anchoredPosition; },
                     [r](Vec2 v) { r->anchoredPosition = v; });
}

TweenHandle PunchRotation(RectTransform& rect, float degrees, float duration, int vibrato, float elasticity) {
  RectTransform* r = &rect;
  return Punch<float>(rect, degrees, duration, vibrato, elasticity, [r] { return r->localRotation; },
                      [r](float v) { r->localRotation = v; });
}

// Works out the whole path before the tween starts. The points are offsets, so they hold wherever
// the rect is by then.
TweenHandle ShakePosition(RectTransform& rect, Vec2 strength, float duration, int vibrato, float randomness) {
  RectTransform* r = &rect;
  auto t = RectNode<Vec2, ShakeTween>(rect, duration, [r] { return r->anchoredPosition; },
                                      [r](Vec2 v) { r->anchoredPosition = v; });
  t->ease = EaseType::Linear;
  // Drawn now from the runtime's seeded source, so a seed replays the same shake.
  Random& random = rect.object().runtime().random();
  int n = SwingsFor(vibrato, duration);
  float spread = std::clamp(randomness, 0.f, 180.f) * Pi / 180.f;
  float angle = random.Range(0.f, 2 * Pi);
  // The zero offsets at both ends make the path leave from and return to the start value; 5 swings
  // give 7 points and 6 equally long segments.
  t->points.push_back({});
  for (int i = 0; i < n; ++i) {
    // Falls with each swing: n = 5 gives 1, 0.8, 0.6, 0.4 and 0.2.
    float fade = static_cast<float>(n - i) / static_cast<float>(n);
    t->points.push_back({std::cos(angle) * strength.x * fade, std::sin(angle) * strength.y * fade});
    // Half a turn flips to the opposite side, and the random part strays from it; a spread of 0
    // shakes along one line. Each swing takes one draw, n + 1 in all, and later users of the same
    // source depend on that count.
    angle += Pi + random.Range(-spread, spread);
  }
  t->points.push_back({});
  return ManagerOf(rect).Add(std::move(t));
}

TweenHandle Jump(RectTransform& rect, Vec2 endAnchored, float jumpPower, int numJumps, float duration) {
  RectTransform* r = &rect;
  auto t = RectNode<Vec2, JumpTween>(rect, duration, [r] { return r->anchoredPosition; },
                                     [r](Vec2 v) { r->anchoredPosition = v; });
  t->given = endAnchored;
  t->power = jumpPower;
  // Zero jumps would hold the phase at 0 and flatten the arcs into a straight move.
  t->jumps = std::max(1, numJumps);
  t->ease = EaseType::Linear;
  return ManagerOf(rect).Add(std::move(t));
}

namespace {
// Callers need a current runtime; the assert checks this only in builds that keep asserts.
TweenManager& Current() {
  assert(Runtime::Current() && "a tween needs a live runtime");
  return Runtime::Current()->tweens();
}
}  // namespace

// Unlike the rect tweens, no target key is set here. An empty owner names no object to end with,
// so whatever get and set capture must outlast the tween.
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
               Ref<Trackable> owner) {
  return Current().To(std::move(get), std::move(set), to, duration, std::move(owner));
}
TweenHandle To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration,
               Ref<Trackable> owner) {
  return Current().To(std::move(get), std::move(set), to, duration, std::move(owner));
}
TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration,
               Ref<Trackable> owner) {
  return Current().To(std::move(get), std::move(set), to, duration, std::move(owner));
}
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
               Ref<Trackable> owner) {
  return Current().To(std::move(get), std::move(set), to, duration, std::move(owner));
}
TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue, Ref<Trackable> owner) {
  return Current().Value(from, to, duration, std::move(onValue), std::move(owner));
}
Sequence NewSequence() { return Current().CreateSequence(); }

}  // namespace Engine::Tweens
