/*
 * Loads, shows and reloads the game's adverts: one interstitial and two rewarded units, and it
 * also manages two banner views. Start initialises the network, whose callback requests all three
 * full-screen adverts. A failed load schedules a retry with a growing delay, and an advert that
 * closes or fails to show leads to the next load, so the cycle keeps itself going. The loading and
 * showing flags guard that cycle and must be cleared before a new load is asked for. Callbacks
 * hold a checked reference, since they can arrive after the controller is gone.
 */
#include "game/infra/AdNetworkController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ads/AdSimulator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "game/shared/ConfigController.h"
#include "game/shared/Toast.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/Reachability.h"

AdNetworkController* AdNetworkController::instance = nullptr;

namespace {

Engine::AdRequest CreateAdRequest() {
  Engine::AdRequest request;
  request.keywords.push_back("game");
  request.extras["color_bg"] = "9B30FF";
  return request;
}

}  // namespace

// The fields of one rewarded unit, so that both units share one path.
struct AdNetworkController::Unit {
  // References into the controller's own fields: writing through a Unit changes the controller,
  // and a Unit must not outlive it. Callbacks therefore keep the unit number and call UnitRefs
  // again.
  std::shared_ptr<Engine::RewardedAd>& ad;
  bool& loading;
  bool& showing;
  int& retry;
  Engine::RoutineHandle& retryHandle;
  Engine::Signal<AdNetworkController*, const Engine::AdReward&>& reward;
  const char* label;
  std::string id;
};

// 2 picks the second unit, and any other number the first. The number 0 means the interstitial in
// RetryAfter and should not be passed here.
AdNetworkController::Unit AdNetworkController::UnitRefs(int unit) {
  const AdUnitIds& ids = ConfigController::Config().adUnitIds;
  if (unit == 2)
    return {rewardedAd2,      isLoadingRewarded2, isShowingRewarded2, retryRewarded2, retry2_,
            OnRewardedReward2, "Reward ad2",      AdUnitIds::Trim(ids.androidRewardedCoin)};
  return {rewardedAd,      isLoadingRewarded, isShowingRewarded, retryRewarded, retry1_,
          OnRewardedReward, "Reward ad",      AdUnitIds::Trim(ids.androidRewarded)};
}

// Seconds to wait after the given number of earlier failures in a row: 0 gives 10, 1 gives 20, 2
// gives 40, and from 3 on it stays at 60. A negative count is treated as 0.
double AdNetworkController::RetryDelay(int failures) {
  if (failures >= 3) return 60;
  return std::min(10.0 * std::pow(2.0, std::max(failures, 0)), 60.0);
}

Engine::AdNetwork& AdNetworkController::network() { return Engine::FirstAdNetwork(runtime()); }

void AdNetworkController::Awake() {
  if (!Engine::ClaimSingleInstance(instance, *this)) return;
  // Only a root object is carried across scenes here; under a parent, the controller's lifetime is
  // the parent's.
  if (!gameObject().parent()) runtime().DontDestroyOnLoad(gameObject());
  Engine::AdSimulator& sim = Engine::AdSimulator::Of(runtime());
  // A simulator that is already configured keeps its settings.
  if (!sim.configured()) sim.Configure(ConfigController::Config().adSimulation);
  // The house's card speaks the player's language, as a device's advert would.
  sim.cardTexts = [](const std::string& key, const std::string& english, const std::string& number) {
    return LocalizedText::Lookup(key, english, number);
  };
}

void AdNetworkController::OnDestroy() { Engine::ReleaseSingleInstance(instance, *this); }

void AdNetworkController::Start() {
  // A duplicate that lost the claim in Awake must not initialise the network a second time.
  if (instance != this) return;
  network().SetRaiseEventsOnMainThread(true);
  Engine::Ref<AdNetworkController> self = this;
  network().Initialize([self] {
    if (!self) return;
    self->RequestInterstitial();
    self->InitRewardedVideo();
    self->InitRewardedVideo2();
  });
}

