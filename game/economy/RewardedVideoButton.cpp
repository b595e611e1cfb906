/*
 * Pays keys for the second rewarded video, whichever listener hears of it first. Buttons and
 * RewardedKeysPayer subscribe to the same signal, and both hand the serial to the static PayKeys.
 * The claim there lets one call per video through, so the order in which listeners run doesn't
 * matter.
 */
#include "game/economy/RewardedVideoButton.h"

#include "engine/core/Log.h"
#include "game/economy/CUtils.h"
#include "game/shared/ConfigController.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/RewardOnce.h"
#include "game/economy/RewardedVideoDialog.h"
#include "game/shared/Timer.h"
#include "game/shared/Toast.h"
#include "game/infra/AdNetworkController.h"
#include "game/infra/LocalizedText.h"
#include "game/shared/sfxManager.h"
#include "game/shared/Currency.h"

void RewardedVideoButton::Start() {
  Timer::Schedule(*this, 0.1, [this] {
    if (!AdNetworkController::instance) return;
    // The handler captures nothing, since PayKeys needs no button state.
    connection_ = AdNetworkController::instance->OnRewardedReward2.Connect(
        [](AdNetworkController* sender, const Engine::AdReward&) { PayKeys(sender ? sender->rewardSerial() : 0); });
  });
}

void RewardedKeysPayer::Start() {
  AdNetworkController* ads = gameObject().GetComponent<AdNetworkController>();
  // Only the payer beside the registered controller subscribes; one on a duplicate controller
  // stays idle. There is no delay here because the controller sits on the same object.
  if (!ads || ads != AdNetworkController::instance) return;
  connection_ = ads->OnRewardedReward2.Connect(
      [](AdNetworkController* sender, const Engine::AdReward&) { RewardedVideoButton::PayKeys(sender ? sender->rewardSerial() : 0); });
}

void RewardedVideoButton::showRewardedAd2() {
  AdNetworkController* ads = AdNetworkController::instance;
  // A press while the video is up (or opening) is no second request.
  if (ads && ads->isShowingRewarded2) return;
  if (ads && ads->IsRewardedLoaded2()) {
    ads->ShowRewardedAd2();
    return;
  }
  if (Toast::instance)
    Toast::instance->ShowMessage(LocalizedText::Lookup("reward_not_available", "Reward is not available yet."), 2,
                                 ToastType::toast_Default);
  if (ads) ads->InitRewardedVideo2();
}

void RewardedVideoButton::PayKeys(int serial) {
  // This has to come before any payout: if two buttons and the payer all receive serial 4, the
  // first call credits the keys and the other two return here.
  if (!RewardOnce::Claim("keys", serial)) return;
  int amount = ConfigController::Config().rewardedVideoAmount;
  if (DialogController::instance)
    if (auto* dialog = DialogController::instance->GetDialog<RewardedVideoDialog>(DialogType::RewardedVideo)) {
      // The amount is set before the dialog is shown. Without a controller or dialog this step is
      // skipped and the keys are still credited.
      dialog->SetAmount(amount);
      DialogController::instance->ShowDialog(dialog, DialogShow::REPLACE_CURRENT);
    }
  CurrencyController::CreditBalance(Currency::Key, amount);
  if (sfxManager::instance) sfxManager::instance->FindThenPlaySound(SfxIds::KeyReward);
  // Requests the next video now that this one is used up, so a later press can find one loaded.
  if (AdNetworkController::instance) AdNetworkController::instance->InitRewardedVideo2();
  CUtils::SetActionTime(ActionName);
}
