#pragma once
#include <memory>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Label.h"

// The first advertising network: one interstitial and two rewarded units (1: ids
// `androidRewarded`, 2: `androidRewardedCoin` of GameConfig.adUnitIds, trimmed). It loads all
// three when the network has initialised, reloads a rewarded unit after every show, and
// retries a failed load after min(10 × 2^n, 60) s (n: failures in a row). A reward is reported
// only when the network says the player earned it. Lives on the persistent advert object
// (MakeAdControllers); the first instance wins.
class AdNetworkController : public Engine::Component {
 public:
  static AdNetworkController* instance;
  static constexpr bool BANNERS_ENABLED = false;

  std::shared_ptr<Engine::InterstitialAd> interstitial;
  std::shared_ptr<Engine::RewardedAd> rewardedAd, rewardedAd2;

  Engine::Signal<> OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdFailedToShowEvent,
      OnUserEarnedRewardEvent, OnAdClosedEvent;
  // (sender, reward): the player earned the reward of unit 1 / unit 2.
  Engine::Signal<AdNetworkController*, const Engine::AdReward&> OnRewardedReward, OnRewardedReward2;

  Engine::Label* statusText = nullptr;  // not written
  bool isLoadingRewarded = false, isShowingRewarded = false;
  bool isLoadingRewarded2 = false, isShowingRewarded2 = false;
  int retryRewarded = 0, retryRewarded2 = 0;
  // A failed interstitial load is retried like the rewarded units.
  bool isLoadingInterstitial = false;
  int retryInterstitial = 0;
  bool skipInterstitialInEditor = true;  // not read

  // Seconds before the retry after `failures` failed loads in a row: 10, 20, 40, 60, 60, ...
  static double RetryDelay(int failures);

  // Shows the loaded interstitial; false (nothing loaded, nothing requested) when there is none.
  bool ShowInterstitial();
  void ShowRewardBasedVideo() { ShowRewarded(1); }
  void ShowRewardedAd() { ShowRewarded(1); }
  void ShowRewardBasedVideo2() { ShowRewarded(2); }
  void ShowRewardedAd2() { ShowRewarded(2); }
  bool IsRewardedLoaded() const { return rewardedAd && rewardedAd->CanShowAd(); }
  bool IsRewardedLoaded2() const { return rewardedAd2 && rewardedAd2->CanShowAd(); }
  bool IsInterstitialLoaded() const { return interstitial && interstitial->CanShowAd(); }
  void InitRewardedVideo() { LoadRewarded(1); }
  void InitRewardedVideo2() { LoadRewarded(2); }
  void RequestInterstitial();

  // Banners of this network are off: requests only remove a view, and none is ever created.
  void RequestBanner() { DestroyBanner(); }
  void RequestBannerSquare() { DestroyBannerSquare(); }
  void DestroyBanner();
  void DestroyBannerSquare();
  void ShowBanner();
  void HideBanner();

  // True unless the device reports no network.
  bool HasInternetConnection() const;

  // Counts the rewards earned so far (each video once): a reward handler pays only for a
  // video it has not seen, however many handlers a scene holds.
  int rewardSerial() const { return rewardSerial_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Unit;
  Unit UnitRefs(int unit);
  void LoadRewarded(int unit);
  void ShowRewarded(int unit);
  void OnRewardedLoaded(int unit, std::shared_ptr<Engine::RewardedAd> ad, const Engine::AdError* error);
  void OnInterstitialLoaded(std::shared_ptr<Engine::InterstitialAd> ad, const Engine::AdError* error);
  Engine::Routine RetryAfter(double seconds, int unit);
  Engine::AdNetwork& network();

  std::unique_ptr<Engine::BannerView> bannerView, bannerView2;
  Engine::RoutineHandle retry1_, retry2_, retryInterstitial_;
  int rewardSerial_ = 0;
};
