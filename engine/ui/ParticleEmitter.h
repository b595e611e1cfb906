#pragma once
#include <memory>
#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Engine {

/// Small sprite (or plain square) particles on the virtual clock, drawn in the emitter's
/// local space around its pivot. Directions and speeds come from the runtime's seeded random
/// source, so a seed replays the same burst.
class ParticleEmitter : public Graphic {
 public:
  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
  };

  ParticleEmitter() { raycastTarget = false; }

  std::shared_ptr<const Sprite> sprite;
  float lifetime = 1;
  /// Launch speed (units per second) and direction (degrees, counter-clockwise from +x).
  float minSpeed = 100, maxSpeed = 300;
  float minAngle = 0, maxAngle = 360;
  /// Acceleration in local space (y up).
  Vec2 gravity{0, -600};
  /// Size and alpha at birth and at death, linear over life.
  float startSize = 24, endSize = 8;
  float startAlpha = 1, endAlpha = 0;
  /// Particles per second while emitting (Play/Stop); bursts come from Emit.
  float emissionRate = 0;
  int maxParticles = 500;
  /// Ignores the time scale (effects during a paused game).
  bool unscaledTime = false;

  /// Emits `count` particles now (beyond maxParticles the oldest go first).
  void Emit(int count);
  void Play() { emitting_ = true; }
  void Stop() { emitting_ = false; }
  bool emitting() const { return emitting_; }
  void Clear() { particles_.clear(); }
  const std::vector<Particle>& particles() const { return particles_; }

  void Update() override;
  bool WaitsForChange() const override { return particles_.empty() && !(emitting_ && emissionRate > 0); }
  void OnDisable() override;
  void Populate(const GraphicDrawContext& context) const override;

 private:
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float emitCarry_ = 0;
};

}  // namespace Engine
