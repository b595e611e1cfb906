/*
 * Simulates short-lived particles on the CPU and turns each living one into a single quad for
 * drawing. Emit appends to a shared list, Update ages and moves what is there before adding the
 * new ones owed, and Populate only reads the list. New particles join at the back and removal
 * keeps the order, so the front is the oldest.
 */
#include "engine/ui/ParticleEmitter.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace Engine {

void ParticleEmitter::Emit(int count) {
  Random& random = runtime().random();
  for (int i = 0; i < count; ++i) {
    if (maxParticles <= 0) return;
    if (static_cast<int>(particles_.size()) >= maxParticles) particles_.erase(particles_.begin());
    float angle = random.Range(minAngle, maxAngle) * 3.14159265358979f / 180.f;
    float speed = random.Range(minSpeed, maxSpeed);
    particles_.push_back({{0, 0}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0, lifetime});
  }
}

void ParticleEmitter::Update() {
  float dt = unscaledTime ? time().unscaledDeltaTime() : time().deltaTime();
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so the new speed already counts in this step.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (emitting_ && emissionRate > 0) {
    // The fraction left over is carried on: at 30 per second and a 1/60 s step, 0.5 accrues per
    // update and one particle appears every second update.
    emitCarry_ += emissionRate * dt;
    int whole = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(whole);
    Emit(whole);
  }
}

void ParticleEmitter::OnDisable() {
  Graphic::OnDisable();
  particles_.clear();
}

void ParticleEmitter::Populate(const GraphicDrawContext& context) const {
  Color base = DrawColor(context.groupAlpha);
  Rect source = sprite ? Rect{0, 0, static_cast<float>(sprite->width), static_cast<float>(sprite->height)} : Rect{};
  for (const Particle& p : particles_) {
    // A lifetime of zero counts as finished, which avoids dividing by it.
    float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1;
    float size = startSize + (endSize - startSize) * t;
    Color c = base;
    c.a *= startAlpha + (endAlpha - startAlpha) * t;
    if (size <= 0 || c.a <= 0) continue;
    Rect r{p.position.x - size / 2, p.position.y - size / 2, size, size};
    DrawCommand cmd = MakeQuad(context, sprite ? DrawCommand::Kind::Image : DrawCommand::Kind::Rect, r, c);
    cmd.sprite = sprite;
    cmd.source = source;
    context.out->push_back(std::move(cmd));
  }
}

}  // namespace Engine
