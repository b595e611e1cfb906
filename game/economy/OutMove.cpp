/*
 * Continues a match-3 level either for diamonds or for a rewarded video. ContinueMove pays and
 * continues at once, while RewardedBtn merely opens the video and OnReward continues later, when
 * the controller's signal arrives. Both paths end in ContinueLevel on the same panel.
 */
#include "game/economy/OutMove.h"

#include "engine/core/Object.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/RewardOnce.h"
#include "game/shared/Timer.h"
#include "game/infra/AdNetworkController.h"
#include "game/shared/Currency.h"

void OutMove::Awake() {
  if (!outOfMoves) outOfMoves = gameObject().GetComponent<OutOfMovesPanel>();
}

void OutMove::Start() {
  Timer::Schedule(*this, 0.1, [this] {
    // The controller is looked up when the timer fires, not at Start; if there is none by then, no
    // rewards are heard.
    if (!AdNetworkController::instance) return;
    connection_ = AdNetworkController::instance->OnRewardedReward.Connect(
        [this](AdNetworkController* sender, const Engine::AdReward&) { OnReward(sender ? sender->rewardSerial() : 0); });
  });
}

void OutMove::ContinueMove(int cost) {
  if (cost < 0) cost = 0;
  // A double tap buys one set of moves.
  if (!hold_.Free(time())) return;
  if (CurrencyController::GetBalance(Currency::Diamond) < cost) {
    if (DialogController::instance)
      DialogController::instance->ShowDialog(DialogType::ShopDiamond, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    return;
  }
  if (!CurrencyController::DebitBalance(Currency::Diamond, cost)) return;
  // The hold starts only after a successful debit, so a press that lacked diamonds doesn't block
  // the next. After a payment at 10.00 s, a press at 10.20 s is refused and one at 10.25 s may
  // pay.
  hold_.Take(time());
  if (outOfMoves) outOfMoves->ContinueLevel();
}

void OutMove::RewardedBtn() {
  if (AdNetworkController* ads = AdNetworkController::instance; ads && !ads->isShowingRewarded)
    ads->ShowRewardBasedVideo();
}

void OutMove::OnReward(int serial) {
  if (!RewardOnce::Claim("extra-moves", serial)) return;
  Timer::Schedule(*this, 0.3, [this] {
    if (outOfMoves) outOfMoves->ContinueLevel();
  });
}
