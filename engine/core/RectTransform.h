#pragma once
#include "engine/core/Math.h"

namespace Engine {

class Object;

/// Every object's placement, in the model of a UI rect transform: the rectangle is placed
/// between anchors on the parent's rectangle, offset by the anchored position of its pivot
/// and grown by sizeDelta. Canvas space is y-up with the canvas centre at the origin.
class RectTransform {
 public:
  explicit RectTransform(Object& owner) : owner_(owner) {}

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};
  Vec3 localScale = Vec3::One();
  /// Rotation about z, degrees, counter-clockwise.
  float localRotation = 0;
  float z = 0;

  /// The rectangle in local space (relative to the pivot): (-pivot * size, size).
  Rect rect() const;
  /// The same, and the local matrix, given the parent's rect (a walk down the tree knows it;
  /// asking each object again climbs to the root every time).
  Rect RectIn(const Rect& parentRect) const;
  Affine2 LocalMatrixIn(const Rect& parentRect) const;
  Vec2 size() const { return {rect().width, rect().height}; }
  /// Sets sizeDelta so that the resolved size becomes `size` (the usual case: equal anchors).
  void SetSize(Vec2 size);
  void SetWidth(float width) { SetSize({width, size().y}); }
  void SetHeight(float height) { SetSize({size().x, height}); }
  /// Anchors both corners to the parent's rectangle with zero offsets.
  void Stretch();

  /// Position of the pivot in the parent's local space.
  Vec2 localPosition() const;
  /// Local space to parent space.
  Affine2 LocalMatrix() const;
  /// Local space to canvas space (root objects' parent space is canvas space).
  Affine2 WorldMatrix() const;
  /// Pivot position in canvas space.
  Vec2 worldPosition() const { return WorldMatrix().Apply({0, 0}); }
  /// Moves the pivot to a canvas-space point, keeping anchors.
  void SetWorldPosition(Vec2 canvasPoint);
  /// Canvas-space bounds of the rectangle (axis-aligned, after rotation).
  Rect WorldRect() const;

  Object& object() const { return owner_; }

 private:
  Rect ParentRect() const;
  Vec2 LocalPositionIn(const Rect& parentRect) const;
  Object& owner_;
};

}  // namespace Engine
