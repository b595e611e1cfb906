#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace Engine {

class AudioSource;

/// The story's music manager: one looping track at a time, by the names the layout gives
/// (name -> audio resource path). Silent when headless.
class StoryMusic : public Component {
 public:
  std::map<std::string, std::string> tracks;
  float volume = 1;

  /// Starts the track (the one already playing carries on). False for an unknown name (logged).
  bool Play(const std::string& name);
  void Stop();
  const std::string& playing() const { return playing_; }

  void Awake() override;

 private:
  AudioSource* source_ = nullptr;
  std::string playing_;
};

}  // namespace Engine
