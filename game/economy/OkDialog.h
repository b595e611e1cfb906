#pragma once
#include <functional>

#include "engine/core/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/economy/Dialog.h"

// A notice with one answer: runs onOkClick (if set), plays the click, closes.
class OkDialog : public Dialog {
 public:
  OkDialog() {
    enableAd = false;
    enableEscape = true;
  }

  std::function<void()> onOkClick;
  Engine::Label* title = nullptr;
  Engine::Label* message = nullptr;
  Engine::Button* okButton = nullptr;

  void OnOkClick();

  void Awake() override;

 private:
  Engine::ScopedConnection okConnection_;
};
