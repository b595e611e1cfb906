/*
 * Folds what an object's components report into one min, preferred and flexible size. Each of the
 * three is settled separately, so a component can override one and leave the others to the
 * content.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/UiCast.h"

namespace Engine {

LayoutSizes LayoutUtility::GetSizes(const Object& object, Axis axis) {
  int priority[3] = {INT_MIN, INT_MIN, INT_MIN};
  float value[3] = {0, 0, 0};
  for (auto& c : object.components()) {
    if (!c->isActiveAndEnabled()) continue;
    auto* source = UiCast<LayoutSource>(c.get());
    if (!source) continue;
    LayoutSizes s = source->GetLayoutSizes(axis);
    int p = source->layoutPriority();
    float v[3] = {s.min, s.preferred, s.flexible};
    for (int k = 0; k < 3; ++k) {
      // A negative value is passed over whatever its priority: a LayoutElement with only min 50
      // beside a label preferring 120 gives min 50, preferred 120.
      if (v[k] < 0) continue;
      if (p > priority[k]) {
        priority[k] = p;
        value[k] = v[k];
      } else if (p == priority[k]) {
        value[k] = std::max(value[k], v[k]);
      }
    }
  }
  // Sizes nobody reported come out as 0, and preferred is raised to min, which callers rely on
  // when they clamp between the two.
  return {value[0], std::max(value[0], value[1]), value[2]};
}

float LayoutUtility::GetMinSize(const Object& object, Axis axis) { return GetSizes(object, axis).min; }
float LayoutUtility::GetPreferredSize(const Object& object, Axis axis) { return GetSizes(object, axis).preferred; }
float LayoutUtility::GetFlexibleSize(const Object& object, Axis axis) { return GetSizes(object, axis).flexible; }

bool LayoutUtility::IgnoresLayout(const Object& object) {
  for (auto& c : object.components()) {
    auto* e = UiCast<LayoutElement>(c.get());
    if (e && e->ignoreLayout && e->isActiveAndEnabled()) return true;
  }
  return false;
}

}  // namespace Engine
