#include "engine/ui/LayoutGroup.h"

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
