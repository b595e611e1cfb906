/*
 * Switches one audio source between looping clips and remembers which type is playing.
 */
#include "game/shared/Music.h"

#include "engine/core/SingleInstance.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

Music* Music::instance = nullptr;

void Music::Awake() {
  if (!Engine::ClaimSingleInstance(instance, *this, Engine::SingleInstanceLoser::DestroyComponent)) return;
  if (!source) source = &gameObject().AddComponent<Engine::AudioSource>();
}

void Music::OnDestroy() {
  Engine::ReleaseSingleInstance(instance, *this);
}

void Music::Play(Type type) {
  if (type == Type::None) {
    Stop();
    return;
  }
  // The source is asked as well, so a track that has stopped by itself can be started again.
  if (type == playing_ && source && source->isPlaying()) return;
  Stop();
  auto it = clips.find(type);
  // The old track has already stopped, so a type without a clip leaves silence.
  if (it == clips.end() || !it->second || !source) return;
  source->clip = it->second;
  source->loop = true;
  source->volume = volume;
  source->Play();
  playing_ = type;
}

void Music::Stop() {
  if (source) source->Stop();
  playing_ = Type::None;
}
