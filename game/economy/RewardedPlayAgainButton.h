#pragma once
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

// A second chance in a story level for a watched video (rewarded unit 1): when the player
// earned it, the level loader continues the level (once per video).
class RewardedPlayAgainButton : public Engine::Component {
 public:
  void OnClick() { showRewardedAd(); }
  // Unit 1 directly (the controller toasts when it has none).
  void RewardedBtn();
  // Fades to "Date_Game".
  void PlayMatchThree();
  // Unit 1 when loaded, else an interstitial when one is ready (no reward follows it), else a
  // toast and a load of unit 1.
  void showRewardedAd();

  void Start() override;

 private:
  void OnReward(int serial);
  Engine::ScopedConnection connection_;
};
