#include "game/infra/UIClick.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiQuery.h"

void UIClick::Update() {
  Engine::InputSystem& input = runtime().input();
  if (!particleClick || !input.GetPointerDown()) return;
  Engine::RectTransform& r = particleClick->rect();
  r.SetWorldPosition(Engine::ScreenToCanvas(runtime(), input.pointerPosition()));
  r.z = 0;
  if (burst > 0) particleClick->Emit(burst);
}
