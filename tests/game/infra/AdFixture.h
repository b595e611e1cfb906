#pragma once
#include <string>

#include "engine/ads/AdSimulator.h"
#include "game/shared/ConfigController.h"
#include "game/scenes/AdControllers.h"
#include "game/infra/AdNetworkController.h"
#include "game/infra/VideoAdNetworkController.h"
#include "tests/game/economy/ServiceFixture.h"

// The service scene with the advert object, the stand-in networks answering loads after 1 s,
// initialising in 0.5 s and showing 5 s cards. Unit ids come padded, as a writer might type them.
class AdFixture : public ServiceFixture {
 public:
  static constexpr const char* Interstitial = "house-interstitial";
  static constexpr const char* Rewarded1 = "house-rewarded-play-again";
  static constexpr const char* Rewarded2 = "house-rewarded-keys";

  AdFixture() {
    GameConfig config = ConfigController::Config();
    config.adUnitIds.androidInterstitial = std::string(" ") + Interstitial + "\t";
    config.adUnitIds.androidRewarded = std::string(Rewarded1) + " ";
    config.adUnitIds.androidRewardedCoin = std::string("  ") + Rewarded2;
    config.adUnitIds.videoNetworkGameId = " house-game ";
    config.rewardedVideoAmount = 3;
    ConfigController::SetConfig(config);
  }

  // Loads the service scene with the advert object; `until` runs until every unit has loaded.
  void LoadAdScene(bool untilLoaded = true, std::function<void(Engine::Object& canvas)> extra = {}) {
    LoadServiceScene("Test", [this, extra](Engine::Object& canvas) {
      EnsureAdControllers(runtime());
      if (extra) extra(canvas);
    });
    if (untilLoaded) RunUntil([] { return ads().IsRewardedLoaded() && ads().IsRewardedLoaded2() && ads().IsInterstitialLoaded(); }, 5, "adverts loaded");
  }
  static AdNetworkController& ads() { return *AdNetworkController::instance; }
  Engine::AdSimulator& sim() { return Engine::AdSimulator::Of(runtime()); }
};
