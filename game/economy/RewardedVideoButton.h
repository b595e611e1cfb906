#pragma once
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

// Keys for a watched video (rewarded unit 2): a press shows the video when one is loaded, else
// toasts "Reward is not available yet." and asks for one. When the player earned it, the
// RewardedVideo dialog shows the amount (GameConfig.rewardedVideoAmount) and the keys are
// credited, once per video however many buttons listen.
class RewardedVideoButton : public Engine::Component {
 public:
  static constexpr const char* ActionName = "rewarded_video";

  void OnClick() { showRewardedAd2(); }
  void RewardedBtn() { showRewardedAd2(); }
  void PlayMatchThree() {}
  void showRewardedAd2();

  // The payout of one earned video (claimed once per video): the dialog, the keys, a new load,
  // the action time.
  static void PayKeys(int serial);

  void Start() override;

 private:
  Engine::ScopedConnection connection_;
};

// Pays the keys of a video whose button went away while it played (a shop closed under the
// advert): it lives on the advert object and claims what no button claimed.
class RewardedKeysPayer : public Engine::Component {
 public:
  void Start() override;

 private:
  Engine::ScopedConnection connection_;
};
