// The stand-in for the second network: a placement loads (by the simulator's outcome for its
// id), shows once as the house's card and must be loaded again. An empty game id fails the
// initialisation, and nothing loads before a successful one.
#include <set>
#include <utility>

#include "engine/ads/AdSimulator.h"
#include "engine/ads/VideoAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Engine {

namespace {

constexpr const char* NetworkName = "second";

// Gives the queue an owner to watch when the listener is also a component. For any other listener
// the cast yields null, the task has no owner, and the listener must stay alive until its callback
// has run.
const Component* OwnerOf(const void* listener, const Component* c) { return listener ? c : nullptr; }

class SimulatedSecondNetwork : public VideoAdNetwork, public Component {
 public:
  void Initialize(const std::string& gameId, bool, VideoInitializationListener* listener) override {
    AdSimulator& sim = AdSimulator::Of(runtime());
    Ref<SimulatedSecondNetwork> self = this;
    bool ok = !gameId.empty();
    sim.Post(
        [self, listener, ok] {
          if (!self) return;
          // Success is sticky: a later attempt with an empty game id reports failure but does not
          // undo an earlier success.
          self->initialized_ = self->initialized_ || ok;
          if (!listener) return;
          if (ok)
            listener->OnInitializationComplete();
          else
            listener->OnInitializationFailed(1, "Invalid game id");
        },
        sim.settings().initDelaySeconds, OwnerOf(listener, dynamic_cast<const Component*>(listener)));
  }

  bool isInitialized() const override { return initialized_; }

  void Load(const std::string& placementId, VideoLoadListener* listener) override {
    AdSimulator& sim = AdSimulator::Of(runtime());
    Ref<SimulatedSecondNetwork> self = this;
    sim.Post(
        [self, listener, placementId] {
          if (!self) return;
          // Initialisation is checked when the answer is due, not at the request. With the default
          // delays, a Load issued right after Initialize answers at 1 s, after initialisation
          // completed at 0.5 s, and so can succeed.
          AdError error = self->initialized_ ? AdSimulator::Of(self->runtime()).LoadErrorOf(placementId)
                                             : AdError{1, "The network is not initialised"};
          // Recorded before the listener is told, so OnAdLoaded may call Show at once. Being a
          // set, two loads of one placement still allow only one show.
          if (error.code == 0) self->loaded_.insert(placementId);
          if (!listener) return;
          if (error.code == 0)
            listener->OnAdLoaded(placementId);
          else
            listener->OnFailedToLoad(placementId, error.code, error.message);
        },
        sim.settings().loadDelaySeconds, OwnerOf(listener, dynamic_cast<const Component*>(listener)));
  }

  void Show(const std::string& placementId, VideoShowListener* listener) override {
    AdSimulator& sim = AdSimulator::Of(runtime());
    const Component* owner = OwnerOf(listener, dynamic_cast<const Component*>(listener));
    Ref<const Component> ownerRef = owner;
    bool hasOwner = owner != nullptr;
    // Repeats the queue's owner check by hand, because OpenCard posts the card's callbacks without
    // an owner. It also covers a null listener.
    auto alive = [ownerRef, hasOwner, listener] { return listener && (!hasOwner || ownerRef); };
    // The first matching reason wins, and an empty string means the show may proceed. Each refusal
    // is reported with code 3 and leaves the placement loaded, so it can be shown later without
    // another Load.
    std::string failure = !loaded_.count(placementId) ? "The placement is not ready"
                          : sim.AnyCard()             ? "Another ad is showing"
                                                      : sim.settings().showError;
    if (!failure.empty()) {
      sim.Post([alive, listener, placementId, failure] {
        if (alive()) listener->OnShowFailure(placementId, 3, failure);
      });
      return;
    }
    // The load is used up as soon as the card is about to open, so skipping the advert does not
    // give it back.
    loaded_.erase(placementId);
    // Posted ahead of the card's own callbacks, so the start is reported before the completion.
    sim.Post([alive, listener, placementId] {
      if (alive()) listener->OnShowStart(placementId);
    });
    // Shared by the two card callbacks: one sets it, the other reads it. The reward is posted
    // before the close, so the flag is up to date when the close is handled. A rewarded card
    // closed early leaves it false and ends as Skipped.
    auto earned = std::make_shared<bool>(false);
    // The kind is read from the id by a case-sensitive search: "Rewarded_Main" pays, while
    // "rewarded_main" is treated as an interstitial.
    bool rewardedPlacement = placementId.find("Rewarded") != std::string::npos;
    sim.OpenCard(
        placementId, NetworkName, rewardedPlacement, [earned] { *earned = true; },
        [alive, listener, placementId, earned, rewardedPlacement] {
          if (!alive()) return;
          // An interstitial watched for any time counts as seen; a rewarded one only to the end.
          bool completed = !rewardedPlacement || *earned;
          listener->OnShowComplete(placementId,
                                   completed ? VideoShowCompletion::Completed : VideoShowCompletion::Skipped);
        });
  }

