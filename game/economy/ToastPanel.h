#pragma once
#include "engine/core/Object.h"

// The toast panel of a scene, to be built under the scene's top canvas (object names in
// quotes): "Toast" (the component; covers the screen, takes no taps) with "ToastInformtion"
// (the panel that scales and rises) holding "Background" (tinted backdrop, width follows the
// text) with "BackSprite" inside, and "Message" with its label "Text"; beside the panel
// "ToastIcon" and "ToastParticle". The panel rests invisible until a toast plays.
Engine::Prefab MakeToastPanel();
