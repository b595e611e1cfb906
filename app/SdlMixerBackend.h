#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

/// Real sound through SDL_mixer: one mixer channel per voice, chunks cached by file. Voice ids
/// are never reused; a voice whose channel finished (or was taken by a later voice) is stopped.
class SdlMixerBackend : public Engine::AudioBackend {
 public:
  /// Opens the audio device, or returns null and says why in `error` (no sound card, ...).
  static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  int Play(const Engine::AudioClip& clip, float volume, bool loop) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  Engine::VoiceState State(int voice) const override;
  double Position(int voice) const override;
  void Update(double deltaSeconds) override;

 private:
  struct Voice {
    int channel = -1;
    double length = 0;
    double position = 0;
    bool loop = false;
    bool paused = false;
  };
  SdlMixerBackend() = default;
  Mix_Chunk* LoadChunk(const Engine::AudioClip& clip);
  /// The live voice, or null (unknown, ended, stopped, or its channel went to a later voice).
  Voice* Live(int voice);
  const Voice* Live(int voice) const;

  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<int, Voice> voices_;
  std::vector<int> channelVoice_;  // voice id that owns each channel, 0 for none
  int nextId_ = 1;
};
