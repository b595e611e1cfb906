/*
 * Ties each scene's string name to the function that builds it. The functions are handed to the
 * registry rather than called here, so no scene is built by registering. A name must match exactly
 * what callers load, as "mainMenu" does in SelectEpisodeController.
 */
#include "game/scenes/Scenes.h"

#include "game/scenes/CostumeSelectionScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/RoomScene.h"
#include "game/scenes/SelectEpisodeScene.h"
#include "game/scenes/StoryResultScenes.h"
#include "game/scenes/SplashScene.h"
#include "game/scenes/SwoonixMainmenuScene.h"
#include "game/scenes/TalkingScene.h"

void RegisterScenes(Engine::SceneRegistry& registry) {
  registry.Register("splash", BuildSplash);
  registry.Register("mainMenu", BuildMainMenu);
  // The lambda gives the registry a callable that takes the scene and nothing else.
  registry.Register("SwoonixMainmenu", [](Engine::Scene& scene) { BuildSwoonixMainmenu(scene); });
  registry.Register("selectEpisode", BuildSelectEpisode);
  registry.Register("RoomScene", BuildRoomScene);
  registry.Register("CostumeSelection", BuildCostumeSelection);
  registry.Register("TalkingScene", BuildTalkingScene);
  registry.Register("gameOver", BuildGameOver);
  registry.Register("gameSuccess", BuildGameSuccess);
}
