#pragma once
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class RectTransform;

/// A value between minValue and maxValue set by pressing and dragging along the track (the
/// handle's parent rect, else the fill's parent, else the slider's own rect). The fill rect's
/// anchors and the handle's anchor follow the value.
class Slider : public Selectable, public BeginDragHandler, public DragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  /// False: the pointer does not move it (a progress bar).
  bool draggable = true;
  Signal<float> onValueChanged;

  float value() const { return value_; }
  /// Clamped (and rounded for whole numbers); notifies when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEnable() override;
  void Start() override;

 private:
  float Sanitize(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  int AxisIndex() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  RectTransform& TrackRect() const;
  void SetFromPointer(Vec2 screen);

  float value_ = 0;
  float grabOffset_ = 0;  // pointer offset from the handle centre along the axis, at the press
};

}  // namespace Engine
