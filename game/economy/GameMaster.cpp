/*
 * Keeps one GameMaster registered in `instance` and carries it across scene loads.
 */
#include "game/economy/GameMaster.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

GameMaster* GameMaster::instance = nullptr;

void GameMaster::Awake() {
  if (instance && instance != this) {
    runtime().Destroy(gameObject());
    return;
  }
  instance = this;
  if (!gameObject().parent())
    runtime().DontDestroyOnLoad(gameObject());
  else
    Engine::Log::Warn("GameMaster on '{}' is not a root object; it ends with its scene", gameObject().Path());
}

void GameMaster::OnDestroy() {
  // A duplicate destroyed in Awake gets here too; the comparison keeps it from clearing the
  // survivor's pointer.
  if (instance == this) instance = nullptr;
}
