#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine {

/// The headless backend: no sound, only time. Positions advance with Update, a voice that
/// does not loop ends when it reaches the clip's length, so audio timing is testable on the
/// virtual clock.
class SilentAudioBackend : public AudioBackend {
 public:
  struct Voice {
    std::string clipName;
    double length = 0;
    double position = 0;
    float volume = 1;
    bool loop = false;
    bool paused = false;
  };

  int Play(const AudioClip& clip, float volume, bool loop) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  VoiceState State(int voice) const override;
  double Position(int voice) const override;
  void Update(double deltaSeconds) override;

  /// A live voice (playing or paused), or null.
  const Voice* Find(int voice) const;
  size_t voiceCount() const { return voices_.size(); }
  /// The voices started, by clip name, in order (what would have been heard): the newest
  /// PlayedKept at least; older ones are forgotten, so that a long headless run stays bounded.
  static constexpr size_t PlayedKept = 1024;
  const std::vector<std::string>& played() const { return played_; }
  /// Logs each voice it starts (info level), so a headless run's verbose output says what
  /// would have been heard.
  bool logStarts = false;

 private:
  std::map<int, Voice> voices_;
  std::vector<std::string> played_;
  int nextId_ = 1;
};

}  // namespace Engine
