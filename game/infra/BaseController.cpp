/*
 * Sets up the persistent objects in Awake, then starts the scene's music in Start if a music
 * player exists by then.
 */
#include "game/infra/BaseController.h"

#include "engine/core/Runtime.h"
#include "game/shared/GameMaster.h"

void BaseController::Awake() {
  if (!GameMaster::instance && gameMaster) {
    Engine::Object& master = runtime().Instantiate(gameMaster, nullptr, "GameMaster");
    runtime().DontDestroyOnLoad(master);
  }
  if (donotDestroyOnLoad && !donotDestroyOnLoad->parent()) runtime().DontDestroyOnLoad(*donotDestroyOnLoad);
}

void BaseController::Start() {
  if (Music::instance) Music::instance->Play(music);
}
