#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "game/economy/GetReward.h"
#include "game/economy/Match3Glue.h"

// The payout after a match-3 date: 10, 20 and 30 coins for the first, second and third star
// (so 10, 30 or 60), shown on the star labels, then the coin shower, then the credit; the
// result screen's buttons wake up 0.1 s after.
class GetRewardDateGame : public GetReward {
 public:
  static constexpr int CoinsPerStar[3] = {10, 20, 30};

  std::vector<Engine::Object*> starContainer;
  std::vector<Engine::Object*> starsObject;
  std::vector<Engine::Label*> coinPerStars;
  Engine::Label* coinGetText = nullptr;
  // The date-result screen; its buttons are made interactable when the payout ends.
  Engine::Object* complete_MainMenu = nullptr;
  // The finished level; none counts as 0 stars.
  Match3Level* level = nullptr;

  // Coins for `stars` (clamped to 0..3).
  static int PayoutFor(int stars);
  int ownedStarts() const;
  // `wait` is not used: the payout keeps its own timeline.
  Engine::Routine ParticleUpDateGame(float wait) override;
};
