#pragma once
#include "engine/core/Signal.h"
#include "engine/ui/Button.h"

// A button with game behaviour: pressing `button` calls OnButtonClick(), which subclasses
// override (the base plays the click).
class MyButton : public Engine::Component {
 public:
  // The button on the same object when the builder set none.
  Engine::Button* button = nullptr;

  virtual void OnButtonClick();

  void Awake() override;

 private:
  Engine::ScopedConnection clickConnection_;
};
