#pragma once
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

/// The splash scene: "mainMenu" opens 3 s after the start. With a scene fader the change goes
/// through it (its wipe starts early, so the menu still opens at 3 s); without one the menu is
/// loaded directly.
class SplashScript : public Engine::Component {
 public:
  static constexpr double WaitSeconds = 3.0;
  void Start() override;

 private:
  Engine::Routine WaitThenLoad();
};
