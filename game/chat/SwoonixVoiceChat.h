#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/chat/SwoonixChattingItem.h"

class SwoonixChattingSystem;
class SwoonixChattingManager;

// A voice-note bubble with play, pause and a progress slider, free or behind a price lock.
// Ownership is the int preference senderName + "_Voice_" + voiceName. The note plays through the
// bubble's own audio source and stops (rewound) 0.5 s after the clip's length.
class SwoonixVoiceChat : public SwoonixChattingItem {
 public:
  std::string senderName;
  Engine::Label* senderNameText = nullptr;
  Engine::Image* profilPicture = nullptr;
  std::shared_ptr<const Engine::Sprite> spritesImage;
  // The play and pause buttons' images.
  Engine::Image* play = nullptr;
  Engine::Image* pause = nullptr;
  Engine::AudioSource* audioplayer = nullptr;
  Engine::Slider* audioSlider = nullptr;
  Engine::Object* locked = nullptr;
  Engine::Label* priceText = nullptr;
  Engine::Image* priceVoice = nullptr;
  std::shared_ptr<const Engine::Sprite> coinSprites;
  std::shared_ptr<const Engine::Sprite> diamondSprites;
  std::string priceString;
  std::string voiceName;
  int price = 0;
  float audioLength = 0;
  bool audioPlayed = false;
  float timer = 0;
  SwoonixChattingManager* chattingManager = nullptr;
  SwoonixChattingSystem* chattingSystem = nullptr;
  // One pool serves both sides: the bubble is aligned to the left edge (the character's) or the right.
  bool left = true;
  Engine::RectTransform* bubble = nullptr;

  // Shows the picture, the length and the price; the note starts stopped at 0.
  void SetVoiceChat();
  // audioLength = clip length + 0.5 s, also the slider's maximum.
  void SetSliderAudio();
  void SetVoiceChatPrice();
  // Pauses every voice note of the panel, then plays this one (resuming a paused one).
  void PlayAudio();
  void PauseAudio();
  // Paused, stopped and rewound: timer and slider at 0.
  void StopAudio();
  // Debits and owns the note, or opens the shop of the price's currency (nothing debited). A note
  // already owned (bought through another bubble) only unlocks.
  void BuyVoice();

  // senderName + "_Voice_" + voiceName.
  std::string OwnershipKey() const;

  void Update() override;
  void BackToPoolContainer() override;
};
