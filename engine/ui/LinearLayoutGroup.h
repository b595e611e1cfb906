#pragma once
#include "engine/ui/LayoutGroup.h"

namespace Engine {

/// Children in a row or a column. Along the main axis each child gets between its min and
/// preferred size as space allows, plus a share of the surplus by flexible size; across it,
/// the inner size clamped to its sizes. Controlled sizes are set; uncontrolled ones kept.
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = true;
  bool childControlHeight = true;
  /// Treats every child as flexible (at least 1) along that axis.
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  /// Last child first.
  bool reverseArrangement = false;

  void CalculateLayoutInput(Axis axis) override;
  void SetLayout(Axis axis) override;
  bool StacksAlong(Axis axis) const override { return vertical_ == (axis == Axis::Vertical); }
  bool FlagsResizedChildren() const override { return true; }

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  struct Input {
    float min = 0, preferred = 0, flexible = 0;
    bool operator==(const Input&) const = default;
  };
  // One axis as last computed, so that a long list grown at its end or changed in one child
  // is summed and placed again only from there, with the same arithmetic in the same order
  // as a pass over all of it. Totals run in sibling order; positions in placing order.
  struct Run {
    float combinedPadding = 0, spacing = 0;
    bool control = false, expand = false;
    // Children below `from` (and not flagged) have the inputs they were last placed with.
    size_t from = 0;
    std::vector<Input> inputs, totals;  // totals: after each child
    // Placement: what every child's place follows from, and where each starts along the axis.
    bool placed = false;
    float key[4] = {0, 0, 0, 0};
    std::vector<float> pos;
  };
  Input ChildInput(size_t index, Axis axis, bool control, bool forceExpand) const;
  void Place(size_t index, Axis axis, bool control, float pos, float size, float alignment);
  bool vertical_;
  Run runs_[2];
};

}  // namespace Engine
