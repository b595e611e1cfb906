/*
 * Finds clips by button or effect and plays them through one source, limiting only how often
 * button clicks sound.
 */
#include "game/shared/Sound.h"

#include "engine/core/SingleInstance.h"
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

Sound* Sound::instance = nullptr;

void Sound::Awake() {
  if (!Engine::ClaimSingleInstance(instance, *this, Engine::SingleInstanceLoser::DestroyComponent)) return;
  if (!source) source = &gameObject().AddComponent<Engine::AudioSource>();
}

void Sound::OnDestroy() {
  Engine::ReleaseSingleInstance(instance, *this);
}

void Sound::PlayButton(Button button) {
  ++buttonPlays_;
  // Unscaled time keeps the limit the same when the game is slowed or paused.
  double now = time().unscaledTime();
  // A negative value means no click yet. Quiet presses do not restart the wait: after a click at
  // 5.0, one at 5.2 is silent and one at 5.4 sounds.
  if (lastClick_ >= 0 && now - lastClick_ < ClickRepeatSeconds) return;
  auto it = buttonClips.find(button);
  if (it == buttonClips.end()) return;
  lastClick_ = now;
  Play(it->second);
}

void Sound::PlayEffect(Effect effect) {
  auto it = effectClips.find(effect);
  if (it != effectClips.end()) Play(it->second);
}

void Sound::Cue(Effect effect) {
  if (instance) instance->PlayEffect(effect);
}

void Sound::Play(std::shared_ptr<const Engine::AudioClip> clip) {
  if (!clip || !source || !source->isActiveAndEnabled()) return;
  source->volume = volume;
  source->PlayOneShot(std::move(clip));
}
