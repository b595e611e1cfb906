#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/AudioClip.h"

namespace Engine {

/// A component that plays a clip through the runtime's audio. One main voice (Play, Pause,
/// Stop, time) plus any number of one-shots on the side. Disabling or destroying the
/// component stops all of them; plays are refused while it is not active and enabled.
class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  /// Read when a voice starts; SetVolume also changes voices already playing.
  float volume = 1;
  bool loop = false;
  /// Plays `clip` each time the source becomes enabled.
  bool playOnAwake = false;

  /// Starts `clip` from the beginning (restarting it if it was playing).
  void Play();
  /// Holds the main voice where it is.
  void Pause();
  void UnPause();
  /// Stops the main voice; one-shots play out.
  void Stop();
  /// Plays `oneShot` once at `volume * volumeScale`, beside the main voice.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
  void SetVolume(float newVolume);

  /// The main voice is playing (not paused, not ended).
  bool isPlaying() const;
  bool isPaused() const;
  /// Seconds into the main voice's clip; 0 when stopped. Note: hides Component::time().
  double time() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    int voice;
    float volumeScale;
  };
  bool CanPlay(const char* what) const;
  void StopEverything();

  int voice_ = -1;
  std::vector<OneShot> oneShots_;
};

}  // namespace Engine
