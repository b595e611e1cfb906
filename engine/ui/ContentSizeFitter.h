#pragma once
#include "engine/core/Component.h"
#include "engine/ui/LayoutSource.h"

namespace Engine {

/// Sets its own rect's size to its min or preferred layout size (of a label, an image, a
/// layout group on the same object...), per axis.
class ContentSizeFitter : public Component, public LayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(Axis axis) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
