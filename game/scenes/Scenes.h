#pragma once
#include "engine/core/Scene.h"

// Registers every built-in scene by name: "splash" (SplashScene.h), which opens "mainMenu"
// (MainMenuScene.h) after 3 s, the chat app "SwoonixMainmenu" (SwoonixMainmenuScene.h) and the
// episode map "selectEpisode" (SelectEpisodeScene.h) and the scenes an episode ends in,
// "gameOver" and "gameSuccess" (StoryResultScenes.h).
void RegisterScenes(Engine::SceneRegistry& registry);
