/*
 * Enabling a world graphic registers it with the runtime's UI system; disabling it removes it.
 */
#include "engine/render/WorldGraphic.h"

#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

void WorldGraphic::OnEnable() { runtime().ui().AddWorldGraphic(*this); }

void WorldGraphic::OnDisable() { runtime().ui().RemoveWorldGraphic(*this); }

}  // namespace Engine
