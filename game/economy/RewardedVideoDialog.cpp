/*
 * Stores the granted amount and, given a label, shows 5 as "+5".
 */
#include "game/economy/RewardedVideoDialog.h"

#include <fmt/format.h>

void RewardedVideoDialog::SetAmount(int amount) {
  amount_ = amount;
  if (amountText) amountText->SetText(fmt::format("+{}", amount));
}
