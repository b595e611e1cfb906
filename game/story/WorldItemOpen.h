#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

// The entry of the other story line: never locked; plays "scene_ravo" (world 5 would open an
// outside store page, which this game does not have: it stays).
class WorldItemOpen : public Engine::Component {
 public:
  static constexpr const char* OtherStoryScene = "scene_ravo";

  Engine::Graphic* itemName = nullptr;
  Engine::Image* play = nullptr;
  Engine::Button* button = nullptr;
  std::shared_ptr<const Engine::Sprite> playUnactive, playLoading;
  Engine::Label* subWorldName = nullptr;
  int world = 0;
  int subWorld = 0;

  void OnButtonClick();
  void Start() override;

 private:
  Engine::ScopedConnection connection_;
};
