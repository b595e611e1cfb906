/*
 * Gives each primary pointer press its feedback: a particle burst at the pointer and, if a widget
 * takes the press, the button sound. PressesAWidget decides about the sound only.
 */
#include "game/infra/UIClick.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQuery.h"
#include "game/shared/Sound.h"

namespace {
// Whether a press at `screen` lands on a widget that takes it.
bool PressesAWidget(Engine::Runtime& runtime, Engine::Vec2 screen) {
  // The hit may be a child of the widget, so the search climbs the parents. The nearest active
  // Selectable decides, even when it is not interactable.
  for (Engine::Object* o = Engine::RaycastUi(runtime, screen); o; o = o->parent())
    if (auto* s = o->GetComponent<Engine::Selectable>(); s && s->isActiveAndEnabled()) return s->IsInteractable();
  return false;
}
}  // namespace

void UIClick::Update() {
  Engine::InputSystem& input = runtime().input();
  if (!input.GetPointerDown()) return;
  Engine::Vec2 at = input.pointerPosition();
  if (particleClick) {
    Engine::RectTransform& r = particleClick->rect();
    r.SetWorldPosition(Engine::ScreenToCanvas(runtime(), at));
    r.z = 0;
    if (burst > 0) particleClick->Emit(burst);
  }
  if (Sound::instance && PressesAWidget(runtime(), at)) Sound::instance->PlayButton();
}
