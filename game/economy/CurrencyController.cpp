#include "game/economy/CurrencyController.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/Sound.h"
#include "game/shared/Currency.h"

namespace {
Engine::Prefs& CurrentPrefs() { return Engine::Runtime::Current()->prefs(); }

bool CheckCurrency(int currency, const char* operation) {
  if (Currency::IsValid(currency)) return true;
  Engine::Log::Error("CurrencyController.{}: no currency {}; nothing changed", operation, currency);
  return false;
}
}  // namespace

std::string CurrencyController::BalanceKey(int currency) { return "Currency_Balance_" + std::to_string(currency); }

int CurrencyController::GetBalance(int currency) {
  if (!CheckCurrency(currency, "GetBalance")) return 0;
  return CurrentPrefs().GetInt(BalanceKey(currency), currency == Currency::Coin ? StartingCoins : 0);
}

bool CurrencyController::DebitBalance(int currency, int amount) {
  if (!CheckCurrency(currency, "DebitBalance")) return false;
  int before = GetBalance(currency);
  int64_t after = static_cast<int64_t>(before) - amount;
  if (after < 0) return false;
  after = std::min<int64_t>(after, INT_MAX);
  CurrentPrefs().SetInt(BalanceKey(currency), static_cast<int>(after));
  Engine::Log::Info("{}: {} - {} = {}", BalanceKey(currency), before, amount, after);
  if (amount > 0) Sound::Cue(Sound::Effect::CoinSpent);
  onBalanceChanged.Emit();
  return true;
}

void CurrencyController::CreditBalance(int currency, int amount) {
  if (!CheckCurrency(currency, "CreditBalance")) return;
  // Saturate rather than wrap: a huge reward must never turn into a debt.
  int before = GetBalance(currency);
  int64_t after = std::clamp<int64_t>(static_cast<int64_t>(before) + amount, 0, INT_MAX);
  CurrentPrefs().SetInt(BalanceKey(currency), static_cast<int>(after));
  Engine::Log::Info("{}: {} + {} = {}", BalanceKey(currency), before, amount, after);
  onBalanceChanged.Emit();
  onBallanceIncreased.Emit(amount);
}
