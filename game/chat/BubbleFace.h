#pragma once
#include "engine/core/Component.h"

namespace Engine {
class Object;
}

// The face of a bubble whose rect is drawn scaled down (its sizes are in its own, larger units):
// it covers the bubble but works in canvas units, so the art's corners keep their radius
// instead of shrinking with the scale. It follows the bubble's size when shown and whenever the
// bubble is sized (ChatTextMeasure::SizeBorder), not every frame: a long chat has thousands.
class BubbleFace : public Engine::Component {
 public:
  // The scale the bubble is drawn at.
  float bubbleScale = 1;

  void OnEnable() override { Follow(); }
  void Follow();
  // Follow() on every face directly under `bubble`.
  static void FollowAll(Engine::Object& bubble);
};
