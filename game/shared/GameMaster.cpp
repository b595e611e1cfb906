/*
 * Claims the single-instance slot on waking and gives it up on destruction.
 */
#include "game/shared/GameMaster.h"

#include "engine/core/SingleInstance.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

GameMaster* GameMaster::instance = nullptr;

void GameMaster::Awake() {
  // A losing copy stops here, before it could be made to outlive its scene.
  if (!Engine::ClaimSingleInstance(instance, *this)) return;
  if (!gameObject().parent())
    runtime().DontDestroyOnLoad(gameObject());
  else
    Engine::Log::Warn("GameMaster on '{}' is not a root object; it ends with its scene", gameObject().Path());
}

void GameMaster::OnDestroy() {
  Engine::ReleaseSingleInstance(instance, *this);
}
