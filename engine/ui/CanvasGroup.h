#pragma once
#include "engine/core/Component.h"

namespace Engine {

/// Alpha and interaction for a whole subtree, multiplied into nested groups.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  /// False: selectables below do not react (they show their disabled tint).
  bool interactable = true;
  /// False: graphics below are skipped by raycasts (pointers reach what is underneath).
  bool blocksRaycasts = true;
  /// Starts afresh instead of multiplying into the groups above.
  bool ignoreParentGroups = false;

  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }
};

}  // namespace Engine
