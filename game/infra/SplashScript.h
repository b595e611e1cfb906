#pragma once
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

/// The splash scene: waits 3 s, then loads "mainMenu" directly (no transition yet exists).
class SplashScript : public Engine::Component {
 public:
  static constexpr double WaitSeconds = 3.0;
  void Start() override;

 private:
  Engine::Routine WaitThenLoad();
};
