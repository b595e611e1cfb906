#pragma once
#include "engine/core/Component.h"

// Marks the service layer's master object, which carries the dialog controller, the music and
// the sound services and survives scene loads. The first one wins; later copies destroy their
// object.
class GameMaster : public Engine::Component {
 public:
  static GameMaster* instance;

  void Awake() override;
  void OnDestroy() override;
};
