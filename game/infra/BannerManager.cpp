/*
 * Passes a delayed banner request on to the ad controller, and does nothing if no instance exists
 * by then.
 */
#include "game/infra/BannerManager.h"

#include "engine/core/Ref.h"
#include "game/shared/Timer.h"
#include "game/infra/AdNetworkController.h"

void BannerManager::Start() {
  Timer::Schedule(*this, 0.5, [this] { RequestBanner(); });
}

void BannerManager::RequestBanner() {
  if (AdNetworkController::instance) AdNetworkController::instance->RequestBanner();
}
