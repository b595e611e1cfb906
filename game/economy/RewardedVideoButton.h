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

  void Start() override;

 private:
  void OnReward(int serial);
  Engine::ScopedConnection connection_;
};
