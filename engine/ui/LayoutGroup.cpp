/*
 * Gathers the children a layout group arranges, remembers their measured sizes between rebuilds,
 * and offers derived groups the arithmetic for aligning and placing them. CollectChildren has to
 * run before sizes are summed or children placed, as the index lists, flags and size caches are
 * resized there to match the gathered children. Flags say which children to measure again, so a
 * small change in a long list costs little.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

LayoutSizes LayoutGroup::GetLayoutSizes(Axis axis) const { return totals_[static_cast<int>(axis)]; }

void LayoutGroup::SetLayoutInput(Axis axis, float min, float preferred, float flexible) {
  totals_[static_cast<int>(axis)] = {min, preferred, flexible};
}

void LayoutGroup::CollectChildren() {
  const Object& self = gameObject();
  // Children below `unchanged` are as they were gathered (a chat only appends): their entries
  // stay and only the rest of the list is gathered again.
  size_t unchanged = collected_ ? self.childrenUnchangedBelow(collectedVersion_) : 0;
  // The index lists ascend, so this counts the gathered children whose sibling index is below
  // `unchanged`.
  size_t keep = static_cast<size_t>(std::lower_bound(childIndices_.begin(), childIndices_.end(), unchanged) -
                                    childIndices_.begin());
  size_t keepOthers = static_cast<size_t>(
      std::lower_bound(otherIndices_.begin(), otherIndices_.end(), unchanged) - otherIndices_.begin());
  // Old measures are reused only if a rebuild has completed them and both axes cover the gathered
  // children.
  bool kept = measured_ && sizes_[0].size() == children_.size() && sizes_[1].size() == children_.size();
  // Old pointers are only compared further down, never followed, since those children may be gone
  // by now.
  std::vector<Object*> old(children_.begin() + static_cast<std::ptrdiff_t>(keep), children_.end());
  std::vector<LayoutSizes> oldSizes[2];
  for (int a = 0; a < 2 && kept; ++a)
    oldSizes[a].assign(sizes_[a].begin() + static_cast<std::ptrdiff_t>(keep), sizes_[a].end());
  // Has to come before the lists shrink: it clears flags by the old indices.
  RefreshAll(false);
  children_.resize(keep);
  childIndices_.resize(keep);
  otherIndices_.resize(keepOthers);
  for (size_t i = unchanged; i < self.childCount(); ++i) {
    Object* c = self.child(i);
    if (!c->activeInHierarchy() || c->pendingDestroy()) continue;
    if (LayoutUtility::IgnoresLayout(*c)) {
      otherIndices_.push_back(static_cast<int>(i));
      continue;
    }
    children_.push_back(c);
    childIndices_.push_back(static_cast<int>(i));
  }
  collectedVersion_ = self.childrenVersion();
  collected_ = true;
  size_t n = children_.size();
  for (auto& s : sizes_) s.resize(n);
  refresh_.resize(n);
  // Moves past the regathered children that are still at their old index; the first difference is
  // where derived groups start summing again.
  kept_ = keep;
  while (kept_ < n && kept_ - keep < old.size() && old[kept_ - keep] == children_[kept_]) ++kept_;
  if (!kept) {
    RefreshAll(true);
    kept_ = 0;
    measured_ = false;
    return;
  }
  // The children that were there before keep their measures (a change to one of them marks
  // it); a new one is measured. Both lists are in sibling order: walk them side by side.
  size_t j = 0;
  for (size_t i = keep; i < n; ++i) {
    // Looks a few entries ahead to step over removed children: from A B C to A C, C is found one
    // past B and keeps its measure. After more than eight removed in a row the rest count as new,
    // which only costs measuring them again.
    size_t k = j;
    while (k < old.size() && k < j + 8 && old[k] != children_[i]) ++k;
    if (k >= old.size() || old[k] != children_[i]) {
      sizes_[0][i] = sizes_[1][i] = LayoutSizes{};
      Refresh(i);
      continue;
    }
    sizes_[0][i] = oldSizes[0][k];
    sizes_[1][i] = oldSizes[1][k];
    j = k + 1;
  }
}

LayoutSizes LayoutGroup::ChildLayoutSizes(size_t i, Axis axis) const {
  auto& cache = sizes_[static_cast<int>(axis)];
  if (i >= cache.size()) return LayoutUtility::GetSizes(*children_[i], axis);
  // The flag stays set here, so a flagged child is measured on each call until RefreshAll clears
  // it.
  if (refresh_[i]) cache[i] = LayoutUtility::GetSizes(*children_[i], axis);
  return cache[i];
}

void LayoutGroup::RefreshAll(bool all) {
  if (all || all_) {
    std::fill(refresh_.begin(), refresh_.end(), all ? 1 : 0);
  } else {
    // Clears just the listed flags, so the cost follows the number of flagged children and not the
    // length of the list.
    for (size_t i : refreshed_) refresh_[i] = 0;
  }
  refreshed_.clear();
  all_ = all;
  kept_ = all ? 0 : children_.size();
}

int LayoutGroup::IndexOf(const Object* child) const {
  if (!child || child->parent() != &gameObject()) return -1;
  int sibling = child->siblingIndex();
  // Turns a sibling index into a gathered one: with indices 0, 2, 5, sibling 2 gives 1 and sibling
  // 3 gives -1. The answer holds only while the collection is current.
  auto it = std::lower_bound(childIndices_.begin(), childIndices_.end(), sibling);
  return it != childIndices_.end() && *it == sibling ? static_cast<int>(it - childIndices_.begin()) : -1;
}

bool LayoutGroup::collectionCurrent() const {
  return collected_ && collectedVersion_ == gameObject().childrenVersion();
}

float LayoutGroup::AlignmentOnAxis(Axis axis) const {
  // Reads the anchor as row * 3 + column: value 5 is column 2, row 1, so 1 across and 0.5 down.
  int a = static_cast<int>(childAlignment);
  return axis == Axis::Horizontal ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(Axis axis, float requiredSpace) const {
  bool x = axis == Axis::Horizontal;
  // In a rect 200 wide with padding 10 left and 20 right, centred content of 100 leaves 70 free
  // and starts at 10 + 35 = 45.
  float required = requiredSpace + (x ? padding.left + padding.right : padding.top + padding.bottom);
  float available = x ? rect().rect().width : rect().rect().height;
  return (x ? padding.left : padding.top) + (available - required) * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size) {
  if (axis == Axis::Horizontal) {
    child.anchorMin.x = child.anchorMax.x = 0;
    child.sizeDelta.x = size;
    // The position is that of the pivot: pos 10, size 50 and pivot 0.5 give 35. Down the y axis
    // the same numbers give -35, as local y points up.
    child.anchoredPosition.x = pos + size * child.pivot.x;
  } else {
    child.anchorMin.y = child.anchorMax.y = 1;
    child.sizeDelta.y = size;
    child.anchoredPosition.y = -pos - size * (1 - child.pivot.y);
  }
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float pos) {
  // Read before the anchors are moved together, so that a stretched child keeps the size it has
  // now.
  Vec2 size = child.size();
  SetChildAlongAxis(child, axis, pos, axis == Axis::Horizontal ? size.x : size.y);
}

void LayoutGroup::OnEnable() {
  // What changed under it while it was off is not known: gather all of it again.
  collected_ = false;
  runtime().ui().AddLayoutController(*this);
  LayoutRebuilder::MarkLayoutForRebuild(rect());
}

void LayoutGroup::OnDisable() {
  runtime().ui().RemoveLayoutController(*this);
  LayoutRebuilder::MarkLayoutForRebuild(rect());
}

}  // namespace Engine
