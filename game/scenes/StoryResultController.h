#pragma once
#include "game/infra/BaseController.h"
#include "game/infra/UITransition.h"

// A story result screen's controller: the back key leads to the main menu (unless a dialog
// is open).
class StoryResultController : public BaseController {
 public:
  UITransition* fader = nullptr;
  void LateUpdate() override;
  // Acts on the back key only: the input system keeps the clock ticking while a key is queued.
  bool WaitsForChange() const override { return true; }
};
