/*
 * Moves a content rect under a view rect by dragging, flinging and springing back, writing only
 * the content's anchored position. Pointer handlers place the content directly during a drag,
 * while LateUpdate runs the motion after release and measures the velocity that a release will
 * inherit. Edge tests are done in view space and positions are kept in the content parent's space,
 * so displacements are converted between the two. UpdateBounds fills the cached bounds that
 * CalculateOffset reads, so it has to run first whenever the content or view may have moved.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/UiQuery.h"

namespace Engine {

namespace {

float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Drops the translation, so the matrix converts displacements rather than points; with it left in,
// a zero move would come out as a non-zero one.
Affine2 Linear(Affine2 m) {
  m.tx = m.ty = 0;
  return m;
}

// Overshoot shown while dragging past an edge: grows ever slower, never past the view size.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // With an overshoot of 100 in a view of 200, k is 1 - 1 / 1.275, about 0.216, so roughly 43
  // units are shown.
  float k = 1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1);
  return k * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// Critically damped spring towards `target` (the usual smooth-damp integration).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps the division below finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step went past the target from either side, or began on it; landing exactly
  // there with no velocity keeps the spring from oscillating.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

}  // namespace

RectTransform& ScrollRect::ViewRect() const { return viewport ? *viewport : rect(); }

// Goes through world space, so differing scale or rotation between the view and the content's
// parent is accounted for. A content without a parent is treated as sitting directly in world
// space.
Vec2 ScrollRect::ViewToContentParent(Vec2 v) const {
  Object* parent = content ? content->object().parent() : nullptr;
  Affine2 parentWorld = parent ? parent->rect().WorldMatrix() : Affine2{};
  return Linear(parentWorld.Inverse() * ViewRect().WorldMatrix()).Apply(v);
}

Vec2 ScrollRect::ContentParentToView(Vec2 v) const {
  Object* parent = content ? content->object().parent() : nullptr;
  Affine2 parentWorld = parent ? parent->rect().WorldMatrix() : Affine2{};
  return Linear(ViewRect().WorldMatrix().Inverse() * parentWorld).Apply(v);
}

// Const because it only refreshes the mutable caches. Without content both bounds are equal, so no
// edge offset and no hidden length result.
void ScrollRect::UpdateBounds() const {
  Rect v = ViewRect().rect();
  viewBounds_ = {{v.xMin(), v.yMin()}, {v.xMax(), v.yMax()}};
  if (!content) {
    contentBounds_ = viewBounds_;
    return;
  }
  // All four corners are transformed because rotated content needs the box around them, not just
  // two opposite corners.
  Affine2 m = ViewRect().WorldMatrix().Inverse() * content->WorldMatrix();
  Rect c = content->rect();
  Vec2 corners[4] = {m.Apply({c.xMin(), c.yMin()}), m.Apply({c.xMax(), c.yMin()}), m.Apply({c.xMax(), c.yMax()}),
                     m.Apply({c.xMin(), c.yMax()})};
  Vec2 lo = corners[0], hi = corners[0];
  for (Vec2 p : corners) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Content smaller than the view counts as view-sized, grown away from its pivot, so a
  // short top-anchored list rests at the top.
  Vec2 size = hi - lo, centre = (lo + hi) * 0.5f, viewSize = viewBounds_.size();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = Get(viewSize, axis) - Get(size, axis);
    if (excess > 0) {
      // For a view 300 high and content 100 high with pivot y 1, the excess is 200 and the centre
      // drops by 100, so the top edge stays put and the added height lies below.
      At(centre, axis) -= excess * (Get(content->pivot, axis) - 0.5f);
      At(size, axis) = Get(viewSize, axis);
    }
  }
  contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Content is at least view-sized here, so a gap can open on only one side of an axis. With the
// view spanning 0 to 300 and the moved content -200 to 250 vertically, the top gap gives an offset
// of +50. Axes that do not scroll report zero.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vec2 lo = contentBounds_.min + delta, hi = contentBounds_.max + delta;
  if (horizontal) {
    if (lo.x > viewBounds_.min.x)
      offset.x = viewBounds_.min.x - lo.x;
    else if (hi.x < viewBounds_.max.x)
      offset.x = viewBounds_.max.x - hi.x;
  }
  if (vertical) {
    if (hi.y < viewBounds_.max.y)
      offset.y = viewBounds_.max.y - hi.y;
    else if (lo.y > viewBounds_.min.y)
      offset.y = viewBounds_.min.y - lo.y;
  }
  return offset;
}

// Needs a content. An axis that does not scroll keeps its present coordinate, even if a converted
// move has a component along it.
void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  if (!horizontal) position.x = content->anchoredPosition.x;
  if (!vertical) position.y = content->anchoredPosition.y;
  content->anchoredPosition = position;
}

float ScrollRect::NormalizedPosition(int axis) const {
  UpdateBounds();
  float hidden = Get(contentBounds_.size(), axis) - Get(viewBounds_.size(), axis);
  float viewMin = Get(viewBounds_.min, axis), contentMin = Get(contentBounds_.min, axis);
  // Nothing is hidden, so there is no length to divide by; the answer is just one end or the
  // other.
  if (hidden <= 0) return viewMin > contentMin ? 1.f : 0.f;
  // With the view starting at 0 and 300 high, and content from -150 to 450, the hidden length is
  // 300 and the result is 150 / 300 = 0.5.
  return (viewMin - contentMin) / hidden;
}

// Inverts NormalizedPosition by finding where the content's lower edge must lie and moving it
// there. It works on an axis whose scrolling flag is off too, and values outside 0 to 1 are
// limited only in Clamped mode.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
  if (!content) return;
  if (movementType == MovementType::Clamped) value = Clamp01(value);
  UpdateBounds();
  float hidden = Get(contentBounds_.size(), axis) - Get(viewBounds_.size(), axis);
  float wantMin = Get(viewBounds_.min, axis) - value * hidden;
  Vec2 delta;
  At(delta, axis) = wantMin - Get(contentBounds_.min, axis);
  // A negligible move returns early, which also leaves the current velocity on that axis alone.
  if (std::fabs(Get(delta, axis)) <= 0.001f) return;
  Vec2 position = content->anchoredPosition + ViewToContentParent(delta);
  // Only the requested axis is written, so setting one leaves the other's position and velocity as
  // they were.
  At(content->anchoredPosition, axis) = Get(position, axis);
  At(velocity_, axis) = 0;
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
void ScrollRect::SetNormalizedPosition(Vec2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

// A press stops a running fling at once, before it is known whether a drag follows.
void ScrollRect::OnPointerDown(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!content) return;
  dragging_ = true;
  velocity_ = {};
  // From the press point, so the content follows the finger exactly, dead zone included.
  pointerStartLocal_ = ScreenToLocal(ViewRect().object(), data.pressPosition);
  // Paired with the pointer start: OnDrag measures the whole drag from these two, so rounding and
  // edge resistance do not build up from event to event.
  contentStartPosition_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !content) return;
  UpdateBounds();
  Vec2 pointerDelta = ScreenToLocal(ViewRect().object(), data.position) - pointerStartLocal_;
  if (!horizontal) pointerDelta.x = 0;
  if (!vertical) pointerDelta.y = 0;
  Vec2 current = content->anchoredPosition;
  // The wanted move from where the content is now, in view space.
  Vec2 move = pointerDelta - ContentParentToView(current - contentStartPosition_);
  Vec2 offset = CalculateOffset(move);
  // Adding the full offset puts the content exactly on the edge, which is all Clamped needs.
  // Elastic then gives part of it back: at 100 past the edge of a 200 view, the offset is -100 and
  // the content ends about 43 past it.
  move += offset;
  if (movementType == MovementType::Elastic) {
    Vec2 viewSize = viewBounds_.size();
    if (offset.x != 0) move.x -= RubberDelta(offset.x, viewSize.x);
    if (offset.y != 0) move.y -= RubberDelta(offset.y, viewSize.y);
  }
  SetContentAnchoredPosition(current + ViewToContentParent(move));
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  // Forgets the last position, so a move made while disabled is neither reported nor turned into
  // velocity after enabling again.
  havePrevious_ = false;
}

// True only when LateUpdate would have nothing to do: no drag, no velocity, no unreported move and
// no edge to return to. The bounds are computed last because the other tests are cheaper.
bool ScrollRect::WaitsForChange() const {
  if (!content) return true;
  if (dragging_ || !havePrevious_ || velocity_.x != 0 || velocity_.y != 0) return false;
  if (!(content->anchoredPosition == previousPosition_)) return false;
  UpdateBounds();
  Vec2 offset = CalculateOffset({});
  return offset.x == 0 && offset.y == 0;
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  float dt = time().unscaledDeltaTime();
  // Besides skipping stopped time, this guards the division by dt further down.
  if (dt <= 0) return;
  UpdateBounds();
  Vec2 offset = CalculateOffset({});
  // During a drag the pointer owns the position, so the spring and the fling stay out of it.
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vec2 position = content->anchoredPosition;
    Vec2 offsetInParent = ViewToContentParent(offset);
    for (int axis = 0; axis < 2; ++axis) {
      // Each axis decides for itself: outside an elastic edge the spring takes over from the
      // fling, starting with the fling's velocity, while the other axis may still coast.
      if (movementType == MovementType::Elastic && Get(offset, axis) != 0) {
        float speed = Get(velocity_, axis);
        float target = Get(position, axis) + Get(offsetInParent, axis);
        At(position, axis) = SmoothDamp(Get(position, axis), target, speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        // The spring's tail is invisible and slow: settle on the edge once within half a unit.
        if (speed == 0 && std::fabs(Get(position, axis) - target) < 0.5f) At(position, axis) = target;
        At(velocity_, axis) = speed;
      } else if (inertia) {
        // The power makes the decay independent of frame length: at a rate of 0.135, half a second
        // keeps about 0.367 of the velocity, and two such steps keep 0.135.
        float v = Get(velocity_, axis) * std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        At(velocity_, axis) = v;
        At(position, axis) += v * dt;
      } else {
        At(velocity_, axis) = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The cached bounds still describe the content before this step, so the proposed move is
      // passed as the delta.
      Vec2 back = CalculateOffset(ContentParentToView(position - content->anchoredPosition));
      position += ViewToContentParent(back);
      // Stopped by an edge: the fling is over on that axis.
      if (back.x != 0) velocity_.x = 0;
      if (back.y != 0) velocity_.y = 0;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && havePrevious_) {
    Vec2 fresh = (content->anchoredPosition - previousPosition_) / dt;
    // Blending smooths out uneven pointer events: a 1/60 s frame moves the velocity about a sixth
    // of the way to the fresh value, and frames of 0.1 s or longer replace it.
    velocity_ = Vec2::Lerp(velocity_, fresh, std::min(1.f, dt * 10));
  }
  if (!horizontal) velocity_.x = 0;
  if (!vertical) velocity_.y = 0;
  // The first pass after enabling has nothing to compare with, so it only records the position.
  if (havePrevious_ && !(content->anchoredPosition == previousPosition_)) onValueChanged.Emit(normalizedPosition());
  previousPosition_ = content->anchoredPosition;
  havePrevious_ = true;
}

}  // namespace Engine
