#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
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

void WalkObject(Object& o, const Affine2& parentToScreen, const UiNode& parent, UiVisitor& visitor);

// Below this many children a list is walked child by child.
constexpr size_t CullFrom = 32;

// A long column of a layout group under a mask, placed by its last rebuild: only the children
// near the clip are walked (found by bisection, as the column is in order down the screen),
// with the ones the group leaves alone, in sibling order. False when the column cannot be
// culled safely (not current, turned, too short), to walk it all.
bool WalkColumn(Object& o, const UiNode& node, const UiNode& inside, UiVisitor& visitor) {
  if (!inside.masked || o.childCount() < CullFrom) return false;
  const Affine2& m = node.toScreen;
  if (std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f) return false;
  LayoutGroup* group = nullptr;
  for (auto& c : o.components())
    if (auto* g = UiCast<LayoutGroup>(c.get()); g && g->isActiveAndEnabled()) group = g;
  if (!group || !group->StacksAlong(Axis::Vertical) || !group->collectionCurrent()) return false;
  const std::vector<int>& laid = group->layoutChildIndices();
  if (laid.empty()) return false;
  auto bounds = [&](size_t k) {
    const RectTransform& child = o.child(static_cast<size_t>(laid[k]))->rect();
    return ScreenBounds(m * child.LocalMatrixIn(node.rect), child.RectIn(node.rect));
  };
  // Children reaching a little past their rect, or moving in, are still walked.
  float margin = std::max(inside.clip.height, 200.f);
  float top = inside.clip.yMin() - margin, bottom = inside.clip.yMax() + margin;
  bool down = bounds(0).yMin() <= bounds(laid.size() - 1).yMin();
  // Position k in walking order is laid[k] or laid[n-1-k]: going down the screen either way.
  size_t n = laid.size();
  auto at = [&](size_t k) { return down ? k : n - 1 - k; };
  size_t lo = 0, hi = n;  // first one not wholly above the band
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (bounds(at(mid)).yMax() < top) lo = mid + 1; else hi = mid;
  }
  size_t first = lo;
  hi = n;  // first one wholly below the band
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (bounds(at(mid)).yMin() <= bottom) lo = mid + 1; else hi = mid;
  }
  size_t end = lo;
  int from = 0, to = -1;  // sibling indices of the band's children, inclusive
  if (first < end) {
    int a = laid[at(first)], b = laid[at(end - 1)];
    from = std::min(a, b);
    to = std::max(a, b);
  }
  const std::vector<int>& others = group->otherChildIndices();
  size_t next = 0;
  auto walkOthersBefore = [&](int limit) {
    for (; next < others.size() && others[next] < limit; ++next)
      WalkObject(*o.child(static_cast<size_t>(others[next])), node.toScreen, inside, visitor);
  };
  if (from <= to) {
    walkOthersBefore(from);
    for (int i = from; i <= to; ++i) WalkObject(*o.child(static_cast<size_t>(i)), node.toScreen, inside, visitor);
    while (next < others.size() && others[next] <= to) ++next;
  }
  walkOthersBefore(std::numeric_limits<int>::max());
  return true;
}

void WalkObject(Object& o, const Affine2& parentToScreen, const UiNode& parent, UiVisitor& visitor) {
  if (!o.activeInHierarchy()) return;
  UiNode node = parent;
  node.object = &o;
  // The parent's rect is known here: each object's is found without climbing to the root.
  node.toScreen = parentToScreen * o.rect().LocalMatrixIn(parent.rect);
  node.rect = o.rect().RectIn(parent.rect);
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
    if (WalkColumn(o, node, node, visitor)) return;
    for (size_t i = 0; i < o.childCount(); ++i) WalkObject(*o.child(i), node.toScreen, node, visitor);
    return;
  }
  Rect maskRect = ScreenBounds(node.toScreen, node.rect);
  UiNode inside = node;
  inside.clip = Intersect(node.clip, maskRect);
  inside.masked = true;
  if (inside.clip.width <= 0 || inside.clip.height <= 0) return;
  visitor.PushClip(node, maskRect);
  if (!WalkColumn(o, node, inside, visitor))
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
    start.rect = o.parent() ? o.parent()->rect().rect() : Rect{};
    WalkObject(o, base, start, visitor);
  }
}

}  // namespace Engine
