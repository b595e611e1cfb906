/*
 * Picks the row form of LinearLayoutGroup, which does the layout work.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace Engine {

HorizontalLayoutGroup::HorizontalLayoutGroup() : LinearLayoutGroup(false) {}

}  // namespace Engine
