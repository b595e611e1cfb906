#pragma once
#include "engine/ui/LayoutGroup.h"

namespace Engine {

/// Children in cells of `cellSize`, filled from `startCorner` along `startAxis`. Without a
/// constraint, as many columns as fit the rect's width.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInput(Axis axis) override;
  void SetLayout(Axis axis) override;
};

}  // namespace Engine
