#pragma once
#include "engine/ui/LinearLayoutGroup.h"

namespace Engine {

/// Children left to right in a row (see LinearLayoutGroup).
class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup();
};

}  // namespace Engine
