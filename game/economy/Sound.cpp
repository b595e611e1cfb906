/*
 * Keeps one shared sound player: the first component to wake becomes the instance, and a later one
 * destroys itself.
 */
#include "game/economy/Sound.h"

#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

Sound* Sound::instance = nullptr;

void Sound::Awake() {
  if (instance && instance != this) {
    runtime().Destroy(*this);
    return;
  }
  instance = this;
  if (!source) source = &gameObject().AddComponent<Engine::AudioSource>();
}

void Sound::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Sound::PlayButton(Button button) {
  // Counts the press even when the button has no clip or the source is disabled.
  ++buttonPlays_;
  auto it = buttonClips.find(button);
  if (it != buttonClips.end()) Play(it->second);
}

void Sound::Play(std::shared_ptr<const Engine::AudioClip> clip) {
  if (!clip || !source || !source->isActiveAndEnabled()) return;
  source->volume = volume;
  source->PlayOneShot(std::move(clip));
}
