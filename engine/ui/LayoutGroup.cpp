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
  std::vector<Object*> old = std::move(children_);
  std::vector<LayoutSizes> oldSizes[2] = {std::move(sizes_[0]), std::move(sizes_[1])};
  children_.clear();
  childIndices_.clear();
  otherIndices_.clear();
  const Object& self = gameObject();
  for (size_t i = 0; i < self.childCount(); ++i) {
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
  // The children that were there before keep their measures (a change to one of them marks
  // it); a new one is measured. Both lists are in sibling order: walk them side by side.
  for (auto& s : sizes_) s.assign(children_.size(), LayoutSizes{});
  refresh_.assign(children_.size(), 1);
  bool kept = measured_ && oldSizes[0].size() == old.size() && oldSizes[1].size() == old.size();
  size_t j = 0;
  for (size_t i = 0; kept && i < children_.size(); ++i) {
    size_t k = j;
    while (k < old.size() && k < j + 8 && old[k] != children_[i]) ++k;
    if (k >= old.size() || old[k] != children_[i]) continue;
    sizes_[0][i] = oldSizes[0][k];
    sizes_[1][i] = oldSizes[1][k];
    refresh_[i] = 0;
    j = k + 1;
  }
  measured_ = kept;
}

LayoutSizes LayoutGroup::ChildLayoutSizes(size_t i, Axis axis) const {
  auto& cache = sizes_[static_cast<int>(axis)];
  if (i >= cache.size()) return LayoutUtility::GetSizes(*children_[i], axis);
  if (refresh_[i]) cache[i] = LayoutUtility::GetSizes(*children_[i], axis);
  return cache[i];
}

void LayoutGroup::RefreshAll(bool all) { std::fill(refresh_.begin(), refresh_.end(), all ? 1 : 0); }

int LayoutGroup::IndexOf(const Object* child) const {
  if (!child || child->parent() != &gameObject()) return -1;
  int sibling = child->siblingIndex();
  auto it = std::lower_bound(childIndices_.begin(), childIndices_.end(), sibling);
  return it != childIndices_.end() && *it == sibling ? static_cast<int>(it - childIndices_.begin()) : -1;
}

bool LayoutGroup::collectionCurrent() const {
  return collected_ && collectedVersion_ == gameObject().childrenVersion();
}

float LayoutGroup::AlignmentOnAxis(Axis axis) const {
  int a = static_cast<int>(childAlignment);
  return axis == Axis::Horizontal ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(Axis axis, float requiredSpace) const {
  bool x = axis == Axis::Horizontal;
  float required = requiredSpace + (x ? padding.left + padding.right : padding.top + padding.bottom);
  float available = x ? rect().rect().width : rect().rect().height;
  return (x ? padding.left : padding.top) + (available - required) * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size) {
  if (axis == Axis::Horizontal) {
    child.anchorMin.x = child.anchorMax.x = 0;
    child.sizeDelta.x = size;
    child.anchoredPosition.x = pos + size * child.pivot.x;
  } else {
    child.anchorMin.y = child.anchorMax.y = 1;
    child.sizeDelta.y = size;
    child.anchoredPosition.y = -pos - size * (1 - child.pivot.y);
  }
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float pos) {
  Vec2 size = child.size();
  SetChildAlongAxis(child, axis, pos, axis == Axis::Horizontal ? size.x : size.y);
}

void LayoutGroup::OnEnable() {
  runtime().ui().AddLayoutController(*this);
  LayoutRebuilder::MarkLayoutForRebuild(rect());
}

void LayoutGroup::OnDisable() {
  runtime().ui().RemoveLayoutController(*this);
  LayoutRebuilder::MarkLayoutForRebuild(rect());
}

}  // namespace Engine
