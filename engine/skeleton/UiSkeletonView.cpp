/*
 * Runs the same update, pose and draw steps as the world view, but tints with a colour that
 * includes the canvas group's alpha.
 */
#include "engine/skeleton/UiSkeletonView.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Engine {

UiSkeletonView::UiSkeletonView() { raycastTarget = false; }

void UiSkeletonView::setSkeletonDataAsset(std::shared_ptr<const SkeletonData> data) {
  instance_.setData(std::move(data), initialSkinName);
}

void UiSkeletonView::Update() {
  // A NaN, infinite, zero or negative scale freezes the animation; larger finite ones are capped
  // at 1000.
  float scale = std::isfinite(timeScale) && timeScale > 0 ? std::min(timeScale, 1000.f) : 0;
  instance_.update(std::llround(static_cast<double>(time().deltaMicros()) * scale));
}

void UiSkeletonView::LateUpdate() { instance_.pose(); }

void UiSkeletonView::Populate(const GraphicDrawContext& context) const {
  Color c = DrawColor(context.groupAlpha);
  // A fully transparent figure emits nothing.
  if (c.a <= 0) return;
  instance_.draw(context.toScreen, c, *context.out, context.debugName);
}

}  // namespace Engine
