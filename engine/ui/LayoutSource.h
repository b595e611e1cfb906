#pragma once

namespace Engine {

/// Layout axes: sizes and positions are worked out along x (0), then along y (1).
enum class Axis { Horizontal = 0, Vertical = 1 };

/// A component's say in its object's layout size along one axis; a negative value has no say.
struct LayoutSizes {
  float min = -1, preferred = -1, flexible = -1;
};

/// Components that report layout sizes: labels, images, layout groups, layout elements.
class LayoutSource {
 public:
  virtual ~LayoutSource() = default;
  virtual LayoutSizes GetLayoutSizes(Axis axis) const = 0;
  /// Where several sources of one object have a say, the highest priority wins; among
  /// equals, the largest value.
  virtual int layoutPriority() const { return 0; }
};

/// Components that set rect sizes and positions: layout groups (their children) and
/// content size fitters (their own rect). Called top-down, x then y.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void SetLayout(Axis axis) = 0;
};

}  // namespace Engine
