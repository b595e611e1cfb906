#pragma once
#include "engine/core/Scene.h"

// The splash scene "splash" (object names in quotes): the root "Splash" carries the scene's
// BaseController (the first scene makes the master object) and the SplashScript that moves on
// to "mainMenu" through the fader; the canvas "Canvas" holds "Background", the "Emblem" and
// the wordmark "Title". The scene services of SceneParts complete it.
void BuildSplash(Engine::Scene& scene);
