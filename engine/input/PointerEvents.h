#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {

/// One pointer's press as the input system routes it: positions in screen space (canvas
/// reference units, top-left origin, y down).
struct PointerEventData {
  int pointerId = 0;
  Vec2 position;
  /// Movement since the previous sample of this pointer.
  Vec2 delta;
  Vec2 pressPosition;
  /// The raycast-target graphic's object hit at the press.
  Ref<Object> hitObject;
  /// The object that took the press (nearest down handler, else nearest click handler).
  Ref<Object> pressObject;
  /// The nearest drag handler above the hit object; gets BeginDrag/Drag/EndDrag.
  Ref<Object> dragObject;
  bool dragging = false;
  /// Cleared once the pointer moved past the dead zone: no click on release.
  bool eligibleForClick = false;
  /// A down handler may clear this to receive drags from the first movement on (sliders).
  bool useDragThreshold = true;
};

/// Handler interfaces, implemented by components. Events go to the nearest
/// ancestor-or-self of the hit object with an active, enabled component implementing them.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};

/// Press and release on the same object without moving past the dead zone.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};

class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};

/// The object found for drags: BeginDrag and EndDrag go to it too when it implements them.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace Engine
