#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvents.h"

namespace Engine {

class Graphic;

/// Base of the widgets a player presses (buttons, toggles, sliders): interactable state,
/// canvas-group interaction and a colour tint of the target graphic per state.
class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  bool interactable = true;
  /// Tinted per state; defaults to the Graphic on this object (found in Awake).
  Graphic* targetGraphic = nullptr;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// Own flag and every canvas group above (up to one that ignores its parents).
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// The target graphic's tint in the current state.
  Color StateTint() const;

 private:
  bool pressed_ = false;
};

}  // namespace Engine
