#pragma once
#include "engine/core/Component.h"

// The older chooser's way into the episode: every part worn must be paid for; then the indices
// are saved and the episode after "currentWorld" loads.
class SceneChanger : public Engine::Component {
 public:
  static constexpr const char* CurrentWorldKey = "currentWorld";

  void SceneStory();
};
