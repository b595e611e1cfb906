/*
 * Answers a press of okButton by running the callback first, while the dialog is still open.
 */
#include "game/economy/OkDialog.h"

#include "game/shared/Sound.h"

void OkDialog::Awake() {
  if (okButton) okConnection_ = okButton->onClick.Connect([this] { OnOkClick(); });
}

void OkDialog::OnOkClick() {
  if (onOkClick) onOkClick();
  if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
  Close();
}
