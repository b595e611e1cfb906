#pragma once
#include "engine/resources/AudioClip.h"

namespace Engine {

/// What a voice is doing. A voice that ended or was stopped is Stopped for good.
enum class VoiceState { Stopped, Playing, Paused };

/// Plays clips as voices. A desktop backend mixes real sound from `clip.file`; the silent one
/// only keeps time. Voice ids are positive and never reused while the backend lives (a backend
/// on reusable channels maps them), so a stale id can never touch another sound. Unknown or
/// ended ids are ignored by every call.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts `clip` from its beginning at `volume` (0..1). Returns the voice id, or -1 when it
  /// cannot be played (missing file, no free channel).
  virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual VoiceState State(int voice) const = 0;
  /// Seconds into the clip (within the current loop); 0 once stopped.
  virtual double Position(int voice) const = 0;
  /// Called once per frame with the unscaled frame time, before any component updates.
  virtual void Update(double deltaSeconds) = 0;

  bool IsPlaying(int voice) const { return State(voice) == VoiceState::Playing; }
};

}  // namespace Engine
