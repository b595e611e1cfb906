/*
 * Drives one restartable main voice and a list of one-shots, all held as integer handles into the
 * runtime's audio. A negative main handle means there is none, and the other methods test for that
 * before they use it. A clip that ends by itself leaves its handle behind, so playing and paused
 * are asked of the audio system, not inferred from the handle.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Engine {

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warn("audio: {} refused, source on '{}' is not active", what, gameObject().Path());
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  AudioSystem& audio = runtime().audio();
  if (voice_ >= 0) audio.Stop(voice_);
  // A negative result simply leaves the source without a main voice.
  voice_ = audio.Play(clip, volume, loop);
}

void AudioSource::Pause() {
  if (voice_ >= 0) runtime().audio().Pause(voice_);
}

void AudioSource::UnPause() {
  if (voice_ >= 0) runtime().audio().Resume(voice_);
}

void AudioSource::Stop() {
  if (voice_ >= 0) runtime().audio().Stop(voice_);
  voice_ = -1;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  AudioSystem& audio = runtime().audio();
  // Ended one-shots are dropped only here, so the list shrinks at the next accepted one-shot, not
  // when a sound ends.
  std::erase_if(oneShots_, [&](const OneShot& s) { return audio.State(s.voice) == VoiceState::Stopped; });
  int v = audio.Play(std::move(oneShot), volume * volumeScale, false);
  if (v >= 0) oneShots_.push_back({v, volumeScale});
}

void AudioSource::SetVolume(float newVolume) {
  volume = newVolume;
  AudioSystem& audio = runtime().audio();
  if (voice_ >= 0) audio.SetVolume(voice_, volume);
  // Each one-shot keeps its scale so its volume can be recomputed: volume 0.5 with scale 0.4 gives
  // 0.2.
  for (const OneShot& s : oneShots_) audio.SetVolume(s.voice, volume * s.volumeScale);
}

bool AudioSource::isPlaying() const { return voice_ >= 0 && runtime().audio().IsPlaying(voice_); }

bool AudioSource::isPaused() const { return voice_ >= 0 && runtime().audio().State(voice_) == VoiceState::Paused; }

double AudioSource::time() const { return voice_ >= 0 ? runtime().audio().Position(voice_) : 0; }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::StopEverything() {
  AudioSystem& audio = runtime().audio();
  for (const OneShot& s : oneShots_) audio.Stop(s.voice);
  oneShots_.clear();
  Stop();
}

void AudioSource::OnDisable() { StopEverything(); }

void AudioSource::OnDestroy() { StopEverything(); }

}  // namespace Engine
