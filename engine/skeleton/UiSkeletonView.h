#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/SkeletonInstance.h"
#include "engine/ui/Graphic.h"

namespace Engine {

/// A skeletal figure in a canvas, drawn like any graphic (canvas groups' alpha, masks, tree
/// order). The skeleton's root sits at the rect's pivot; one rig unit is one canvas unit
/// before the object's scale. `color` tints the whole figure. Not a raycast target unless
/// set (a figure's rect says little about where it is drawn).
class UiSkeletonView : public Graphic {
 public:
  UiSkeletonView();

  float timeScale = 1;
  bool loop = false;
  std::string initialSkinName;
  /// Kept for parity with the world view; in a canvas the tree order decides what is on top.
  int sortingOrder = 0;

  const std::shared_ptr<const SkeletonData>& skeletonDataAsset() const { return instance_.data(); }
  void setSkeletonDataAsset(std::shared_ptr<const SkeletonData> data);
  Skeleton* skeleton() { return instance_.skeleton(); }
  AnimationState* state() { return instance_.state(); }

  std::string animationName() const { return instance_.animationName(); }
  void setAnimationName(std::string_view name) { instance_.setAnimationName(name, loop); }

  void Update() override;
  void LateUpdate() override;
  void Populate(const GraphicDrawContext& context) const override;
  bool cullsToRect() const override { return false; }

 private:
  SkeletonInstance instance_;
};

}  // namespace Engine
