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

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  void ChildSizes(size_t index, Axis axis, bool control, bool forceExpand, float& min, float& preferred,
                  float& flexible) const;
  bool vertical_;
};

}  // namespace Engine
