#pragma once
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// Fires `onClick` on a press and release on it without a drag past the dead zone.
class Button : public Selectable, public PointerClickHandler {
 public:
  Signal<> onClick;

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace Engine
