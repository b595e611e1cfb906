/*
 * Passes pointer clicks on to `onClick` listeners, dropping them while not interactable.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Emit();
}

}  // namespace Engine
