#pragma once
#include "engine/core/Component.h"
#include "engine/ui/ParticleEmitter.h"

// The tap sparkle: on every press of the primary pointer the effect moves under the pointer
// (z = 0) and emits `burst` particles; a press on a widget that takes it plays the click.
class UIClick : public Engine::Component {
 public:
  Engine::ParticleEmitter* particleClick = nullptr;
  int burst = 12;

  void Update() override;
};
