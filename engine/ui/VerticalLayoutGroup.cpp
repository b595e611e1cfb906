#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine {

VerticalLayoutGroup::VerticalLayoutGroup() : LinearLayoutGroup(true) {}

}  // namespace Engine
