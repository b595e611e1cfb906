/*
 * Lines children up along one axis and fits each to the group across the other. For each axis
 * CalculateLayoutInput runs first: it stores each child's input and the running totals in a Run,
 * and SetLayout turns them into positions and sizes. The Run outlives the pass, and its `from`
 * marks the first child whose stored results no longer hold, so appending to a long list sums and
 * places only the end of it. Place flags children whose size changed, so that their own layout
 * follows.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/LayoutUtility.h"

namespace Engine {

LinearLayoutGroup::Input LinearLayoutGroup::ChildInput(size_t index, Axis axis, bool control,
                                                       bool forceExpand) const {
  Input in;
  if (!control) {
    // A child whose size is not controlled counts with its present size, as both min and
    // preferred.
    Vec2 s = children_[index]->rect().size();
    in.min = in.preferred = axis == Axis::Horizontal ? s.x : s.y;
  } else {
    LayoutSizes sizes = ChildLayoutSizes(index, axis);
    in = {sizes.min, sizes.preferred, sizes.flexible};
  }
  if (forceExpand) in.flexible = std::max(in.flexible, 1.f);
  return in;
}

void LinearLayoutGroup::CalculateLayoutInput(Axis axis) {
  bool x = axis == Axis::Horizontal;
  float combinedPadding = x ? padding.left + padding.right : padding.top + padding.bottom;
  bool control = x ? childControlWidth : childControlHeight;
  bool expand = x ? childForceExpandWidth : childForceExpandHeight;
  bool across = vertical_ == x;  // the axis the children do not line up along
  Run& run = runs_[x ? 0 : 1];
  size_t n = children_.size();
  // Sizes read off the children's rects change unannounced: those are summed whole.
  size_t from = 0;
  if (control && run.control && run.expand == expand && !allRefreshed()) {
    // Starts at the first child that may have moved, then drops to the lowest flagged child whose
    // input really differs. A flagged child with the same input lowers nothing.
    from = std::min({keptChildren(), run.inputs.size(), n});
    for (size_t i : refreshedChildren())
      if (i < from && !(ChildInput(i, axis, control, expand) == run.inputs[i])) from = i;
  }
  // The sums start from the padding: another padding sums all again, without moving anyone.
  size_t sumFrom = run.combinedPadding == combinedPadding ? from : 0;
  // Spacing shifts the children after the first and is in the running totals, so both start over.
  if (run.spacing != spacing) from = sumFrom = 0;
  run.combinedPadding = combinedPadding;
  run.spacing = spacing;
  run.control = control;
  run.expand = expand;
  // Takes the minimum because several sums may run before SetLayout places the children and resets
  // it.
  run.from = std::min(run.from, from);
  run.inputs.resize(n);
  run.totals.resize(n);
  const Input start{combinedPadding, combinedPadding, 0};
  for (size_t i = sumFrom; i < n; ++i) {
    Input in = ChildInput(i, axis, control, expand);
    run.inputs[i] = in;
    // Continues from the total up to the previous child, which is why a late start still gives the
    // full sum.
    Input t = i == 0 ? start : run.totals[i - 1];
    if (across) {
      // Across the line the largest child decides, padding included.
      t.min = std::max(in.min + combinedPadding, t.min);
      t.preferred = std::max(in.preferred + combinedPadding, t.preferred);
      t.flexible = std::max(in.flexible, t.flexible);
    } else {
      t.min += in.min + spacing;
      t.preferred += in.preferred + spacing;
      t.flexible += in.flexible;
    }
    run.totals[i] = t;
  }
  Input total = n == 0 ? start : run.totals[n - 1];
  if (!across && n > 0) {
    // Each child added a spacing after itself, one too many. Padding 20, spacing 5 and children of
    // 30 and 40 run 20, 55, 100 and end at 95.
    total.min -= spacing;
    total.preferred -= spacing;
  }
  SetLayoutInput(axis, total.min, std::max(total.min, total.preferred), total.flexible);
}

void LinearLayoutGroup::Place(size_t index, Axis axis, bool control, float pos, float size, float alignment) {
  RectTransform& child = children_[index]->rect();
  Vec2 anchorMin = child.anchorMin, anchorMax = child.anchorMax, sizeDelta = child.sizeDelta;
  if (control) {
    SetChildAlongAxis(child, axis, pos, size);
  } else {
    Vec2 s = child.size();
    // Centres or shifts the child in its cell without resizing it: 40 wide in a cell of 100 at
    // alignment 0.5 starts 30 in.
    float offsetInCell = (size - (axis == Axis::Horizontal ? s.x : s.y)) * alignment;
    SetChildAlongAxis(child, axis, pos + offsetInCell);
  }
  // A child given another size lays out its own children again.
  if (!(anchorMin == child.anchorMin && anchorMax == child.anchorMax && sizeDelta == child.sizeDelta)) Refresh(index);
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
  Run& run = runs_[x ? 0 : 1];
  size_t n = children_.size();
  if (run.inputs.size() != n) {
    // Not summed since the children changed: nothing of the last pass holds.
    run.inputs.resize(n);
    for (size_t i = 0; i < n; ++i) run.inputs[i] = ChildInput(i, axis, control, expand);
    run.from = 0;
  }
  // Tells whether the values that place the children equal those of the last pass, and stores them
  // for the next one.
  auto placed = [&](const float (&key)[4]) {
    bool same = run.placed && std::equal(key, key + 4, run.key);
    std::copy(key, key + 4, run.key);
    run.placed = true;
    return same;
  };

  if (across) {
    float padStart = x ? padding.left : padding.top;
    auto placeAcross = [&](size_t i) {
      const Input& in = run.inputs[i];
      // With 80 inside the padding, a child of min 20 and preferred 50 gets 50, or 80 when
      // flexible; a min of 100 wins and overflows. The upper bound never falls below min, as
      // std::clamp requires.
      float required =
          std::clamp(innerSize, in.min, in.flexible > 0 ? std::max(in.min, size) : in.preferred);
      // GetStartOffset without asking for the own rect again (a walk up the parents) per child.
      float start = padStart + (innerSize - required) * alignment;
      Place(i, axis, control, start, required, alignment);
    };
    // Each child's place across depends on itself and the group's inner size only.
    if (placed({size, innerSize, padStart, alignment})) {
      // Place may add to this list while it is walked, so the count is taken beforehand and
      // entries are read by index. Children added on the way have just been placed.
      for (size_t k = 0, count = refreshedChildren().size(); k < count; ++k) placeAcross(refreshedChildren()[k]);
      for (size_t i = std::min(run.from, n); i < n; ++i) placeAcross(i);
    } else {
      for (size_t i = 0; i < n; ++i) placeAcross(i);
    }
    run.from = n;
    return;
  }

  LayoutSizes totals = GetLayoutSizes(axis);
  float pos = x ? padding.left : padding.top;
  float flexibleMultiplier = 0;
  // The totals include padding, so they compare with the full size. Extra room goes to flexible
  // children by share: 100 spare over flexible 1 and 3 adds 25 and 75. With no flexible child it
  // only shifts the row by the alignment.
  float surplus = size - totals.preferred;
  if (surplus > 0) {
    if (totals.flexible == 0)
      pos = GetStartOffset(axis, totals.preferred - (x ? padding.left + padding.right : padding.top + padding.bottom));
    else
      flexibleMultiplier = surplus / totals.flexible;
  }
  float minMaxLerp = 0;
  // Short of room, each child gives up the same fraction between preferred and min: at size 150
  // with totals 100 and 200, each sits halfway. Equal totals would divide by zero and need no
  // blend.
  if (totals.min != totals.preferred) minMaxLerp = Clamp01((size - totals.min) / (totals.preferred - totals.min));
  auto childSize = [&](size_t i) {
    const Input& in = run.inputs[i];
    return in.min + (in.preferred - in.min) * minMaxLerp + in.flexible * flexibleMultiplier;
  };
  // Children before the first changed one keep their places when what places them is the same
  // (last child first, a new child moves all of them).
  size_t first = 0;
  // `placed` is called first so that its key is stored even when the other conditions fail.
  // Spacing is not in the key because changing it already sets `run.from` to 0.
  if (placed({pos, minMaxLerp, flexibleMultiplier, reverseArrangement ? 1.f : 0.f}) && !reverseArrangement &&
      run.pos.size() > std::min(run.from, n)) {
    first = std::min(run.from, n);
    for (size_t k = 0, count = refreshedChildren().size(); k < count; ++k) {
      size_t i = refreshedChildren()[k];
      // A flagged child before `first` has the input it had, so its saved position still holds.
      if (i < first) Place(i, axis, control, run.pos[i], childSize(i), alignment);
    }
    pos = run.pos[first];
  }
  // The extra entry is where the next child would start: 30 and 40 from 10 with spacing 5 give 10,
  // 45, 90, and an appended child begins at 90.
  run.pos.resize(n + 1);
  for (size_t k = first; k < n; ++k) {
    // Positions are stored in placing order, not by child, so a reversed list cannot reuse them
    // and is placed whole.
    size_t i = reverseArrangement ? n - 1 - k : k;
    float s = childSize(i);
    run.pos[k] = pos;
    Place(i, axis, control, pos, s, alignment);
    pos += s + spacing;
  }
  run.pos[n] = pos;
  run.from = n;
}

}  // namespace Engine
