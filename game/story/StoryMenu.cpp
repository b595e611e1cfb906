/*
 * Sends both buttons and the back key through one exit that runs once, whichever of them comes
 * first.
 */
#include "game/story/StoryMenu.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/StoryMusic.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "game/economy/Dialog.h"
#include "game/infra/UITransition.h"

void StoryMenu::Start() {
  Engine::Ref<StoryMenu> self = this;
  for (Engine::Button* b : {button, overFadeButton})
    if (b) b->onClick.Connect([self] {
      if (self) self->Leave();
    });
  if (overFade) overFade->SetActive(false);
}

void StoryMenu::Update() {
  if (overFade) {
    // Once leaving, the fade is the menu's own, so the copied button must not come back.
    bool covered = !leaving_ && fader && fader->isFading();
    if (overFade->activeSelf() != covered) overFade->SetActive(covered);
  }
  // An open dialog takes the back key first (it closes).
  if (runtime().input().GetKeyDown(Engine::Key::Back) && runtime().persistentScene().FindAll<Dialog>().empty()) Leave();
}

void StoryMenu::Leave() {
  if (leaving_) return;
  // Set before anything else, so a second click during the fade returns at once.
  leaving_ = true;
  if (overFade) overFade->SetActive(false);
  if (flowchart) flowchart->StopAll();
  if (music) music->Stop();
  // Without a fader the main menu loads directly.
  if (fader)
    fader->FadeOut("mainMenu");
  else
    runtime().LoadScene("mainMenu");
}
