#pragma once
#include "game/infra/BaseController.h"
#include "game/infra/UITransition.h"

// A story result screen's controller: the back key leads to the main menu (unless a dialog
// is open).
class StoryResultController : public BaseController {
 public:
  UITransition* fader = nullptr;
  void LateUpdate() override;
};
