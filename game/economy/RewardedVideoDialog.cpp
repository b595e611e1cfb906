#include "game/economy/RewardedVideoDialog.h"

#include <string>

void RewardedVideoDialog::SetAmount(int amount) {
  amount_ = amount;
  if (amountText) amountText->SetText("+" + std::to_string(amount));
}
