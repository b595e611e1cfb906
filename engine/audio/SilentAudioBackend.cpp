/*
 * Simulates playback with bookkeeping alone: starting a clip adds a map entry under a fresh id,
 * and Update moves positions on. An id missing from the map is what stopped means, so stopping and
 * running out both just erase the entry, and calls with an old id do nothing.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/core/Log.h"

#include <cmath>

namespace Engine {

int SilentAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
  int id = nextId_++;
  Voice& v = voices_[id];
  v.clipName = clip.name;
  // Negative and NaN lengths fail this test and become 0, the unknown length Update expects.
  v.length = clip.length > 0 ? clip.length : 0;
  v.volume = volume;
  v.loop = loop;
  // Forgetting the oldest half at once keeps each play O(1) on average.
  if (played_.size() >= 2 * PlayedKept) played_.erase(played_.begin(), played_.begin() + PlayedKept);
  played_.push_back(clip.name);
  if (logStarts) Log::Info("sound: {} '{}' ({:.2f} s) at volume {:.2f}", loop ? "loops" : "plays", clip.name, v.length, volume);
  return id;
}

void SilentAudioBackend::Pause(int voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void SilentAudioBackend::Resume(int voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

void SilentAudioBackend::Stop(int voice) { voices_.erase(voice); }

void SilentAudioBackend::SetVolume(int voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

VoiceState SilentAudioBackend::State(int voice) const {
  const Voice* v = Find(voice);
  if (!v) return VoiceState::Stopped;
  return v->paused ? VoiceState::Paused : VoiceState::Playing;
}

double SilentAudioBackend::Position(int voice) const {
  const Voice* v = Find(voice);
  return v ? v->position : 0;
}

void SilentAudioBackend::Update(double deltaSeconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(deltaSeconds > 0)) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.paused) v.position += deltaSeconds;
    if (v.position < v.length) {
      ++it;
    } else if (v.loop && v.length > 0) {
      // The overshoot is kept so loops do not drift: length 2, position 1.9 and a step of 0.3 give
      // 2.2, which wraps to 0.2.
      v.position = std::fmod(v.position, v.length);
      ++it;
    } else if (v.loop) {
      v.position = 0;  // a looping clip of unknown length never ends
      ++it;
    } else {
      it = voices_.erase(it);
    }
  }
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace Engine
