/*
 * Sizes a canvas's rect to the runtime's reference resolution and keeps the canvas registered with
 * the UI system while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

Canvas& Canvas::Create(Runtime& runtime, std::string name, int sortOrder) {
  Object& o = runtime.CreateObject(std::move(name));
  Canvas& canvas = o.AddComponent<Canvas>();
  canvas.sortOrder = sortOrder;
  canvas.ApplyReferenceSize();
  return canvas;
}

void Canvas::ApplyReferenceSize() {
  RectTransform& r = rect();
  r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
  // Only a root canvas is moved to the origin; a nested one keeps its offset from its parent.
  if (!gameObject().parent()) r.anchoredPosition = {0, 0};
  r.sizeDelta = {runtime().referenceWidth(), runtime().referenceHeight()};
}

void Canvas::Awake() { ApplyReferenceSize(); }
void Canvas::OnEnable() { runtime().ui().AddCanvas(*this); }
void Canvas::OnDisable() { runtime().ui().RemoveCanvas(*this); }

}  // namespace Engine
