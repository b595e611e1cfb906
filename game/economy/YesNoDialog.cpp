/*
 * Connects the two buttons of a question to their answers; the caller's action runs first, while
 * the dialog has not yet been told to close.
 */
#include "game/economy/YesNoDialog.h"

#include "game/shared/Sound.h"

void YesNoDialog::Awake() {
  if (yesButton) yesConnection_ = yesButton->onClick.Connect([this] { OnYesClick(); });
  if (noButton) noConnection_ = noButton->onClick.Connect([this] { OnNoClick(); });
}

void YesNoDialog::OnYesClick() {
  if (onYesClick) onYesClick();
  if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
  Close();
}

void YesNoDialog::OnNoClick() {
  if (onNoClick) onNoClick();
  if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
  Close();
}
