// The stand-in for the first network. Adverts are objects of their own (shared with the
// caller); every report runs through the simulator's main-thread queue, so a caller that
// drops an advert meanwhile is never called back through it.
#include <memory>
#include <utility>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSimulator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {

constexpr const char* NetworkName = "first";

// What both kinds of advert share: one show, then spent.
template <class Base> class SimulatedAd : public Base, public std::enable_shared_from_this<SimulatedAd<Base>> {
 public:
  // The runtime is kept by reference and must outlive the advert, even when the caller holds the
  // advert for a long time.
  SimulatedAd(Runtime& runtime, std::string unit) : runtime_(runtime), unit_(std::move(unit)) {}
  bool CanShowAd() const override { return !shown_ && !destroyed_; }
  // Only sets a flag that blocks later shows. A card already on screen stays there and still
  // reports its reward and its closing.
  void Destroy() override { destroyed_ = true; }

 protected:
  // Shared path of both advert kinds: it either posts one failure or marks the advert spent and
  // opens a card. The advert must be owned by a shared_ptr, as Load arranges, or shared_from_this
  // throws.
  void Open(bool rewarded, std::function<void(const AdReward&)> onEarned) {
    AdSimulator& sim = AdSimulator::Of(runtime_);
    std::weak_ptr<SimulatedAd> weak = this->shared_from_this();
    if (!CanShowAd() || !sim.settings().showError.empty() || sim.AnyCard()) {
      // The causes are ranked, so an advert that was shown and then destroyed reports 4, not 5.
      // Code 6 covers both another open card and the configured show error. A refusal leaves
      // `shown_` untouched, so an advert refused because of another card can be tried again later.
      AdError error{destroyed_ ? 4 : shown_ ? 5 : 6,
                    destroyed_      ? "The ad was destroyed"
                    : shown_        ? "The ad has already been shown"
                    : sim.AnyCard() ? "Another ad is showing"
                                    : sim.settings().showError};
      sim.Post([weak, error] {
        if (auto ad = weak.lock()) ad->onFailedToShow.Emit(error);
      });
      return;
    }
    shown_ = true;
    // Posted before the card opens, so these three events precede any reward or close that falls
    // due in the same frame. The reported revenue is zero.
    sim.Post([weak] {
      if (auto ad = weak.lock()) {
        ad->onOpened.Emit();
        ad->onImpression.Emit();
        ad->onPaid.Emit(AdValue{"USD", 0});
      }
    });
    // The card calls back through the queue itself; holding the advert keeps its events alive
    // until the player is done with it.
    auto self = this->shared_from_this();
    // Stays empty for an interstitial, and OpenCard's wrapper then posts nothing for it.
    std::function<void()> earned;
    if (rewarded)
      earned = [self, onEarned] {
        if (onEarned) onEarned(AdReward{"Reward", 1});
      };
    sim.OpenCard(unit_, NetworkName, rewarded, std::move(earned), [self] { self->onClosed.Emit(); });
  }

 private:
  Runtime& runtime_;
  std::string unit_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class SimInterstitial : public SimulatedAd<InterstitialAd> {
 public:
  using SimulatedAd::SimulatedAd;
  void Show() override { Open(false, {}); }
};

class SimRewarded : public SimulatedAd<RewardedAd> {
 public:
  using SimulatedAd::SimulatedAd;
  void Show(std::function<void(const AdReward&)> onEarned) override { Open(true, std::move(onEarned)); }
};

class SimulatedFirstNetwork : public AdNetwork, public Component {
 public:
  // The flag has no effect here because reports already go through the simulator's queue, which
  // runs in its Update.
  void SetRaiseEventsOnMainThread(bool) override {}

  // Nothing records that initialisation finished, so loads on this network do not depend on it. An
  // empty callback is accepted, as the queue skips empty tasks.
  void Initialize(std::function<void()> onInitialized) override {
    AdSimulator& sim = AdSimulator::Of(runtime());
    sim.Post(std::move(onInitialized), sim.settings().initDelaySeconds);
  }

  void LoadInterstitial(const std::string& unitId, const AdRequest&, InterstitialLoaded onLoaded) override {
    Load<SimInterstitial>(unitId, std::move(onLoaded));
  }
  void LoadRewarded(const std::string& unitId, const AdRequest&, RewardedLoaded onLoaded) override {
    Load<SimRewarded>(unitId, std::move(onLoaded));
  }

 private:
  // The delay is read at the request, but the outcome at the answer, so a SetOutcome made while
  // the load waits decides it. A unit set to Empty yields a null advert with code 3; one set to
  // Fill yields a new advert and no error. The task captures the runtime, not this component, and
  // the request's targeting is not used.
  template <class Ad, class Callback> void Load(const std::string& unitId, Callback onLoaded) {
    AdSimulator& sim = AdSimulator::Of(runtime());
    Runtime* rt = &runtime();
    std::string unit = unitId;
    sim.Post(
        [rt, unit, onLoaded = std::move(onLoaded)] {
          AdError error = AdSimulator::Of(*rt).LoadErrorOf(unit);
          if (!onLoaded) return;
          if (error.code != 0)
            onLoaded(nullptr, error);
          else
            onLoaded(std::make_shared<Ad>(*rt, unit), std::nullopt);
        },
        sim.settings().loadDelaySeconds);
  }
};

}  // namespace

// The network lives as a component on the simulator's object, so repeated calls for one runtime
// return the same instance while that object exists.
AdNetwork& FirstAdNetwork(Runtime& runtime) {
  Object& host = AdSimulator::Of(runtime).gameObject();
  if (auto* network = host.GetComponent<SimulatedFirstNetwork>()) return *network;
  return host.AddComponent<SimulatedFirstNetwork>();
}

}  // namespace Engine
