#pragma once
#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/FrameSystem.h"
#include "engine/resources/AudioClip.h"

namespace Engine {

class Runtime;

/// The runtime's audio: owns the backend, advances it each frame by unscaled time (before
/// components update, so a sound started in one frame has played one frame's worth at the
/// next), and scales every voice by the master volume. Sources and one-shots play through it.
class AudioSystem : public FrameSystem {
 public:
  /// Null `backend`: a SilentAudioBackend.
  AudioSystem(Runtime& runtime, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Plays `clip` once, unowned. Returns the voice, or -1 (no clip, backend refused).
  int PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume = 1);

  /// Starts a voice at `volume` (times master); the clip is kept alive while it plays.
  int Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
  void Pause(int voice);
  void Resume(int voice);
  void Stop(int voice);
  void StopAll();
  /// The voice's own volume, before master.
  void SetVolume(int voice, float volume);
  VoiceState State(int voice) const;
  bool IsPlaying(int voice) const { return State(voice) == VoiceState::Playing; }
  double Position(int voice) const;

  float masterVolume() const { return masterVolume_; }
  /// Clamped to 0..1; applies to playing voices at once.
  void SetMasterVolume(float volume);

  AudioBackend& backend() { return *backend_; }
  /// Live voices started through this system.
  size_t voiceCount() const { return voices_.size(); }

  void FrameStart() override;
  // Voices only move on in time, which a skipped frame gives them as a played one would.
  int64_t IdleFrames(int64_t, int64_t, int64_t limit) const override { return limit; }
  void FrameSkipped() override { FrameStart(); }
  void ApplicationQuit() override;

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
  };
  float Effective(float volume) const;

  Runtime& runtime_;
  std::unique_ptr<AudioBackend> backend_;
  std::map<int, Voice> voices_;
  float masterVolume_ = 1;
};

}  // namespace Engine
