#pragma once
#include "game/economy/YesNoDialog.h"

// "Rate the game?": both answers behave as the base yes/no dialog.
class RateDialog : public YesNoDialog {
 public:
  void OnYesClick() override { YesNoDialog::OnYesClick(); }
  void OnNoClick() override { YesNoDialog::OnNoClick(); }
};
