#pragma once
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/economy/Dialog.h"
#include "game/shared/DialogType.h"

// Builds dialogs from their templates and shows them one at a time. Lives on the service
// layer's master object (the first instance wins); the back key closes the dialog on top when
// it allows escape.
class DialogController : public Engine::Component {
 public:
  static DialogController* instance;

  // Filled by the master object's builder; other scenes may add or replace templates.
  std::map<DialogType, Engine::Prefab> dialogTemplates;
  // Where dialogs are created (under a canvas); this object when unset.
  Engine::Object* dialogParent = nullptr;

  // A new, unshown dialog built from the type's template; null (logged) without a template.
  Dialog* GetDialog(DialogType type);
  template <class T> T* GetDialog(DialogType type) { return dynamic_cast<T*>(GetDialog(type)); }
  // DONT_SHOW_IF_OTHERS_SHOWING discards `dialog` while another one is showing;
  // REPLACE_CURRENT closes the showing one first. Returns whether `dialog` was shown.
  bool ShowDialog(Dialog* dialog, DialogShow option);
  // GetDialog then show; the dialog when it was shown, else null.
  Dialog* ShowDialog(DialogType type, DialogShow option);

  bool IsDialogShowing() const { return current() != nullptr; }
  // The dialog on top (shown and not closing), or null.
  Dialog* current() const;
  void CloseCurrentDialog();
  // A dialog that closes or is destroyed leaves the showing list.
  void Forget(Dialog& dialog);

  void Awake() override;
  void Update() override;
  // Acts on the back key only.
  bool WaitsForChange() const override { return true; }
  void OnDestroy() override;

 private:
  std::vector<Engine::Ref<Dialog>> showing_;
};
