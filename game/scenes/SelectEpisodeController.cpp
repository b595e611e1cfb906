/*
 * Handles the episode map's taps and back key: one path opens the key shop, the other leaves for
 * the main menu through the fader.
 */
#include "game/scenes/SelectEpisodeController.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/shared/Sound.h"

// The checks come before the sound, so a tap refused because a dialog is already open stays
// silent.
void SelectEpisodeController::OpenKeyShop() {
  if (!DialogController::instance || !runtime().persistentScene().FindAll<Dialog>().empty()) return;
  if (Sound::instance) Sound::instance->PlayButton();
  DialogController::instance->ShowDialog(DialogType::ShopKey, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

// A fade in progress swallows further calls, so repeated taps neither replay the sound nor restart
// the fade.
void SelectEpisodeController::BackToMainMenu() {
  if (fader && fader->isFading()) return;
  if (Sound::instance) Sound::instance->PlayButton();
  if (fader)
    fader->FadeOut("mainMenu");
  else
    runtime().LoadScene("mainMenu");
}

void SelectEpisodeController::LateUpdate() {
  if (runtime().input().GetKeyDown(Engine::Key::Back) && runtime().persistentScene().FindAll<Dialog>().empty())
    BackToMainMenu();
}
