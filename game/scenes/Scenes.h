#pragma once
#include "engine/core/Scene.h"

/// Registers every built-in scene by name:
/// - "splash": the title on a background; SplashScript moves on to the main menu after 3 s.
/// - "mainMenu": the title "Swoonix" and a "Start" button (for now it only logs).
void RegisterScenes(Engine::SceneRegistry& registry);
