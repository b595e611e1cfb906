#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/shared/DialogType.h"

// Base of the game's modal dialogs. Built unshown from a template by DialogController; when
// shown, its set-up routine runs (the base part opens it: `panel` scales 0 to 1 over 0.25 s,
// out-back); Close() scales it 1 to 0 over 0.25 s (in-back) and then destroys the dialog.
class Dialog : public Engine::Component {
 public:
  static constexpr float AnimationDuration = 0.25f;

  // Subclass constructors set both.
  bool enableAd = false;
  // The back key closes the dialog while it is on top.
  bool enableEscape = true;
  // The part that scales in and out; the dialog's own object when unset.
  Engine::Object* panel = nullptr;
  // Set by DialogController::GetDialog.
  DialogType dialogType = DialogType::Ok;
  // Runs once the close animation ended, just before the dialog is destroyed.
  std::function<void()> onClosed;

  // Called by DialogController: activates the dialog and runs its set-up routine.
  void Show();
  virtual void Close();
  bool isShown() const { return shown_; }
  bool isClosing() const { return closing_; }

  void OnDestroy() override;

 protected:
  // Overrides run the base first: `co_await Dialog::SetUp();`.
  virtual Engine::Routine SetUp();
  Engine::RectTransform& PanelRect() const { return panel ? panel->rect() : rect(); }

 private:
  bool shown_ = false;
  bool closing_ = false;
};
