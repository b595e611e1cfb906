/*
 * Measures and places children in a grid of equal cells. CalculateLayoutInput reports the room the
 * grid asks for on one axis, and SetLayout turns each child's index into a column and a row. Both
 * take their counts from the constraint; without a fixed count the rows follow from the rect's
 * current width, so that width must be settled before the vertical size is measured.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Object.h"

namespace Engine {

namespace {
// Rounds up for a count of zero or more: 7 children in 3 columns need 3 rows.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(Axis axis) {
  int count = static_cast<int>(children_.size());
  if (axis == Axis::Horizontal) {
    int minColumns = 1, preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
      minColumns = preferredColumns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
      minColumns = preferredColumns = CeilDiv(count, std::max(1, constraintCount));
    } else {
      // Without a fixed count the preferred width aims at a roughly square grid: 10 children give
      // 4 columns, while the minimum stays at one.
      preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    float pad = padding.left + padding.right;
    // One spacing comes off because n columns have n - 1 gaps: 3 columns of 100 with spacing 10
    // take 320 plus padding.
    float min = pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x;
    float preferred = pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x;
    // With no children the preferred column count can be 0; the max keeps preferred from falling
    // below min.
    SetLayoutInput(axis, min, std::max(min, preferred), -1);
    return;
  }
  int rows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    rows = CeilDiv(count, std::max(1, constraintCount));
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
  } else {
    float width = rect().rect().width;
    int columns = std::max(1, static_cast<int>(std::floor((width - padding.left - padding.right + spacing.x + 0.001f) /
                                                         (cellSize.x + spacing.x))));
    rows = CeilDiv(count, columns);
  }
  float size = padding.top + padding.bottom + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
  SetLayoutInput(axis, size, size, -1);
}

void GridLayoutGroup::SetLayout(Axis axis) {
  // Positions need both the width and the height: everything happens on the vertical pass.
  if (axis == Axis::Horizontal) return;
  int count = static_cast<int>(children_.size());
  // An empty grid has to leave here, since the clamps below need count to be at least their lower
  // bound of 1.
  if (count == 0) return;
  Rect own = rect().rect();
  int cellsX = 1, cellsY = 1;
  auto fit = [](float space, float cell, float gap) {
    // The added gap makes up for the last cell having none: 320 of space, cells of 100 and gaps of
    // 10 give 330 / 110 = 3. The small extra keeps float rounding from losing a cell that just
    // fits.
    return cell + gap <= 0 ? INT_MAX : std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
  };
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = std::max(1, constraintCount);
    cellsY = CeilDiv(count, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = std::max(1, constraintCount);
    cellsX = CeilDiv(count, cellsY);
  } else {
    cellsX = fit(own.width - padding.left - padding.right, cellSize.x, spacing.x);
    cellsY = fit(own.height - padding.top - padding.bottom, cellSize.y, spacing.y);
  }
  // Relies on the numeric order of the corner enum: the remainder mirrors columns, the quotient
  // mirrors rows.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == StartAxis::Horizontal) {
    perMainAxis = cellsX;
    // Counts the cells in use, not those that would fit, so the block is aligned by its real size:
    // 2 children with room for 5 columns give 2 by 1.
    actualX = std::clamp(cellsX, 1, count);
    actualY = std::clamp(cellsY, 1, CeilDiv(count, perMainAxis));
  } else {
    perMainAxis = cellsY;
    actualY = std::clamp(cellsY, 1, count);
    actualX = std::clamp(cellsX, 1, CeilDiv(count, perMainAxis));
  }
  float requiredX = static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x;
  float requiredY = static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y;
  float startX = GetStartOffset(Axis::Horizontal, requiredX);
  float startY = GetStartOffset(Axis::Vertical, requiredY);
  for (int i = 0; i < count; ++i) {
    int px, py;
    if (startAxis == StartAxis::Horizontal) {
      // Fills one row before the next: with 3 per row, index 4 lands in column 1 of row 1.
      px = i % perMainAxis;
      py = i / perMainAxis;
    } else {
      px = i / perMainAxis;
      py = i % perMainAxis;
    }
    // Mirrors within the used block, so with 3 columns the first child goes to column 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    RectTransform& child = children_[static_cast<size_t>(i)]->rect();
    SetChildAlongAxis(child, Axis::Horizontal, startX + (cellSize.x + spacing.x) * static_cast<float>(px), cellSize.x);
    SetChildAlongAxis(child, Axis::Vertical, startY + (cellSize.y + spacing.y) * static_cast<float>(py), cellSize.y);
  }
}

}  // namespace Engine
