#pragma once
#include <string>

#include "engine/ads/VideoAdNetwork.h"
#include "engine/core/Component.h"

// The second advertising network, the fallback interstitial. Initialised when created with the
// game id of GameConfig.adUnitIds (trimmed), it loads its interstitial and rewarded placements;
// showing the interstitial starts loading the next one at once. Its banner and rewarded
// placement are prepared but never shown by the game, and it grants nothing. Lives on the
// persistent advert object; the first instance wins.
class VideoAdNetworkController : public Engine::Component,
                                 public Engine::VideoInitializationListener,
                                 public Engine::VideoLoadListener,
                                 public Engine::VideoShowListener {
 public:
  static VideoAdNetworkController* instance;

  std::string _androidGameId, _iOSGameId;
  bool _testMode = false;
  std::string _gameId;
  std::string _androidAdUnitId = "Interstitial_Android", _iOsAdUnitId = "Interstitial_iOS";
  std::string _adUnitId = "Interstitial_Android";
  std::string _rewardedAndroidAdUnitId = "Rewarded_Android", _rewardedIOsAdUnitId = "Rewarded_iOS";
  std::string _rewardedAdUnitId = "Rewarded_Android";
  std::string bannerPlacementId = "BannerAdPlacement", bannerPlacementIdIos = "BannerAdPlacement";
  Engine::VideoBannerPosition bannerPosition = Engine::VideoBannerPosition::TopCenter;

  void InitializeAds();
  void loadInterstitial();
  void loadRewarded();
  void ShowNetworkInterstitial();
  void LoadBanner();
  void ShowBannerAd();
  void HideBannerAd();

  void OnInitializationComplete() override;
  void OnInitializationFailed(int error, const std::string& message) override;
  void OnAdLoaded(const std::string& placementId) override;
  void OnFailedToLoad(const std::string& placementId, int error, const std::string& message) override;
  void OnShowFailure(const std::string& placementId, int error, const std::string& message) override;
  void OnShowStart(const std::string& placementId) override;
  void OnShowClick(const std::string& placementId) override;
  void OnShowComplete(const std::string& placementId, Engine::VideoShowCompletion completion) override;

  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::VideoAdNetwork& network();
};
