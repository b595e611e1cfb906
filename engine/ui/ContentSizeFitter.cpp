/*
 * Resizes its own rect to the min or preferred layout size, one axis per call, and asks for a
 * rebuild when it is switched on or off.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

void ContentSizeFitter::SetLayout(Axis axis) {
  FitMode fit = axis == Axis::Horizontal ? horizontalFit : verticalFit;
  if (fit == FitMode::Unconstrained) return;
  LayoutSizes sizes = LayoutUtility::GetSizes(gameObject(), axis);
  float size = fit == FitMode::MinSize ? sizes.min : sizes.preferred;
  // The other axis is passed back as it was, so each pass leaves the other's result alone.
  Vec2 current = rect().size();
  if (axis == Axis::Horizontal)
    rect().SetSize({size, current.y});
  else
    rect().SetSize({current.x, size});
}

void ContentSizeFitter::OnEnable() {
  runtime().ui().AddLayoutController(*this);
  LayoutRebuilder::MarkLayoutForRebuild(rect());
}

void ContentSizeFitter::OnDisable() {
  runtime().ui().RemoveLayoutController(*this);
  LayoutRebuilder::MarkLayoutForRebuild(rect());
}

}  // namespace Engine
