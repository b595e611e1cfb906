#pragma once
#include "engine/core/Component.h"
#include "engine/ui/LayoutSource.h"

namespace Engine {

/// Overrides the layout sizes its object's content reports; a negative value leaves that
/// size to the content. `ignoreLayout` takes the object out of its parent's layout group.
class LayoutElement : public Component, public LayoutSource {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

  LayoutSizes GetLayoutSizes(Axis axis) const override;
  int layoutPriority() const override { return 1; }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
