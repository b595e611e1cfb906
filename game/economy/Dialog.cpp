/*
 * Takes a dialog from hidden to shown to destroyed, with two flags that let each step happen once.
 * Show activates the object and starts the opening routine; Close leaves the controller's list,
 * shrinks the panel and destroys the object when the tween completes.
 */
#include "game/economy/Dialog.h"

#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "game/economy/DialogController.h"

void Dialog::Show() {
  if (shown_ || closing_) return;
  shown_ = true;
  gameObject().SetActive(true);
  StartRoutine(SetUp());
}

Engine::Routine Dialog::SetUp() {
  Engine::RectTransform& r = PanelRect();
  runtime().tweens().KillAll(r);
  r.localScale = {0, 0, 1};
  Engine::Tweens::Scale(r, 1.f, AnimationDuration).SetEase(Engine::EaseType::OutBack).SetLink(*this);
  co_return;
}

void Dialog::Close() {
  if (closing_) return;
  closing_ = true;
  // Leaves the list at once, not when the animation ends, so another dialog can count as current
  // while this one shrinks.
  if (DialogController::instance) DialogController::instance->Forget(*this);
  if (!gameObject().activeInHierarchy()) {
    // Never shown: nothing to animate.
    if (onClosed) onClosed();
    runtime().Destroy(gameObject());
    return;
  }
  Engine::RectTransform& r = PanelRect();
  // Ends an opening tween still under way, which would otherwise drive the same scale against the
  // shrink.
  runtime().tweens().KillAll(r);
  // Tested in the callback, since the dialog may be gone before the tween completes.
  Engine::Ref<Dialog> self = this;
  Engine::Tweens::Scale(r, 0.f, AnimationDuration)
      .SetEase(Engine::EaseType::InBack)
      .SetLink(*this)
      .OnComplete([self] {
        if (!self) return;
        if (self->onClosed) self->onClosed();
        self->runtime().Destroy(self->gameObject());
      });
}

void Dialog::OnDestroy() {
  // Covers a dialog destroyed without Close; after a Close there is nothing left to remove.
  if (DialogController::instance) DialogController::instance->Forget(*this);
}
