#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/LayoutUtility.h"

namespace Engine {

void LinearLayoutGroup::ChildSizes(size_t index, Axis axis, bool control, bool forceExpand, float& min,
                                   float& preferred, float& flexible) const {
  if (!control) {
    Vec2 s = children_[index]->rect().size();
    min = preferred = axis == Axis::Horizontal ? s.x : s.y;
    flexible = 0;
  } else {
    LayoutSizes sizes = ChildLayoutSizes(index, axis);
    min = sizes.min;
    preferred = sizes.preferred;
    flexible = sizes.flexible;
  }
  if (forceExpand) flexible = std::max(flexible, 1.f);
}

void LinearLayoutGroup::CalculateLayoutInput(Axis axis) {
  bool x = axis == Axis::Horizontal;
  float combinedPadding = x ? padding.left + padding.right : padding.top + padding.bottom;
  bool control = x ? childControlWidth : childControlHeight;
  bool expand = x ? childForceExpandWidth : childForceExpandHeight;
  bool across = vertical_ == x;  // the axis the children do not line up along
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    float min, preferred, flexible;
    ChildSizes(i, axis, control, expand, min, preferred, flexible);
    if (across) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  if (!across && !children_.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  SetLayoutInput(axis, totalMin, std::max(totalMin, totalPreferred), totalFlexible);
}

void LinearLayoutGroup::SetLayout(Axis axis) {
  bool x = axis == Axis::Horizontal;
  Rect own = rect().rect();
  float size = x ? own.width : own.height;
  bool control = x ? childControlWidth : childControlHeight;
  bool expand = x ? childForceExpandWidth : childForceExpandHeight;
  float alignment = AlignmentOnAxis(axis);
  bool across = vertical_ == x;
  float innerSize = size - (x ? padding.left + padding.right : padding.top + padding.bottom);

  // Gathered indices, in the order they are placed.
  std::vector<size_t> ordered(children_.size());
  for (size_t i = 0; i < ordered.size(); ++i) ordered[i] = reverseArrangement ? ordered.size() - 1 - i : i;

  if (across) {
    for (size_t i : ordered) {
      Object* child = children_[i];
      float min, preferred, flexible;
      ChildSizes(i, axis, control, expand, min, preferred, flexible);
      float required = std::clamp(innerSize, min, flexible > 0 ? std::max(min, size) : preferred);
      // GetStartOffset without asking for the own rect again (a walk up the parents) per child.
      float start = (x ? padding.left : padding.top) + (innerSize - required) * alignment;
      if (control) {
        SetChildAlongAxis(child->rect(), axis, start, required);
      } else {
        Vec2 s = child->rect().size();
        float offsetInCell = (required - (x ? s.x : s.y)) * alignment;
        SetChildAlongAxis(child->rect(), axis, start + offsetInCell);
      }
    }
    return;
  }

  LayoutSizes totals = GetLayoutSizes(axis);
  float pos = x ? padding.left : padding.top;
  float flexibleMultiplier = 0;
  float surplus = size - totals.preferred;
  if (surplus > 0) {
    if (totals.flexible == 0)
      pos = GetStartOffset(axis, totals.preferred - (x ? padding.left + padding.right : padding.top + padding.bottom));
    else
      flexibleMultiplier = surplus / totals.flexible;
  }
  float minMaxLerp = 0;
  if (totals.min != totals.preferred) minMaxLerp = Clamp01((size - totals.min) / (totals.preferred - totals.min));
  for (size_t i : ordered) {
    Object* child = children_[i];
    float min, preferred, flexible;
    ChildSizes(i, axis, control, expand, min, preferred, flexible);
    float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(child->rect(), axis, pos, childSize);
    } else {
      Vec2 s = child->rect().size();
      float offsetInCell = (childSize - (x ? s.x : s.y)) * alignment;
      SetChildAlongAxis(child->rect(), axis, pos + offsetInCell);
    }
    pos += childSize + spacing;
  }
}

}  // namespace Engine
