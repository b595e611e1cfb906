#pragma once
#include "engine/core/Component.h"

namespace Engine {

/// Clips the object's children to its rect (its own graphic is not clipped): drawing pushes
/// a clip rectangle around them, and raycasts and visibility queries respect it.
class RectMask : public Component {};

}  // namespace Engine
