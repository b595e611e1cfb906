#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/economy/PurchaseHold.h"

class UITransition;

// A panel that sells one special episode by scene name, for `cost` of the currency it names
// ("Key", "Diamond" or "Coin"; it charges the currency it shows).
class PlayStoryManager : public Engine::Component {
 public:
  UITransition* uITransition = nullptr;
  Engine::Button* button_play = nullptr;
  Engine::Button* button_locked = nullptr;
  std::string scene_name;
  Engine::Label* text_cost = nullptr;
  int cost = 15;
  std::string currency_str = "Key";

  void BuyEpisode();
  void ButtonPlayClick();
  // The currency index `currency_str` names; keys for anything else (logged).
  int Currency() const;

  void Start() override;

 private:
  void ShowPaid();
  PurchaseHold hold_;
};
