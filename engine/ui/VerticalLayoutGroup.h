#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace Engine {

/// Children top to bottom in a column (see LinearLayoutGroup).
class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup();
};

}  // namespace Engine
