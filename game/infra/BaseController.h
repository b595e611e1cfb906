#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/shared/Music.h"

// Base of scene controllers: makes sure the service layer's master object exists and starts
// the scene's music.
class BaseController : public Engine::Component {
 public:
  // Made persistent when set (a root object).
  Engine::Object* donotDestroyOnLoad = nullptr;
  // Template of the master object, created when none exists yet.
  Engine::Prefab gameMaster;
  std::string sceneName;
  Music::Type music = Music::Type::None;
  int numofEnterScene = 0;

  void Awake() override;
  void Start() override;
};
