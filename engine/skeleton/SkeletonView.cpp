/*
 * Passes the frame's steps to one SkeletonInstance: Update advances it by a scaled time step,
 * LateUpdate poses it and PopulateWorld draws it.
 */
#include "engine/skeleton/SkeletonView.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Engine {

namespace {

int64_t ScaledStep(int64_t micros, float timeScale) {
  // Infinity stops playback here instead of reaching the 1000 cap. Rounding is to whole
  // microseconds: 16667 at 0.5 gives 8334.
  if (!std::isfinite(timeScale) || timeScale <= 0) return 0;
  return std::llround(static_cast<double>(micros) * std::min(timeScale, 1000.f));
}

}  // namespace

void SkeletonView::setSkeletonDataAsset(std::shared_ptr<const SkeletonData> data) {
  instance_.setData(std::move(data), initialSkinName);
}

void SkeletonView::Update() { instance_.update(ScaledStep(time().deltaMicros(), timeScale)); }

void SkeletonView::LateUpdate() { instance_.pose(); }

void SkeletonView::PopulateWorld(const WorldDrawContext& context) const {
  instance_.draw(context.toScreen, color, *context.out, context.debugName);
}

}  // namespace Engine
