/*
 * Silences the other music players, then leaves for the main menu through the fader, or by a
 * direct load when none is found.
 */
#include "game/infra/TransitionManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/infra/MusicStopper.h"

void TransitionManager::BackToMainMenu() {
  for (MusicStopper* player : runtime().activeScene().FindAll<MusicStopper>(true)) player->StopMusic();
  // Persistent objects outlive the scene change, so their music would play on.
  for (MusicStopper* player : runtime().persistentScene().FindAll<MusicStopper>(true)) player->StopMusic();
  if (!uITransition) uITransition = runtime().FindFirst<UITransition>();
  if (uITransition) {
    uITransition->FadeOut(MainMenuScene);
    return;
  }
  Engine::Log::Warn("TransitionManager: no scene fader; loading '{}' directly", MainMenuScene);
  runtime().LoadScene(MainMenuScene);
}
