#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/core/Signal.h"

namespace Engine {

class Runtime;

/// A loaded full-screen advert of the first network and what it reports while on screen.
/// Events are raised on the main thread, in a later frame than the call that caused them.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  /// Loaded, not yet shown and not destroyed: an advert shows once.
  virtual bool CanShowAd() const = 0;
  /// Releases the advert; it can no longer show.
  virtual void Destroy() = 0;

  Signal<> onOpened;
  Signal<> onClosed;
  Signal<const AdError&> onFailedToShow;
  Signal<> onImpression;
  Signal<const AdValue&> onPaid;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  /// `onEarned` runs only when the player watched to the end.
  virtual void Show(std::function<void(const AdReward&)> onEarned) = 0;
};

/// A banner of the first network (the game never creates one).
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

/// The first advertising network: initialisation and loads of interstitials and rewarded
/// adverts by unit id. A load answers exactly once, with an advert or with an error.
class AdNetwork {
 public:
  using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  using RewardedLoaded = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

  virtual ~AdNetwork() = default;
  /// Callbacks and events are raised on the main thread (the stand-in always does so).
  virtual void SetRaiseEventsOnMainThread(bool raise) = 0;
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request, InterstitialLoaded onLoaded) = 0;
  virtual void LoadRewarded(const std::string& unitId, const AdRequest& request, RewardedLoaded onLoaded) = 0;
};

/// The runtime's stand-in for the first network: no traffic, outcomes from AdSimulator, the
/// adverts shown as the house's cards.
AdNetwork& FirstAdNetwork(Runtime& runtime);

}  // namespace Engine
