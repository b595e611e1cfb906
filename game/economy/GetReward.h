#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/routine/Routine.h"

// The coin shower of a reward panel: 8 to 14 coins' worth of flights towards the coin balance,
// a coin every waitPerCoin seconds until that many have landed, then the payout. Positions are
// canvas space.
class GetReward : public Engine::Component {
 public:
  // Seconds of one coin's flight: in 0.15, across 0.5, out 0.15.
  static constexpr float CoinLifetime = 0.8f;

  bool dateGame = false;
  float waitPerCoin = 0.1f;
  int rewardcoin = 0;
  Engine::RectTransform* rewardContainer = nullptr;
  Engine::Prefab coinTemplate;
  // Found by name ("Coins") at start unless dateGame.
  Engine::Object* targetCoin = nullptr;
  Engine::Object* startPosCoin = nullptr;
  Engine::Object* targetButtonParticleDown = nullptr;
  Engine::Vec2 target, startPos;

  void ShowRewardPanel(bool set);
  // Shower from startPos to target (cached at start), then rewardcoin coins.
  Engine::Routine ParticleUp();
  // After `wait` s, a shower between the current positions, then rewardcoin coins.
  virtual Engine::Routine ParticleUpDateGame(float wait);
  // A shower held at targetButtonParticleDown that pays nothing.
  Engine::Routine ParticleDown();

  // Coins on their way now (tests, tools).
  int coinsInFlight() const { return inFlight_; }

  void Start() override;

 protected:
  // The shared shower; `hold`: coins stay where they start.
  Engine::Routine Shower(Engine::Vec2 from, Engine::Vec2 to, bool hold);
  static Engine::Vec2 PositionOf(const Engine::Object* o);

 private:
  void SpawnCoin(Engine::Vec2 from, Engine::Vec2 to, bool hold, std::shared_ptr<int> counter);
  int inFlight_ = 0;
};
