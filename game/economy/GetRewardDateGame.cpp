/*
 * Runs the star payout as one timeline. Label texts are written first, the earned stars' labels
 * pop in after one second, the inherited Shower plays, and only then are the coins credited and
 * the result screen's buttons enabled. The star count is read from level once at the beginning, so
 * the labels and the credit agree.
 */
#include "game/economy/GetRewardDateGame.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "game/economy/CurrencyController.h"
#include "game/shared/Currency.h"

// Two stars give 10 + 20 = 30. The clamp also keeps the index inside CoinsPerStar.
int GetRewardDateGame::PayoutFor(int stars) {
  int total = 0;
  for (int i = 0; i < std::clamp(stars, 0, 3); ++i) total += CoinsPerStar[i];
  return total;
}

// Counts the active entries of starsObject and skips null ones; the payout doesn't use this
// number.
int GetRewardDateGame::ownedStarts() const {
  return static_cast<int>(
      std::count_if(starsObject.begin(), starsObject.end(), [](Engine::Object* o) { return o && o->activeSelf(); }));
}

Engine::Routine GetRewardDateGame::ParticleUpDateGame(float) {
  int stars = std::clamp(level ? level->StarsEarned() : 0, 0, 3);
  Engine::Log::Info("date game stars: {}", stars);
  int total = PayoutFor(stars);
  auto k = static_cast<size_t>(stars);
  for (size_t i = 0; i < k && i < coinPerStars.size(); ++i)
    if (coinPerStars[i]) coinPerStars[i]->SetText(std::to_string(CoinsPerStar[i]));
  if (coinGetText) coinGetText->SetText("+" + std::to_string(total));
  co_await Engine::Wait(1);
  for (size_t i = 0; i < k && i < coinPerStars.size(); ++i) {
    Engine::Label* label = coinPerStars[i];
    if (!label) continue;
    label->gameObject().SetActive(true);
    label->rect().localScale = Engine::Vec3{0, 0, 0};
    Engine::Tweens::Scale(label->rect(), 1, 0.5f).SetEase(Engine::EaseType::OutBack);
  }
  co_await Shower(PositionOf(startPosCoin), PositionOf(targetCoin), false);
  // With no stars the shower still plays, but nothing is credited.
  if (total > 0) CurrencyController::CreditBalance(Currency::Coin, total);
  co_await Engine::Wait(0.1);
  if (complete_MainMenu)
    complete_MainMenu->Visit([](Engine::Object& o) {
      for (Engine::Selectable* s : o.GetComponents<Engine::Selectable>()) s->interactable = true;
      return true;
    });
}
