/*
 * Sends the back key to the main menu; a press during a fade or while a dialog exists is dropped.
 */
#include "game/scenes/StoryResultController.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "game/economy/Dialog.h"

void StoryResultController::LateUpdate() {
  if (!runtime().input().GetKeyDown(Engine::Key::Back) || !runtime().persistentScene().FindAll<Dialog>().empty()) return;
  if (fader && fader->isFading()) return;
  if (fader)
    fader->FadeOut("mainMenu");
  else
    runtime().LoadScene("mainMenu");
}
