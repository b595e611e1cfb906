#pragma once
#include "engine/ui/Label.h"
#include "game/economy/OkDialog.h"

// Tells the player what a rewarded video paid out.
class RewardedVideoDialog : public OkDialog {
 public:
  Engine::Label* amountText = nullptr;

  // Shows "+" and the amount granted.
  void SetAmount(int amount);
  int amount() const { return amount_; }

 private:
  int amount_ = 0;
};