bool AdNetworkController::HasInternetConnection() const { return Reachability::IsReachable(); }

void AdNetworkController::LoadRewarded(int unit) {
  Unit u = UnitRefs(unit);
  // Nothing to do while a load is running, an advert is on screen or one is ready. This makes a
  // late retry harmless: if another load has succeeded meanwhile, it ends here.
  if (u.loading || u.showing || (u.ad && u.ad->CanShowAd())) return;
  if (u.ad) {
    u.ad->Destroy();
    u.ad.reset();
  }
  // Set before the network is called, so that a callback arriving at once finds the flag up and
  // clears it, not the other way round.
  u.loading = true;
  Engine::Ref<AdNetworkController> self = this;
  network().LoadRewarded(u.id, CreateAdRequest(),
                         [self, unit](std::shared_ptr<Engine::RewardedAd> ad, std::optional<Engine::AdError> error) {
                           if (self) self->OnRewardedLoaded(unit, std::move(ad), error ? &*error : nullptr);
                         });
}

void AdNetworkController::OnRewardedLoaded(int unit, std::shared_ptr<Engine::RewardedAd> ad,
                                           const Engine::AdError* error) {
  Unit u = UnitRefs(unit);
  // Cleared on success and failure alike; left set, it would make LoadRewarded turn away every
  // later attempt.
  u.loading = false;
  if (error || !ad) {
    std::string message = error ? error->message : "no advert";
    Engine::Log::Info("{} failed to load: {}", u.label, message);
    OnAdFailedToLoadEvent.Emit();
    // A newer retry replaces a pending one; the count grows with each failure in a row.
    double delay = RetryDelay(u.retry);
    if (u.retryHandle) StopRoutine(u.retryHandle);
    u.retryHandle = StartRoutine(RetryAfter(delay, unit));
    // Raised after the delay was worked out, so the first failure waits 10 seconds and the second
    // 20.
    ++u.retry;
    return;
  }
  Engine::Log::Info("{} loaded.", u.label);
  u.retry = 0;
  u.ad = ad;
  Engine::Ref<AdNetworkController> self = this;
  // The handlers outlive the local Unit, so each takes its own copy of the label.
  std::string label = u.label;
  ad->onOpened.Connect([self, unit, label] {
    if (!self) return;
    Engine::Log::Info("{} opening.", label);
    self->UnitRefs(unit).showing = true;
    self->OnAdOpeningEvent.Emit();
  });
  ad->onClosed.Connect([self, unit, label] {
    if (!self) return;
    Engine::Log::Info("{} closed.", label);
    // Must come before LoadRewarded, which returns early while showing is set.
    self->UnitRefs(unit).showing = false;
    self->OnAdClosedEvent.Emit();
    self->LoadRewarded(unit);
  });
  ad->onFailedToShow.Connect([self, unit, label](const Engine::AdError& e) {
    if (!self) return;
    Engine::Log::Info("{} failed to show with error: {}", label, e.message);
    self->UnitRefs(unit).showing = false;
    self->OnAdFailedToShowEvent.Emit();
    self->LoadRewarded(unit);
  });
  ad->onImpression.Connect([label] { Engine::Log::Info("{} recorded an impression.", label); });
  ad->onPaid.Connect([label](const Engine::AdValue& v) {
    Engine::Log::Info("{} received a paid event. (currency: {}, value: {})", label, v.currencyCode, v.valueMicros);
  });
  OnAdLoadedEvent.Emit();
}

Engine::Routine AdNetworkController::RetryAfter(double seconds, int unit) {
  // Unscaled: a paused game still gets its adverts back.
  co_await Engine::WaitRealtime(seconds);
  // The load functions check their flags again, so a retry that wakes during a running load starts
  // no second one.
  if (unit == 0)
    RequestInterstitial();
  else
    LoadRewarded(unit);
}

