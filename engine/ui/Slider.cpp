/*
 * Keeps a number within a range and mirrors it in the anchors of the fill and handle. Pointer
 * input is turned into a fraction of the track, then into a value, and passes through the same Set
 * as calls from code, so limits, visuals and notification are handled in one place.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/UiQuery.h"

namespace Engine {

float Slider::Sanitize(float v) const {
  // Sorting the bounds lets minValue exceed maxValue; std::clamp requires them in order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Sanitize(v);
  // Compared after limiting, so asking for 5 on a 0 to 1 slider already at 1 sends no signal.
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Emit(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float normalized) { SetValue(minValue + (maxValue - minValue) * Clamp01(normalized)); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings the stored value within limits that may have been set before enabling, without
  // notifying.
  Set(value_, false);
}

// Fill and handle may be set after the slider was enabled, while the scene is built.
void Slider::Start() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int axis = AxisIndex();
  auto set = [axis](Vec2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
  if (fillRect) {
    // A reversed fill grows from the far end: at 0.25 its anchors run from 0.75 to 1.
    if (Reversed()) {
      set(fillRect->anchorMin, 1 - n);
      set(fillRect->anchorMax, 1);
    } else {
      set(fillRect->anchorMin, 0);
      set(fillRect->anchorMax, n);
    }
  }
  if (handleRect) {
    float at = Reversed() ? 1 - n : n;
    set(handleRect->anchorMin, at);
    set(handleRect->anchorMax, at);
  }
}

RectTransform& Slider::TrackRect() const {
  if (handleRect && handleRect->object().parent()) return handleRect->object().parent()->rect();
  if (fillRect && fillRect->object().parent()) return fillRect->object().parent()->rect();
  return rect();
}

void Slider::SetFromPointer(Vec2 screen) {
  RectTransform& track = TrackRect();
  Rect r = track.rect();
  int axis = AxisIndex();
  Vec2 local = ScreenToLocal(track.object(), screen);
  float along = (axis == 0 ? local.x : local.y) - grabOffset_;
  float length = axis == 0 ? r.width : r.height;
  if (length <= 0) return;
  // On a track starting at -100 and 200 long, a pointer at 50 gives 150 / 200 = 0.75.
  float n = (along - (axis == 0 ? r.x : r.y)) / length;
  SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  // Runs before the draggable test, so a slider that cannot be dragged still registers the press.
  Selectable::OnPointerDown(data);
  if (!draggable || !IsInteractable()) return;
  // Pressing the handle grabs it where it is; pressing the track jumps there.
  grabOffset_ = 0;
  bool onHandle = false;
  if (handleRect) {
    Vec2 local = ScreenToLocal(handleRect->object(), data.position);
    if (handleRect->rect().Contains(local)) {
      onHandle = true;
      Vec2 inTrack = ScreenToLocal(TrackRect().object(), data.position);
      Vec2 centre = ScreenToLocal(TrackRect().object(), ScreenCenter(handleRect->object()));
      // Pressing 4 units right of the centre stores 4, which SetFromPointer subtracts on each
      // drag, so the handle does not jump to the pointer.
      grabOffset_ = AxisIndex() == 0 ? inTrack.x - centre.x : inTrack.y - centre.y;
    }
  }
  if (!onHandle) SetFromPointer(data.position);
  data.useDragThreshold = false;
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data) {
  if (!draggable || !IsInteractable()) return;
  SetFromPointer(data.position);
}

}  // namespace Engine
