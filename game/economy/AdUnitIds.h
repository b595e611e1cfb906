#pragma once
#include <string>

// Advertising unit and game identifiers, per platform. Settings of the content, empty by
// default: no identifier is built into the code. Users trim them before use.
struct AdUnitIds {
  std::string androidBanner, iosBanner;
  std::string androidBannerSquare, iosBannerSquare;
  std::string androidInterstitial, iosInterstitial;
  std::string androidRewarded, iosRewarded;          // rewarded unit 1
  std::string androidRewardedCoin, iosRewardedCoin;  // rewarded unit 2
  std::string networkAndroidAppId, networkIosAppId;  // first network's application ids
  std::string videoNetworkGameId, videoNetworkIosGameId;  // second network's game ids

  template <class V> void Fields(V& v) {
    v("androidBanner", androidBanner);
    v("iosBanner", iosBanner);
    v("androidBannerSquare", androidBannerSquare);
    v("iosBannerSquare", iosBannerSquare);
    v("androidInterstitial", androidInterstitial);
    v("iosInterstitial", iosInterstitial);
    v("androidRewarded", androidRewarded);
    v("iosRewarded", iosRewarded);
    v("androidRewardedCoin", androidRewardedCoin);
    v("iosRewardedCoin", iosRewardedCoin);
    v("networkAndroidAppId", networkAndroidAppId);
    v("networkIosAppId", networkIosAppId);
    v("videoNetworkGameId", videoNetworkGameId);
    v("videoNetworkIosGameId", videoNetworkIosGameId);
  }
};
