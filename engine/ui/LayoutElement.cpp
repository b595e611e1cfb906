/*
 * Reports its own fields as layout sizes, at a priority above the default of content, and marks
 * the layout when it is switched on or off.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutRebuilder.h"

namespace Engine {

LayoutSizes LayoutElement::GetLayoutSizes(Axis axis) const {
  if (ignoreLayout) return {};
  if (axis == Axis::Horizontal) return {minWidth, preferredWidth, flexibleWidth};
  return {minHeight, preferredHeight, flexibleHeight};
}

void LayoutElement::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(rect()); }
void LayoutElement::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rect()); }

}  // namespace Engine
