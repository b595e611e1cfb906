/*
 * Plays audio clips through SDL_mixer and gives each started sound a voice number. Play loads the
 * clip's chunk, takes a free channel and records the voice; the other calls look the number up and
 * do nothing, or answer stopped, once it is gone. voices_ and channelVoice_ hold the same pairing
 * from both sides and must change together. Update has to run regularly, since it moves positions
 * on and drops voices whose channels have finished.
 */
#include "app/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace {
constexpr int ChannelCount = 32;

// Clamps to 0..1 before scaling to the mixer's 0..128, so 0.5 becomes 64 and 1.7 becomes 128.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
  int channels = Mix_AllocateChannels(ChannelCount);
  // Sized by what the mixer really allocated, which may be less than asked. A 0 entry means the
  // channel has no voice.
  backend->channelVoice_.assign(static_cast<size_t>(std::max(channels, 0)), 0);
  return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
  // Channels are halted before their chunks are freed, and the chunks are freed while the audio
  // device is still open.
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::LoadChunk(const Engine::AudioClip& clip) {
  std::string file = clip.file.string();
  // Keyed by file path, so clips that share a file share one chunk, which stays loaded until the
  // backend is destroyed.
  if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
  SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
  // The 1 makes the mixer close the source itself, also when loading fails.
  Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
  if (!chunk) {
    Engine::Log::Error("audio: cannot load '{}' ({}): {}", clip.name, file, SDL_GetError());
    return nullptr;  // not cached, so a fixed file plays next time
  }
  chunks_[file] = chunk;
  return chunk;
}

int SdlMixerBackend::Play(const Engine::AudioClip& clip, float volume, bool loop) {
  Mix_Chunk* chunk = LoadChunk(clip);
  if (!chunk) return -1;
  // The first -1 asks for any free channel; the last argument counts repeats, so -1 loops for ever
  // and 0 plays once.
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || static_cast<size_t>(channel) >= channelVoice_.size()) {
    if (channel >= 0) Mix_HaltChannel(channel);
    Engine::Log::Warn("audio: no free channel for '{}'", clip.name);
    return -1;
  }
  // A channel keeps the volume of its previous sound, so it is set on each start.
  Mix_Volume(channel, MixerVolume(volume));
  int id = nextId_++;
  // A channel can finish and be taken again before Update notices. The old voice is dropped here,
  // or its number would go on controlling the new sound.
  if (int previous = channelVoice_[static_cast<size_t>(channel)]) voices_.erase(previous);
  channelVoice_[static_cast<size_t>(channel)] = id;
  voices_[id] = Voice{channel, clip.length, 0, loop, false};
  return id;
}

SdlMixerBackend::Voice* SdlMixerBackend::Live(int voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

const SdlMixerBackend::Voice* SdlMixerBackend::Live(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

void SdlMixerBackend::Pause(int voice) {
  if (Voice* v = Live(voice); v && !v->paused) {
    Mix_Pause(v->channel);
    v->paused = true;
  }
}

void SdlMixerBackend::Resume(int voice) {
  if (Voice* v = Live(voice); v && v->paused) {
    Mix_Resume(v->channel);
    v->paused = false;
  }
}

void SdlMixerBackend::Stop(int voice) {
  Voice* v = Live(voice);
  if (!v) return;
  Mix_HaltChannel(v->channel);
  channelVoice_[static_cast<size_t>(v->channel)] = 0;
  voices_.erase(voice);
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
  if (Voice* v = Live(voice)) Mix_Volume(v->channel, MixerVolume(volume));
}

Engine::VoiceState SdlMixerBackend::State(int voice) const {
  const Voice* v = Live(voice);
  if (!v) return Engine::VoiceState::Stopped;
  return v->paused ? Engine::VoiceState::Paused : Engine::VoiceState::Playing;
}

// The position is summed from the Update steps, not read from the mixer, and a voice that is gone
// gives 0.
double SdlMixerBackend::Position(int voice) const {
  const Voice* v = Live(voice);
  return v ? v->position : 0;
}

void SdlMixerBackend::Update(double deltaSeconds) {
  // Channels finish on the mixer's thread; poll them here instead of using its callback.
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // Paused voices are passed over here, so they stay alive and keep their position until resumed
    // or stopped.
    if (!v.paused && Mix_Playing(v.channel) == 0) {
      channelVoice_[static_cast<size_t>(v.channel)] = 0;
      it = voices_.erase(it);
      continue;
    }
    if (!v.paused) {
      v.position += deltaSeconds;
      // For a 2 second clip at 1.9 and a step of 0.3, a loop wraps to 0.2 and a single play stays
      // at 2. A clip with no known length just keeps counting.
      if (v.length > 0) v.position = v.loop ? std::fmod(v.position, v.length) : std::min(v.position, v.length);
    }
    ++it;
  }
}
