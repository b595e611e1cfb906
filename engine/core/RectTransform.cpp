/*
 * Turns anchors, pivot, offsets and scale into rectangles and matrices on demand; no result is
 * stored, so a changed field or parent shows at the next query. Queries that take no parent
 * rectangle fetch it through the owner and hand it to the In variants, which do the arithmetic.
 * World queries multiply local matrices up to the root, while SetSize and SetWorldPosition solve
 * the same formulas backwards.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Object.h"

namespace Engine {

Rect RectTransform::ParentRect() const {
  Object* parent = owner_.parent();
  if (!parent) return {};
  return parent->rect().rect();
}

Rect RectTransform::rect() const {
  // With the anchors together the size is sizeDelta whatever the parent's: no climb up.
  if (anchorMin == anchorMax) {
    float w = 0.f + sizeDelta.x, h = 0.f + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
  }
  return RectIn(ParentRect());
}

Rect RectTransform::RectIn(const Rect& p) const {
  // Under a parent 400 wide, anchors 0 to 1 with sizeDelta.x -20 give 380, and pivot 0.5 then puts
  // the left edge at -190.
  float w = (anchorMax.x - anchorMin.x) * p.width + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

void RectTransform::SetSize(Vec2 s) {
  Rect p = ParentRect();
  sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * p.width, s.y - (anchorMax.y - anchorMin.y) * p.height};
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Vec2 RectTransform::localPosition() const { return LocalPositionIn(ParentRect()); }

Vec2 RectTransform::LocalPositionIn(const Rect& p) const {
  Vec2 aMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
  Vec2 aMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
  return Vec2{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y} + anchoredPosition;
}

Affine2 RectTransform::LocalMatrix() const { return LocalMatrixIn(ParentRect()); }

Affine2 RectTransform::LocalMatrixIn(const Rect& parentRect) const {
  return Affine2::Trs(LocalPositionIn(parentRect), localRotation, {localScale.x, localScale.y});
}

Affine2 RectTransform::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // Each ancestor goes on the left, so a point passes through this object's own transform first
  // and the root's last.
  for (Object* p = owner_.parent(); p; p = p->parent()) m = p->rect().LocalMatrix() * m;
  return m;
}

void RectTransform::SetWorldPosition(Vec2 canvasPoint) {
  Affine2 parentWorld;
  if (Object* p = owner_.parent()) parentWorld = p->rect().WorldMatrix();
  Vec2 local = parentWorld.Inverse().Apply(canvasPoint);
  // localPosition already includes the current offset, so only the difference is added: target 50,
  // now at 30 with offset 10, gives offset 30.
  anchoredPosition += local - localPosition();
}

Rect RectTransform::WorldRect() const {
  Affine2 m = WorldMatrix();
  Rect r = rect();
  Vec2 c[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}), m.Apply({r.xMax(), r.yMax()}),
               m.Apply({r.xMin(), r.yMax()})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& v : c) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace Engine
