#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"

// Fades an audio source's volume over scaled time; run the routine on any component.
class FadeAudioSource {
 public:
  // Linear from the source's volume now to `targetVolume` over `duration` seconds, one step per
  // frame. A duration of 0 or less sets the target at once (there is no time to fade over). A
  // source destroyed meanwhile ends the fade.
  static Engine::Routine StartFade(Engine::AudioSource* audioSource, float duration, float targetVolume);
};
