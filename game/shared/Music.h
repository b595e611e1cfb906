#pragma once
#include <map>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/resources/AudioClip.h"

// The music service: one looping track at a time, by type. Lives on the service layer's master
// object; the first instance wins and later copies remove themselves. Silent when headless.
class Music : public Engine::Component {
 public:
  enum class Type { None, MainMenu, ChatApp, Room, Story, Minigame };

  static Music* instance;

  // Set by the builder; a type without a clip plays nothing.
  std::map<Type, std::shared_ptr<const Engine::AudioClip>> clips;
  float volume = 1;
  // The player; its own one is added on the same object when the builder set none.
  Engine::AudioSource* source = nullptr;

  // Starts the type's track; the track already playing carries on. Type::None stops.
  void Play(Type type);
  void Stop();
  Type playing() const { return playing_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  Type playing_ = Type::None;
};
