/*
 * Drives a video advert network and passes this component as the listener for initialising,
 * loading and showing, so results come back through the On... methods, which at most log and
 * reload. Awake has to run first, since it fills the ids that the other methods send.
 * InitializeAds then requests both placements without waiting for OnInitializationComplete. After
 * that, showing drives reloading: ShowNetworkInterstitial requests the next interstitial, and
 * OnShowComplete the next rewarded placement.
 */
#include "game/infra/VideoAdNetworkController.h"

#include "engine/ads/AdSimulator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "game/shared/ConfigController.h"

VideoAdNetworkController* VideoAdNetworkController::instance = nullptr;

Engine::VideoAdNetwork& VideoAdNetworkController::network() { return Engine::SecondAdNetwork(runtime()); }

void VideoAdNetworkController::Awake() {
  // A component that does not win the claim stops here, before it can configure the simulator or
  // initialise the network a second time.
  if (!Engine::ClaimSingleInstance(instance, *this)) return;
  Engine::AdSimulator& sim = Engine::AdSimulator::Of(runtime());
  // The simulator is shared through the runtime, so settings that are already in place are kept.
  if (!sim.configured()) sim.Configure(ConfigController::Config().adSimulation);
  const AdUnitIds& ids = ConfigController::Config().adUnitIds;
  _androidGameId = AdUnitIds::Trim(ids.videoNetworkGameId);
  _iOSGameId = AdUnitIds::Trim(ids.videoNetworkIosGameId);
  _androidAdUnitId = "Interstitial_Android";
  _iOsAdUnitId = "Interstitial_iOS";
  _adUnitId = _androidAdUnitId;  // not an iPhone
  _rewardedAndroidAdUnitId = "Rewarded_Android";
  _rewardedIOsAdUnitId = "Rewarded_iOS";
  _rewardedAdUnitId = _rewardedAndroidAdUnitId;
  // Replaces the "BannerAdPlacement" defaults of the fields; a value set before Awake is lost
  // here, as with the other ids.
  bannerPlacementId = "Banner_Android";
  bannerPlacementIdIos = "Banner_iOS";
  Engine::Log::Info("video adverts: placements {}, {}, {}", _adUnitId, _rewardedAdUnitId, bannerPlacementId);
  InitializeAds();
}

void VideoAdNetworkController::OnDestroy() { Engine::ReleaseSingleInstance(instance, *this); }

void VideoAdNetworkController::InitializeAds() {
  _gameId = _androidGameId;
  network().Initialize(_gameId, _testMode, this);
  loadInterstitial();
  loadRewarded();
  network().SetBannerPosition(bannerPosition);
}

void VideoAdNetworkController::loadInterstitial() { network().Load(_androidAdUnitId, this); }
void VideoAdNetworkController::loadRewarded() { network().Load(_rewardedAdUnitId, this); }

void VideoAdNetworkController::ShowNetworkInterstitial() {
  network().Show(_androidAdUnitId, this);
  // Requested straight after the show call, not on its completion; a failed load is just logged,
  // so the next request comes with the next call.
  loadInterstitial();
}

void VideoAdNetworkController::LoadBanner() {
  // Sent again so that a bannerPosition changed since InitializeAds takes effect.
  network().SetBannerPosition(bannerPosition);
  // The load may finish after this component is gone, so the callback holds a checked Ref instead
  // of `this`.
  Engine::Ref<VideoAdNetworkController> self = this;
  network().LoadBanner(_adUnitId, {[self] {
                                     if (self) self->ShowBannerAd();
                                   },
                                   [](const std::string& message) { Engine::Log::Info("Banner Error: {}", message); }});
}

void VideoAdNetworkController::ShowBannerAd() { network().ShowBanner(bannerPlacementId, {}); }
void VideoAdNetworkController::HideBannerAd() { network().HideBanner(false); }

void VideoAdNetworkController::OnInitializationComplete() { Engine::Log::Info("video adverts: initialised"); }
void VideoAdNetworkController::OnInitializationFailed(int error, const std::string& message) {
  Engine::Log::Info("video adverts: initialisation failed: {} - {}", error, message);
}
void VideoAdNetworkController::OnAdLoaded(const std::string& placementId) {
  Engine::Log::Info("video adverts: loaded {}", placementId);
}
void VideoAdNetworkController::OnFailedToLoad(const std::string& placementId, int error, const std::string& message) {
  Engine::Log::Info("Error loading Ad Unit: {} - {} - {}", placementId, error, message);
}
void VideoAdNetworkController::OnShowFailure(const std::string& placementId, int error, const std::string& message) {
  Engine::Log::Info("Error showing Ad Unit {}: {} - {}", placementId, error, message);
}
void VideoAdNetworkController::OnShowStart(const std::string&) {}
void VideoAdNetworkController::OnShowClick(const std::string&) {}
void VideoAdNetworkController::OnShowComplete(const std::string& placementId, Engine::VideoShowCompletion completion) {
  // An interstitial needs nothing here because its successor was requested when it was shown.
  if (placementId == _rewardedAdUnitId && completion == Engine::VideoShowCompletion::Completed) {
    Engine::Log::Info("video adverts: rewarded placement completed");
    loadRewarded();
  }
}
