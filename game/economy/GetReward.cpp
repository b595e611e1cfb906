/*
 * Plays a shower of coins and credits the reward once it has ended. Start settles the two end
 * points, then one of the Particle routines awaits Shower, which launches coins through SpawnCoin
 * at a steady pace. The coins and the loop share a counter: a landing coin lowers it, and the loop
 * stops when it reaches zero. ShowRewardPanel works apart from this and only animates the panel.
 */
#include "game/economy/GetReward.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "game/economy/CurrencyController.h"
#include "game/shared/sfxManager.h"
#include "game/shared/Currency.h"

Engine::Vec2 GetReward::PositionOf(const Engine::Object* o) { return o ? o->rect().worldPosition() : Engine::Vec2{}; }

void GetReward::Start() {
  // A date game keeps the targetCoin it was given; otherwise the scene's roots are searched in
  // order and the first match ends the search.
  if (!dateGame) {
    targetCoin = nullptr;
    Engine::Scene& scene = runtime().activeScene();
    for (size_t i = 0; i < scene.rootCount() && !targetCoin; ++i) {
      Engine::Object* root = scene.root(i);
      targetCoin = root->name() == "Coins" ? root : root->FindDescendant("Coins");
    }
    if (!targetCoin) Engine::Log::Warn("GetReward on '{}': no object named 'Coins'", gameObject().Path());
  }
  target = PositionOf(targetCoin);
  startPos = PositionOf(startPosCoin);
}

void GetReward::ShowRewardPanel(bool set) {
  if (!rewardContainer) return;
  Engine::RectTransform& panel = *rewardContainer;
  // Earlier tweens on the panel are dropped first, so that a hide and a show don't both drive its
  // scale.
  runtime().tweens().KillAll(panel);
  if (set) {
    panel.object().SetActive(true);
    panel.localScale = Engine::Vec3{0, 0, 0};
    Engine::Tweens::Scale(panel, 1, 0.25f).SetEase(Engine::EaseType::OutBack);
    return;
  }
  // The panel is deactivated after the shrink so the animation stays visible; the Ref covers a
  // panel destroyed in the meantime.
  Engine::Ref<Engine::Object> object = &panel.object();
  Engine::Tweens::Scale(panel, 0, 0.25f).SetEase(Engine::EaseType::InBack).OnComplete([object] {
    if (object) object->SetActive(false);
  });
}

// Runs one coin through its timeline and lowers the counter at the end. With `hold` the move goes
// from `from` to `from`, so the timing is the same but the coin stays put.
void GetReward::SpawnCoin(Engine::Vec2 from, Engine::Vec2 to, bool hold, std::shared_ptr<int> counter) {
  Engine::Object& coin = coinTemplate ? runtime().Instantiate(coinTemplate, &gameObject(), "Coin")
                                      : gameObject().CreateChild("Coin");
  Engine::RectTransform& rect = coin.rect();
  rect.SetWorldPosition(from);
  rect.localScale = Engine::Vec3{0, 0, 0};
  ++inFlight_;
  Engine::Ref<GetReward> self = this;
  Engine::Ref<Engine::Object> coinRef = &coin;
  // Coins still in the air when the shower pays out land on their own.
  runtime()
      .tweens()
      .CreateSequence()
      .Insert(0, Engine::Tweens::Scale(rect, 1, 0.15f).SetEase(Engine::EaseType::OutBack))
      .Insert(0.15f, Engine::Tweens::PunchRotation(rect, 360, 0.5f, 10, 1))
      .Insert(0.15f, Engine::Tweens::MoveWorld(rect, hold ? from : to, 0.5f))
      .Insert(0.65f, Engine::Tweens::Scale(rect, 0, 0.15f).SetEase(Engine::EaseType::InBack))
      .InsertCallback(CoinLifetime,
                      [self, coinRef, counter] {
                        // The coin is removed before `self` is tested, so it goes even when this
                        // component no longer exists.
                        if (coinRef) coinRef->runtime().Destroy(*coinRef);
                        if (!self) return;
                        --self->inFlight_;
                        --*counter;
                      })
      .SetLink(*this);
}

Engine::Routine GetReward::Shower(Engine::Vec2 from, Engine::Vec2 to, bool hold) {
  // The counter only falls as coins land, so coins keep coming until that many have landed.
  auto counter = std::make_shared<int>(runtime().random().Range(8, 15));
  if (sfxManager::instance) sfxManager::instance->FindThenPlaySound(SfxIds::CoinShower);
  while (*counter > 0) {
    co_await Engine::Wait(waitPerCoin);
    SpawnCoin(from, to, hold, counter);
  }
}

Engine::Routine GetReward::ParticleUp() {
  co_await Shower(startPos, target, false);
  // rewardcoin is read after the shower, so a value set while coins fly is the one credited.
  CurrencyController::CreditBalance(Currency::Coin, rewardcoin);
}

Engine::Routine GetReward::ParticleUpDateGame(float wait) {
  co_await Engine::Wait(wait);
  // Positions are read after the wait, so objects that moved during it are followed.
  co_await Shower(PositionOf(startPosCoin), PositionOf(targetCoin), false);
  CurrencyController::CreditBalance(Currency::Coin, rewardcoin);
}

Engine::Routine GetReward::ParticleDown() {
  Engine::Vec2 at = PositionOf(targetButtonParticleDown);
  co_await Shower(at, at, true);
}
