#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/input/PointerEvents.h"

namespace Engine {

class RectTransform;

/// Drags `content` inside `viewport` (its own rect when null), with clamping or elastic
/// edges and inertia on the virtual clock. The content is expected to be a direct child of
/// the viewport (pair it with a RectMask on the viewport to clip it).
class ScrollRect : public Component,
                   public PointerDownHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Elastic: seconds to spring back inside the bounds.
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the fling velocity kept after one second.
  float decelerationRate = 0.135f;
  /// The normalized position, whenever the content moved in a frame.
  Signal<Vec2> onValueChanged;

  /// 0 = content's left edge at the viewport's left, 1 = right edges aligned.
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);
  /// 0 = bottom edges aligned, 1 = top edges aligned.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vec2 value);

  /// Content velocity in the content parent's units per second.
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void LateUpdate() override;
  bool WaitsForChange() const override;
  void OnDisable() override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  RectTransform& ViewRect() const;
  // Viewport-space bounds of the view and of the content (grown to the view when smaller).
  void UpdateBounds() const;
  // How far the content, moved by `delta` (view space), must move back to be inside.
  Vec2 CalculateOffset(Vec2 delta) const;
  Vec2 ViewToContentParent(Vec2 v) const;
  Vec2 ContentParentToView(Vec2 v) const;
  void SetContentAnchoredPosition(Vec2 position);
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);

  mutable Bounds viewBounds_, contentBounds_;
  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStartLocal_;
  Vec2 contentStartPosition_;
  Vec2 previousPosition_;
  bool havePrevious_ = false;
};

}  // namespace Engine
