#pragma once
#include "engine/core/Object.h"

// The persistent advert object "AdControllers": AdNetworkController and
// VideoAdNetworkController. The first scene that needs adverts builds it; a later copy gives way.
Engine::Prefab MakeAdControllers();
// Builds it unless the run has one already.
void EnsureAdControllers(Engine::Runtime& runtime);
