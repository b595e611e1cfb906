#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace Engine {

/// Children top to bottom in a column (see LinearLayoutGroup).
class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup();
};

/// A list down `object`: every child as wide as the list and as tall as it asks, `spacing`
/// apart; with `fitHeight` the object grows to hold them (the content of a scroll view).
VerticalLayoutGroup& AddStack(Object& object, float spacing, Padding padding = {}, bool fitHeight = true);

}  // namespace Engine
