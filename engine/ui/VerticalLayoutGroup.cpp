/*
 * Sets up column layouts: the constructor picks the vertical mode of the shared linear base, and
 * the helper attaches a column, fills in its list settings, and adds a size fitter only when asked
 * for one.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/Object.h"
#include "engine/ui/ContentSizeFitter.h"

namespace Engine {

VerticalLayoutGroup::VerticalLayoutGroup() : LinearLayoutGroup(true) {}

VerticalLayoutGroup& AddStack(Object& object, float spacing, Padding padding, bool fitHeight) {
  auto& column = object.AddComponent<VerticalLayoutGroup>();
  column.padding = padding;
  column.spacing = spacing;
  column.childControlWidth = true;
  column.childForceExpandWidth = true;
  column.childControlHeight = true;
  column.childForceExpandHeight = false;
  if (fitHeight) object.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  return column;
}

}  // namespace Engine
