/*
 * Puts both advert controllers and the rewarded keys payer on one root object; EnsureAdControllers
 * does nothing while AdNetworkController::instance is set, so scenes can call it repeatedly.
 */
#include "game/scenes/AdControllers.h"

#include "engine/core/Runtime.h"
#include "game/economy/RewardedVideoButton.h"
#include "game/infra/AdNetworkController.h"
#include "game/infra/VideoAdNetworkController.h"

Engine::Prefab MakeAdControllers() {
  return [](Engine::Object& root) {
    root.AddComponent<AdNetworkController>();
    root.AddComponent<VideoAdNetworkController>();
    root.AddComponent<RewardedKeysPayer>();
  };
}

void EnsureAdControllers(Engine::Runtime& runtime) {
  if (AdNetworkController::instance) return;
  runtime.Instantiate(MakeAdControllers(), nullptr, "AdControllers");
}
