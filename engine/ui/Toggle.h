#pragma once
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Graphic;

/// A switch flipped by a click; `graphic` (the check mark) is enabled while on.
class Toggle : public Selectable, public PointerClickHandler {
 public:
  Graphic* graphic = nullptr;
  Signal<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& data) override;
  void OnEnable() override;
  void Start() override;

 private:
  void UpdateGraphic();
  bool isOn_ = false;
};

}  // namespace Engine
