#pragma once
#include "engine/core/Component.h"
#include "game/infra/UITransition.h"

// Back to the main menu from anywhere: stops every other music player in the scene (story and
// match-3 music), then fades out to "mainMenu".
class TransitionManager : public Engine::Component {
 public:
  static constexpr const char* MainMenuScene = "mainMenu";

  // The scene's fader; searched for when unset.
  UITransition* uITransition = nullptr;

  void BackToMainMenu();
};
