#pragma once
#include "engine/core/Object.h"
#include "engine/ui/LayoutSource.h"

namespace Engine {

/// An object's combined layout sizes from its active, enabled LayoutSource components.
struct LayoutUtility {
  static float GetMinSize(const Object& object, Axis axis);
  /// At least the min size.
  static float GetPreferredSize(const Object& object, Axis axis);
  static float GetFlexibleSize(const Object& object, Axis axis);
  /// All three at once (one pass over the components).
  static LayoutSizes GetSizes(const Object& object, Axis axis);
  /// True when an active LayoutElement says ignoreLayout: layout groups skip the object.
  static bool IgnoresLayout(const Object& object);
};

}  // namespace Engine
