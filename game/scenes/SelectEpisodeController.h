#pragma once
#include "game/infra/BaseController.h"
#include "game/infra/UITransition.h"

// The episode map's controller: the key balance's shop, the way back to the main menu (also
// the back key, unless a dialog is open).
class SelectEpisodeController : public BaseController {
 public:
  UITransition* fader = nullptr;

  void OpenKeyShop();
  void BackToMainMenu();
  void LateUpdate() override;
  // Acts on the back key only: the input system keeps the clock ticking while a key is queued.
  bool WaitsForChange() const override { return true; }
};