  // Read only when ShowBanner builds the strip. A change made while a banner exists shows only
  // after HideBanner(true) and a new load and show.
  void SetBannerPosition(VideoBannerPosition position) override { position_ = position; }

  void LoadBanner(const std::string& placementId, VideoBannerLoadOptions options) override {
    AdSimulator& sim = AdSimulator::Of(runtime());
    Ref<SimulatedSecondNetwork> self = this;
    sim.Post(
        [self, placementId, options] {
          if (!self) return;
          AdError error = self->initialized_ ? AdSimulator::Of(self->runtime()).LoadErrorOf(placementId)
                                             : AdError{1, "The network is not initialised"};
          if (error.code != 0) {
            if (options.errorCallback) options.errorCallback(error.message);
            return;
          }
          // One flag serves all placements, so loading any banner allows ShowBanner with any id.
          self->bannerLoaded_ = true;
          if (options.loadCallback) options.loadCallback();
        },
        sim.settings().loadDelaySeconds);
  }

  void ShowBanner(const std::string& placementId, VideoBannerOptions options) override {
    if (!bannerLoaded_) {
      Log::Info("adverts: banner '{}' is not loaded", placementId);
      return;
    }
    if (!banner_) {
      // One below the cards' order, 999 against 1000, so a full-screen card covers the banner.
      Canvas& canvas = Canvas::Create(runtime(), "AdBannerCanvas", AdSimulator::CardSortOrder - 1);
      runtime().DontDestroyOnLoad(canvas.gameObject());
      Object& strip = canvas.gameObject().CreateChild("Banner");
      // Anchors and pivot share the same edge, so the strip spans the full width and extends 150
      // inward. At the top, both anchors and the pivot have y = 1; at the bottom, y = 0.
      bool top = position_ == VideoBannerPosition::TopCenter;
      strip.rect().anchorMin = {0, top ? 1.f : 0.f};
      strip.rect().anchorMax = {1, top ? 1.f : 0.f};
      strip.rect().pivot = {0.5f, top ? 1.f : 0.f};
      strip.rect().sizeDelta = {0, 150};
      strip.AddComponent<Image>().color = Color::Hex(0xfdf6ff);
      Object& text = strip.CreateChild("Label");
      text.rect().Stretch();
      Label& label = text.AddComponent<Label>();
      label.SetText("Advert");
      label.fontSize = 44;
      label.color = Color::Hex(0x6a2f86);
      label.alignment = TextAnchor::MiddleCenter;
      label.raycastTarget = false;
      banner_ = &canvas.gameObject();
    }
    // Also brings back a strip hidden with HideBanner(false), which is reused instead of rebuilt.
    banner_->SetActive(true);
    if (options.showCallback) AdSimulator::Of(runtime()).Post(options.showCallback);
  }

  // Hiding without destroying keeps the strip and its loaded state, so ShowBanner works again at
  // once. Destroying an existing strip clears both, and a new LoadBanner must succeed first.
  void HideBanner(bool destroy) override {
    if (!banner_) return;
    if (destroy) {
      runtime().Destroy(*banner_);
      banner_ = nullptr;
      bannerLoaded_ = false;
    } else {
      banner_->SetActive(false);
    }
  }

 private:
  bool initialized_ = false;
  // Placements loaded and not yet shown. Load adds an id on success and Show removes it.
  std::set<std::string> loaded_;
  VideoBannerPosition position_ = VideoBannerPosition::BottomCenter;
  bool bannerLoaded_ = false;
  Ref<Object> banner_;
};

}  // namespace

// Shares the simulator's object with the first network, so both use one queue and one list of
// cards, and a card from either blocks the other.
VideoAdNetwork& SecondAdNetwork(Runtime& runtime) {
  Object& host = AdSimulator::Of(runtime).gameObject();
  if (auto* network = host.GetComponent<SimulatedSecondNetwork>()) return *network;
  return host.AddComponent<SimulatedSecondNetwork>();
}

}  // namespace Engine
