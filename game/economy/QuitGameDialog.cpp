/*
 * Makes yes quit the application, set after the base SetUp has finished.
 */
#include "game/economy/QuitGameDialog.h"

#include "engine/core/Runtime.h"

Engine::Routine QuitGameDialog::SetUp() {
  co_await YesNoDialog::SetUp();
  Engine::Ref<QuitGameDialog> self = this;
  onYesClick = [self] {
    if (self) self->runtime().Quit();
  };
}
