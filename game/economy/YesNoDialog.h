#pragma once
#include <functional>

#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/economy/Dialog.h"

// A question with two answers. Either answer runs its action (if set), plays the click and
// closes the dialog.
class YesNoDialog : public Dialog {
 public:
  YesNoDialog() {
    enableAd = false;
    enableEscape = true;
  }

  std::function<void()> onYesClick, onNoClick;
  Engine::Label* title = nullptr;
  Engine::Label* message = nullptr;
  // Set by the builder; pressing them answers.
  Engine::Button* yesButton = nullptr;
  Engine::Button* noButton = nullptr;

  virtual void OnYesClick();
  virtual void OnNoClick();

  void Awake() override;

 private:
  Engine::ScopedConnection yesConnection_, noConnection_;
};
