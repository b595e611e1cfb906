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

  // `id` without surrounding white space, as every id is used.
  static std::string Trim(const std::string& id) {
    size_t b = id.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = id.find_last_not_of(" \t\r\n");
    return id.substr(b, e - b + 1);
  }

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
