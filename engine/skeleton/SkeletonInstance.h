#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace Engine {

/// What both skeleton views share: the data asset, its skeleton and animation state, the
/// track-0 animation by name, and drawing.
class SkeletonInstance {
 public:
  const std::shared_ptr<const SkeletonData>& data() const { return data_; }
  /// Builds a fresh skeleton (setup pose, `initialSkin` or the default skin) and state; null clears.
  void setData(std::shared_ptr<const SkeletonData> data, std::string_view initialSkin);
  Skeleton* skeleton() { return skeleton_.get(); }
  const Skeleton* skeleton() const { return skeleton_.get(); }
  AnimationState* state() { return state_.get(); }
  const AnimationState* state() const { return state_.get(); }

  /// The animation playing on track 0 ("" for none).
  std::string animationName() const;
  /// Plays `name` on track 0 with `loop`, unless track 0 already plays it with that loop flag
  /// and has not completed; "" fades track 0 to empty. An unknown name is logged and changes nothing.
  void setAnimationName(std::string_view name, bool loop);

  /// Advances the state by `micros` and poses the skeleton.
  void update(int64_t micros);
  void pose();
  /// Appends the skeleton's triangles (regions as quads, meshes as their triangles), one
  /// command per run of slots sharing an image. `toScreen` maps skeleton space to the screen.
  void draw(const Affine2& toScreen, Color tint, std::vector<DrawCommand>& out, const std::string* debugName) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
  std::shared_ptr<AnimationState> state_;
  std::vector<std::shared_ptr<AnimationState>> retired_;
};

/// Appends `skeleton`'s draw commands (see SkeletonInstance::draw).
void DrawSkeleton(const Skeleton& skeleton, const Affine2& toScreen, Color tint, std::vector<DrawCommand>& out,
                  const std::string* debugName = nullptr);

}  // namespace Engine
