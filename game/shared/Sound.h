#pragma once
#include <map>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/resources/AudioClip.h"

// The sound service: short effects such as button clicks, played over one another. Lives on
// the service layer's master object; the first instance wins. Silent when headless.
class Sound : public Engine::Component {
 public:
  enum class Button { Default };
  // The game's other cues.
  enum class Effect { MessageIn, MessageSent, Match, CoinSpent, PictureUnlocked, Toast };
  // A press that sounds within this long of the last click stays quiet: the tap sparkle and the
  // button pressed both ask for the click of one tap.
  static constexpr double ClickRepeatSeconds = 0.3;

  static Sound* instance;

  std::map<Button, std::shared_ptr<const Engine::AudioClip>> buttonClips;
  std::map<Effect, std::shared_ptr<const Engine::AudioClip>> effectClips;
  float volume = 1;
  Engine::AudioSource* source = nullptr;

  void PlayButton(Button button = Button::Default);
  void PlayEffect(Effect effect);
  // PlayEffect on the service when there is one.
  static void Cue(Effect effect);
  void Play(std::shared_ptr<const Engine::AudioClip> clip);
  // How many button sounds were requested (also without a clip); for checks.
  int buttonPlays() const { return buttonPlays_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  int buttonPlays_ = 0;
  double lastClick_ = -1;
};
