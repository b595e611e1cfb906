/*
 * Decides whether a widget can be used and which tint its target graphic should have. Enabling
 * registers the widget as the graphic's tint source, and disabling withdraws it; the tint follows
 * from the pressed flag and the interactable checks.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiCast.h"

namespace Engine {

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  for (const Object* o = &gameObject(); o; o = o->parent()) {
    for (auto& c : o->components()) {
      auto* group = UiCast<CanvasGroup>(c.get());
      if (!group || !group->isActiveAndEnabled()) continue;
      // Tested before ignoreParentGroups, so a group that ignores its parents can still block its
      // own subtree.
      if (!group->interactable) return false;
      if (group->ignoreParentGroups) return true;
    }
  }
  return true;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  if (targetGraphic) targetGraphic->SetTintSource(this);
}

void Selectable::OnDisable() {
  // Cleared here so that a press under way does not survive into the next enable.
  pressed_ = false;
  if (targetGraphic) {
    targetGraphic->SetTintSource(nullptr);
    targetGraphic->SetTint(Color::White());
  }
}

Color Selectable::StateTint() const {
  return !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

}  // namespace Engine
