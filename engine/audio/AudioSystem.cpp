/*
 * Keeps a table of live voices, keyed by the backend's ids, beside the backend that plays them.
 * Play enters a voice once the backend accepts it, and the controls look an id up first, so a
 * stale id or -1 is ignored. FrameStart moves the backend on, then drops the entries it reports as
 * stopped. Each entry keeps the volume asked for, without master, so that a master change can be
 * reapplied to it.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {
// NaN compares false with both bounds and would leave std::clamp unchanged, so it is turned into
// silence first.
float ClampVolume(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
}  // namespace

AudioSystem::AudioSystem(Runtime& runtime, std::unique_ptr<AudioBackend> backend)
    : runtime_(runtime), backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() { StopAll(); }

// The inner clamp must come before the product: a volume of 3 under a master of 0.5 gives 0.5, not
// 1.
float AudioSystem::Effective(float volume) const { return ClampVolume(ClampVolume(volume) * masterVolume_); }

int AudioSystem::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume) {
  return Play(std::move(clip), volume, false);
}

int AudioSystem::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  if (!clip) {
    Log::Warn("audio: no clip to play");
    return -1;
  }
  int voice = backend_->Play(*clip, Effective(volume), loop);
  if (voice < 0) {
    Log::Warn("audio: clip '{}' could not be played", clip->name);
    return -1;
  }
  voices_[voice] = Voice{std::move(clip), volume};
  return voice;
}

void AudioSystem::Pause(int voice) {
  if (voices_.count(voice)) backend_->Pause(voice);
}

void AudioSystem::Resume(int voice) {
  if (voices_.count(voice)) backend_->Resume(voice);
}

void AudioSystem::Stop(int voice) {
  // Erasing first makes a second Stop of the same voice do nothing.
  if (voices_.erase(voice)) backend_->Stop(voice);
}

void AudioSystem::StopAll() {
  for (auto& [voice, v] : voices_) backend_->Stop(voice);
  voices_.clear();
}

void AudioSystem::SetVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = volume;
  backend_->SetVolume(voice, Effective(volume));
}

VoiceState AudioSystem::State(int voice) const {
  return voices_.count(voice) ? backend_->State(voice) : VoiceState::Stopped;
}

double AudioSystem::Position(int voice) const { return voices_.count(voice) ? backend_->Position(voice) : 0; }

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = ClampVolume(volume);
  for (auto& [voice, v] : voices_) backend_->SetVolume(voice, Effective(v.volume));
}

void AudioSystem::FrameStart() {
  backend_->Update(static_cast<double>(runtime_.time().unscaledDeltaMicros()) / Time::MicrosPerSecond);
  // Ended voices let go of their clips.
  std::erase_if(voices_, [this](const auto& entry) { return backend_->State(entry.first) == VoiceState::Stopped; });
}

void AudioSystem::ApplicationQuit() { StopAll(); }

}  // namespace Engine
