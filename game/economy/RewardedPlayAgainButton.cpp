/*
 * Offers another try at a story level in exchange for a video. A press goes through
 * showRewardedAd, which falls back step by step when no video is loaded. The reward comes back
 * separately through the signal connected in Start, and OnReward then continues the level.
 */
#include "game/economy/RewardedPlayAgainButton.h"

#include "engine/core/Runtime.h"
#include "game/economy/CUtils.h"
#include "game/economy/RewardOnce.h"
#include "game/economy/RewardedVideoButton.h"
#include "game/shared/Timer.h"
#include "game/shared/Toast.h"
#include "game/infra/AdNetworkController.h"
#include "game/infra/UITransition.h"
#include "game/story/LoadLevelScript.h"

void RewardedPlayAgainButton::Start() {
  Timer::Schedule(*this, 0.1, [this] {
    if (!AdNetworkController::instance) return;
    connection_ = AdNetworkController::instance->OnRewardedReward.Connect(
        [this](AdNetworkController* sender, const Engine::AdReward&) { OnReward(sender ? sender->rewardSerial() : 0); });
  });
}

void RewardedPlayAgainButton::showRewardedAd() {
  AdNetworkController* ads = AdNetworkController::instance;
  if (ads && ads->isShowingRewarded) return;
  if (ads && ads->IsRewardedLoaded()) {
    ads->ShowRewardBasedVideo();
    return;
  }
  // A shown interstitial ends the press here, so the toast and the new load are reached only when
  // neither kind of advert could be shown.
  if (ads && ads->ShowInterstitial()) return;
  if (Toast::instance) Toast::instance->ShowMessage("Video ad is not available", 2, ToastType::toast_Default);
  if (ads) ads->InitRewardedVideo();
}

void RewardedPlayAgainButton::RewardedBtn() {
  if (AdNetworkController* ads = AdNetworkController::instance; ads && !ads->isShowingRewarded)
    ads->ShowRewardBasedVideo();
}

void RewardedPlayAgainButton::PlayMatchThree() {
  if (UITransition* fader = runtime().FindFirst<UITransition>())
    fader->FadeOut("Date_Game");
}

void RewardedPlayAgainButton::OnReward(int serial) {
  // Claims count per kind, starting from 0: the first handler of serial 3 passes and a second is
  // refused. A missing sender gives serial 0, which is refused as well.
  if (!RewardOnce::Claim("play-again", serial)) return;
  if (AdNetworkController::instance) AdNetworkController::instance->InitRewardedVideo();
  if (LoadLevelScript::instance) LoadLevelScript::instance->ContinueLevel(true);
  // The time is recorded under the same action name as the keys video, so both share one entry.
  CUtils::SetActionTime(RewardedVideoButton::ActionName);
}