void AdNetworkController::ShowRewarded(int unit) {
  Unit u = UnitRefs(unit);
  if (!u.ad || !u.ad->CanShowAd()) {
    if (Toast::instance)
      Toast::instance->ShowMessage(LocalizedText::Lookup("video_not_available", "Video ad is not available"), 2,
                                   ToastType::toast_Default);
    return;
  }
  // Showing from the request on: a press before the network reports the opening must not
  // replace the advert on screen with a new load.
  u.showing = true;
  Engine::Ref<AdNetworkController> self = this;
  u.ad->Show([self, unit](const Engine::AdReward& reward) {
    if (!self) return;
    // Raised before the signals go out, so a listener already sees the new number. The unit's own
    // signal is emitted first, then the general one.
    ++self->rewardSerial_;
    Engine::Log::Info("{} earned: {} {}", unit == 2 ? "Reward ad2" : "Reward ad", reward.amount, reward.type);
    self->UnitRefs(unit).reward.Emit(self.Get(), reward);
    self->OnUserEarnedRewardEvent.Emit();
  });
}

void AdNetworkController::RequestInterstitial() {
  // One load at a time: a second request would only race the first.
  if (isLoadingInterstitial) return;
  // Unlike LoadRewarded, this drops the current advert even if it could still be shown, so call it
  // when a replacement is wanted.
  if (interstitial) {
    interstitial->Destroy();
    interstitial.reset();
  }
  isLoadingInterstitial = true;
  Engine::Ref<AdNetworkController> self = this;
  network().LoadInterstitial(
      AdUnitIds::Trim(ConfigController::Config().adUnitIds.androidInterstitial), CreateAdRequest(),
      [self](std::shared_ptr<Engine::InterstitialAd> ad, std::optional<Engine::AdError> error) {
        if (self) self->OnInterstitialLoaded(std::move(ad), error ? &*error : nullptr);
      });
}

void AdNetworkController::OnInterstitialLoaded(std::shared_ptr<Engine::InterstitialAd> ad,
                                               const Engine::AdError* error) {
  // Has to be cleared before a retry or a close handler can request again, as RequestInterstitial
  // returns while it is set.
  isLoadingInterstitial = false;
  if (error || !ad) {
    Engine::Log::Info("Interstitial failed to load: {}", error ? error->message : "no advert");
    OnAdFailedToLoadEvent.Emit();
    double delay = RetryDelay(retryInterstitial);
    if (retryInterstitial_) StopRoutine(retryInterstitial_);
    retryInterstitial_ = StartRoutine(RetryAfter(delay, 0));
    ++retryInterstitial;
    return;
  }
  Engine::Log::Info("HandleInterstitialLoaded event received.");
  retryInterstitial = 0;
  interstitial = ad;
  Engine::Ref<AdNetworkController> self = this;
  ad->onOpened.Connect([] { Engine::Log::Info("HandleInterstitialOpened event received"); });
  ad->onClosed.Connect([self] {
    Engine::Log::Info("HandleInterstitialClosed event received");
    if (self) self->RequestInterstitial();
  });
  // A spent advert that failed to show would otherwise be the last one of the run.
  ad->onFailedToShow.Connect([self](const Engine::AdError& e) {
    Engine::Log::Info("Interstitial failed to show with error: {}", e.message);
    if (self) self->RequestInterstitial();
  });
}

// Returns false, without a toast, when no advert is ready. After Show the advert stays in
// interstitial until it closes or fails, when RequestInterstitial destroys it and loads the next.
bool AdNetworkController::ShowInterstitial() {
  if (!IsInterstitialLoaded()) return false;
  interstitial->Show();
  return true;
}

void AdNetworkController::DestroyBanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  // With the pointer empty, a second destroy, ShowBanner and HideBanner all do nothing.
  bannerView.reset();
}

void AdNetworkController::DestroyBannerSquare() {
  if (!bannerView2) return;
  bannerView2->Destroy();
  bannerView2.reset();
}

void AdNetworkController::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdNetworkController::HideBanner() {
  if (bannerView) bannerView->Hide();
}
