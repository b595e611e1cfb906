/*
 * Routes clicks through the virtual OnButtonClick, so an override receives them; without a button
 * nothing is connected.
 */
#include "game/economy/MyButton.h"

#include "game/shared/Sound.h"

void MyButton::Awake() {
  if (!button) button = GetComponent<Engine::Button>();
  if (button) clickConnection_ = button->onClick.Connect([this] { OnButtonClick(); });
}

void MyButton::OnButtonClick() {
  if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
}
