#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Engine {
class Label;
}

// What a result screen says about the episode just played: its title, the pictures it sells and
// how many of them the player owns, and the next episode on the map (open, or its price). A
// success also marks the episode finished for the map.
class StoryResultSummary : public Engine::Component {
 public:
  Engine::Label* titleLabel = nullptr;
  Engine::Label* picturesLabel = nullptr;
  Engine::Label* nextLabel = nullptr;
  // The success screen records the episode as finished.
  bool success = false;

  // The paid pictures an episode offers (chat pictures and phone photos with a price), and how
  // many of them are bought.
  struct Pictures {
    int offered = 0;
    int owned = 0;
  };
  Pictures PicturesOf(const std::string& scene) const;

  void Start() override;
};
