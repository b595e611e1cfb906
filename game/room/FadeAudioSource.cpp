/*
 * Steps a volume fade once per frame through a weak reference to the source.
 */
#include "game/room/FadeAudioSource.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"

Engine::Routine FadeAudioSource::StartFade(Engine::AudioSource* audioSource, float duration, float targetVolume) {
  Engine::Ref<Engine::AudioSource> source = audioSource;
  if (!source) co_return;
  if (duration <= 0) {
    source->SetVolume(targetVolume);
    co_return;
  }
  float start = source->volume;
  float t = 0;
  while (t < duration) {
    t += source->Component::time().deltaTime();
    // Clamping stops a long last frame from overshooting. Fading 1 to 0 over 2 s gives 0.75 after
    // 0.5 s.
    source->SetVolume(start + std::clamp(t / duration, 0.f, 1.f) * (targetVolume - start));
    co_await Engine::NextFrame();
    if (!source) co_return;
  }
}
