#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/WorldGraphic.h"
#include "engine/skeleton/SkeletonInstance.h"

namespace Engine {

/// A skeletal figure in world space (see WorldGraphic): its object's rect transform places the
/// skeleton's root. Advances on the scaled engine clock in Update and poses in LateUpdate.
class SkeletonView : public WorldGraphic {
 public:
  /// Seconds of animation per second of scaled engine time.
  float timeScale = 1;
  /// Loop flag used by setAnimationName.
  bool loop = false;
  /// The skin shown when a data asset is assigned ("" : the default skin).
  std::string initialSkinName;

  const std::shared_ptr<const SkeletonData>& skeletonDataAsset() const { return instance_.data(); }
  /// Assigning rebuilds the skeleton and the state (tracks cleared).
  void setSkeletonDataAsset(std::shared_ptr<const SkeletonData> data);
  /// Null until a data asset is assigned.
  Skeleton* skeleton() { return instance_.skeleton(); }
  AnimationState* state() { return instance_.state(); }

  /// The animation on track 0; setting plays it with `loop` (see SkeletonInstance).
  std::string animationName() const { return instance_.animationName(); }
  void setAnimationName(std::string_view name) { instance_.setAnimationName(name, loop); }

  void Update() override;
  void LateUpdate() override;
  void PopulateWorld(const WorldDrawContext& context) const override;

 private:
  SkeletonInstance instance_;
};

}  // namespace Engine
