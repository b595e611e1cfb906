/*
 * Turns a dialog type into a built object and keeps the list of dialogs on show. GetDialog
 * instantiates a template inactive; ShowDialog settles what happens to a dialog already showing,
 * then lists the new one and activates it. Dialogs take themselves off the list through Forget
 * when they close or are destroyed. The back key and the showing test both go by the newest listed
 * dialog that is not closing.
 */
#include "game/economy/DialogController.h"

#include "engine/core/SingleInstance.h"
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

DialogController* DialogController::instance = nullptr;

void DialogController::Awake() {
  // A later instance loses only this component; its object stays.
  if (!Engine::ClaimSingleInstance(instance, *this, Engine::SingleInstanceLoser::DestroyComponent)) return;
}

void DialogController::OnDestroy() {
  Engine::ReleaseSingleInstance(instance, *this);
}

Dialog* DialogController::GetDialog(DialogType type) {
  auto it = dialogTemplates.find(type);
  if (it == dialogTemplates.end() || !it->second) {
    Engine::Log::Error("DialogController: no template for dialog type {}", static_cast<int>(type));
    return nullptr;
  }
  const Engine::Prefab& build = it->second;
  // Built inactive, so nothing of it awakes or shows before ShowDialog.
  Engine::Object& root = runtime().Instantiate(
      [&build](Engine::Object& o) {
        o.SetActive(false);
        build(o);
      },
      dialogParent ? dialogParent : &gameObject(), "Dialog" + std::to_string(static_cast<int>(type)));
  Dialog* dialog = root.GetComponent<Dialog>();
  if (!dialog) {
    Engine::Log::Error("DialogController: the template of dialog type {} has no dialog", static_cast<int>(type));
    runtime().DestroyImmediate(root);
    return nullptr;
  }
  dialog->dialogType = type;
  return dialog;
}

bool DialogController::ShowDialog(Dialog* dialog, DialogShow option) {
  if (!dialog) return false;
  // Keeps one dialog from being listed twice or revived during its closing animation.
  if (dialog->isShown() || dialog->isClosing()) return false;
  if (IsDialogShowing()) {
    if (option == DialogShow::DONT_SHOW_IF_OTHERS_SHOWING) {
      // The controller disposes of the refused dialog, so the caller must not use its pointer
      // after this.
      runtime().Destroy(dialog->gameObject());
      return false;
    }
    // Copy: Close() shrinks the list.
    auto open = showing_;
    for (auto& d : open)
      if (d) d->Close();
  }
  // Listed before Show, so code that runs while it opens already finds it as the current dialog.
  showing_.push_back(dialog);
  dialog->Show();
  return true;
}

Dialog* DialogController::ShowDialog(DialogType type, DialogShow option) {
  Dialog* dialog = GetDialog(type);
  // A missing template needs no test here: the null dialog is refused by the other overload.
  return ShowDialog(dialog, option) ? dialog : nullptr;
}

Dialog* DialogController::current() const {
  // Newest first, skipping dead references and closing dialogs: with A and B listed and B closing,
  // the answer is A.
  for (auto it = showing_.rbegin(); it != showing_.rend(); ++it)
    if (Dialog* d = it->Get(); d && !d->isClosing()) return d;
  return nullptr;
}

void DialogController::CloseCurrentDialog() {
  if (Dialog* d = current()) d->Close();
}

void DialogController::Forget(Dialog& dialog) {
  // Also sweeps out references whose dialog is gone. Repeated calls do no harm, which matters
  // because Close and OnDestroy both come here.
  std::erase_if(showing_, [&](const Engine::Ref<Dialog>& d) { return !d || d.Get() == &dialog; });
}

void DialogController::Update() {
  if (!runtime().input().GetKeyDown(Engine::Key::Back)) return;
  // Only the top dialog is asked: when it forbids escape the key does nothing, and does not reach
  // one beneath.
  if (Dialog* d = current(); d && d->enableEscape) d->Close();
}
