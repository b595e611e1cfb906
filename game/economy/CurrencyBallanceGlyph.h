#pragma once
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/Label.h"

// A balance label: shows the balance of `currencyIndex` (0 coin, 1 diamond, 2 key) in decimal
// from its start on and follows every change until it is destroyed. A number too wide for the
// label is drawn smaller, so it never runs over the pill's icon or "+".
class CurrencyBallanceGlyph : public Engine::Component {
 public:
  int currencyIndex = 0;
  // The label on the same object when the builder set none.
  Engine::Label* label = nullptr;

  void Refresh();

  void Start() override;

 private:
  Engine::ScopedConnection changed_;
  float fullSize_ = 0;
};
