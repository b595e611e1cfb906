#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Image;
}

enum class StoryPropMotion { Still, Sway, Bob, Drift, Rise, Twinkle, Burst };

// "" is still; an unknown name is none.
std::optional<StoryPropMotion> ParseStoryPropMotion(const std::string& name);

// Moves a prop of a story background, a pure function of the time since the scene began (plus
// its delay), so every run and every screenshot shows the same frame.
class StoryProp : public Engine::Component {
 public:
  StoryPropMotion motion = StoryPropMotion::Still;
  float period = 4, amount = 10, delay = 0;
  // Where it rests and its scale (the motion moves about them).
  Engine::Vec2 rest;
  float scale = 1;
  Engine::Image* image = nullptr;

  // Places the prop at `seconds` into its motion.
  void Pose(double seconds);
  void Start() override;
  void Update() override;

 private:
  double elapsed_ = 0;
};
