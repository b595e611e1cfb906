#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/LayoutSource.h"
#include "engine/ui/text/TextLayout.h"

namespace Engine {

class Object;
class RectTransform;

/// Insets of a layout group's rect, in canvas units.
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

/// Base of layout groups: sizes and places its active children (those not ignoring layout)
/// inside its rect less padding. Children are anchored to the group's top-left corner.
/// Reports the children's combined sizes as its own layout sizes.
class LayoutGroup : public Component, public LayoutSource, public LayoutController {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  /// Bottom-up step, after CollectChildren and the children's own inputs: sums their sizes.
  virtual void CalculateLayoutInput(Axis axis) = 0;
  LayoutSizes GetLayoutSizes(Axis axis) const override;
  /// Gathers the children to lay out: active ones that do not ignore layout.
  void CollectChildren();
  const std::vector<Object*>& layoutChildren() const { return children_; }
  /// Whether the children gathered last are still the object's children as they are now.
  bool collectionCurrent() const;
  /// Sibling indices of the gathered children, and of the active children it leaves alone.
  const std::vector<int>& layoutChildIndices() const { return childIndices_; }
  const std::vector<int>& otherChildIndices() const { return otherIndices_; }
  /// The axis the children line up along; false for a grid.
  virtual bool StacksAlong(Axis) const { return false; }

  /// Incremental rebuilds of long lists: the layout sizes of gathered child `i` along `axis`,
  /// measured again only when it is flagged for it (else the last measure), and whether it is.
  LayoutSizes ChildLayoutSizes(size_t i, Axis axis) const;
  bool ChildRefreshed(size_t i) const { return i < refresh_.size() && refresh_[i]; }
  /// Flags every child (a full rebuild) or none; then Refresh(i) flags one.
  void RefreshAll(bool all);
  void Refresh(size_t i) {
    if (refresh_[i]) return;
    refresh_[i] = 1;
    if (!all_) refreshed_.push_back(i);
  }
  /// Whether every child is flagged; else the flagged ones, in no particular order.
  bool allRefreshed() const { return all_; }
  const std::vector<size_t>& refreshedChildren() const { return refreshed_; }
  /// Calls `fn(i)` for each flagged child, including ones flagged while it runs.
  template <class F> void ForEachRefreshed(F&& fn) const {
    if (all_) {
      for (size_t i = 0; i < children_.size(); ++i) fn(i);
    } else {
      for (size_t k = 0; k < refreshed_.size(); ++k) fn(refreshed_[k]);
    }
  }
  /// The first gathered child that may not be the one at its index at the last gathering
  /// (the count when none is); 0 after a full gathering.
  size_t keptChildren() const { return kept_; }
  /// Whether SetLayout flags (Refresh) every child it resizes and leaves the others as they
  /// are; otherwise the caller compares each child before and after.
  virtual bool FlagsResizedChildren() const { return false; }
  /// The gathered child's index, -1 when it is not one.
  int IndexOf(const Object* child) const;
  /// Whether the last measures can stand for the children not flagged: gathered as they are
  /// now and measured since.
  bool measured() const { return measured_; }
  void SetMeasured() { measured_ = true; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void SetLayoutInput(Axis axis, float min, float preferred, float flexible);
  /// Where content `requiredSpace` wide (padding excluded) starts, aligned in the rect.
  float GetStartOffset(Axis axis, float requiredSpace) const;
  float AlignmentOnAxis(Axis axis) const;
  /// Places a child `pos` from the top-left (x right, y down), optionally sizing it.
  static void SetChildAlongAxis(RectTransform& child, Axis axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform& child, Axis axis, float pos);

  std::vector<Object*> children_;

 private:
  std::vector<int> childIndices_, otherIndices_;
  mutable std::vector<LayoutSizes> sizes_[2];
  std::vector<char> refresh_;
  std::vector<size_t> refreshed_;
  bool all_ = true;
  size_t kept_ = 0;
  bool measured_ = false;
  uint64_t collectedVersion_ = 0;
  bool collected_ = false;
  LayoutSizes totals_[2];
};

}  // namespace Engine
