#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

Rect ScreenBounds(const Affine2& m, Rect r) {
  Vec2 c[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}), m.Apply({r.xMax(), r.yMax()}),
               m.Apply({r.xMin(), r.yMax()})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (Vec2 v : c) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

namespace {

void WalkObject(Object& o, const Affine2& parentToScreen, const UiNode& parent, UiVisitor& visitor) {
  if (!o.activeInHierarchy()) return;
  UiNode node = parent;
  node.object = &o;
  node.toScreen = parentToScreen * o.rect().LocalMatrix();
  bool mask = false;
  for (auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* group = UiCast<CanvasGroup>(c.get())) {
      if (group->ignoreParentGroups) {
        node.alpha = group->alpha;
        node.interactable = group->interactable;
        node.blocksRaycasts = group->blocksRaycasts;
      } else {
        node.alpha *= group->alpha;
        node.interactable = node.interactable && group->interactable;
        node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
      }
    } else if (UiCast<RectMask>(c.get())) {
      mask = true;
    }
  }
  if (!visitor.Visit(node) || o.childCount() == 0) return;
  if (!mask) {
    for (size_t i = 0; i < o.childCount(); ++i) WalkObject(*o.child(i), node.toScreen, node, visitor);
    return;
  }
  Rect maskRect = ScreenBounds(node.toScreen, o.rect().rect());
  UiNode inside = node;
  inside.clip = Intersect(node.clip, maskRect);
  inside.masked = true;
  if (inside.clip.width <= 0 || inside.clip.height <= 0) return;
  visitor.PushClip(node, maskRect);
  for (size_t i = 0; i < o.childCount(); ++i) WalkObject(*o.child(i), node.toScreen, inside, visitor);
  visitor.PopClip(node);
}

}  // namespace

void WalkUi(Runtime& runtime, UiVisitor& visitor) {
  WalkUi(runtime, visitor, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void WalkUi(Runtime& runtime, UiVisitor& visitor, int minSortOrder, int maxSortOrder) {
  Affine2 canvasToScreen = CanvasToScreenMatrix(runtime);
  UiNode start;
  start.clip = {0, 0, runtime.referenceWidth(), runtime.referenceHeight()};
  for (Canvas* canvas : runtime.ui().CanvasesInDrawOrder()) {
    if (canvas->sortOrder < minSortOrder || canvas->sortOrder > maxSortOrder) continue;
    Object& o = canvas->gameObject();
    Affine2 base = o.parent() ? canvasToScreen * o.parent()->rect().WorldMatrix() : canvasToScreen;
    WalkObject(o, base, start, visitor);
  }
}

}  // namespace Engine
