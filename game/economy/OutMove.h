#pragma once
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "game/economy/Match3Glue.h"
#include "game/economy/PurchaseHold.h"

// Extra moves in the match-3 date, on the module's out-of-moves panel: bought for diamonds
// (a shortage opens the diamond shop) or for a watched video (unit 1), 0.3 s after the reward.
class OutMove : public Engine::Component {
 public:
  // The panel on the same object (found when created).
  OutOfMovesPanel* outOfMoves = nullptr;

  void ContinueMove(int cost);
  void RewardedBtn();

  void Awake() override;
  void Start() override;

 private:
  void OnReward(int serial);
  Engine::ScopedConnection connection_;
  PurchaseHold hold_;
};
