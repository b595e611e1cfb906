/*
 * Keeps the currency balances as ints in the current runtime's preferences and signals listeners
 * when they are written. Pay() goes through GetBalance() and DebitBalance(); a credit can be
 * checked with CanCredit() and is stored by CreditBalance(). No balance is cached here, and the
 * store is written before listeners are called, so they can read the new value.
 */
#include "game/economy/CurrencyController.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/shared/Sound.h"
#include "game/shared/ServiceHost.h"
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

namespace {
// What has been said about the stored balances in this runtime: a damaged store is reported once.
struct BalanceReports : Engine::Component {
  // Indexed by currency, so the number must be validated before this array is touched.
  bool negative[3] = {false, false, false};
};
}  // namespace

int CurrencyController::GetBalance(int currency) {
  if (!CheckCurrency(currency, "GetBalance")) return 0;
  // The starting coins are the default for a missing key; reading does not store them, the first
  // debit or credit does.
  int balance = CurrentPrefs().GetInt(BalanceKey(currency), currency == Currency::Coin ? StartingCoins : 0);
  if (balance < 0) {
    bool& reported = ServiceHost::Get<BalanceReports>().negative[currency];
    if (!reported) {
      Engine::Log::Warn("{}: the stored balance is {}, below 0; nothing can be bought with it but what is free",
                        BalanceKey(currency), balance);
      reported = true;
    }
  }
  return balance;
}

bool CurrencyController::Pay(int currency, int price) {
  if (price <= 0) return true;
  return GetBalance(currency) >= price && DebitBalance(currency, price);
}

bool CurrencyController::CanCredit(int currency, int amount) {
  if (!Currency::IsValid(currency)) return false;
  // Summed in 64 bits because an int sum could overflow: at 2147483640 an amount of 7 fits and 8
  // does not.
  return static_cast<int64_t>(GetBalance(currency)) + amount <= INT_MAX;
}

bool CurrencyController::DebitBalance(int currency, int amount) {
  if (!CheckCurrency(currency, "DebitBalance")) return false;
  // Subtracting a negative amount would raise the balance.
  if (amount < 0) {
    Engine::Log::Error("CurrencyController.DebitBalance: amount {} is below 0; nothing changed", amount);
    return false;
  }
  int before = GetBalance(currency);
  int64_t after = static_cast<int64_t>(before) - amount;
  // A free price is paid whatever the balance, a negative one included.
  if (after < 0 && amount > 0) return false;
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
  // At 2147483640 a credit of 100 is held at 2147483647; at -5 a credit of 3 gives 0, not -2.
  int64_t after = std::clamp<int64_t>(static_cast<int64_t>(before) + amount, 0, INT_MAX);
  CurrentPrefs().SetInt(BalanceKey(currency), static_cast<int>(after));
  if (after != static_cast<int64_t>(before) + amount) {
    Engine::Log::Warn("{}: {} + {} is held at {}", BalanceKey(currency), before, amount, after);
  } else {
    Engine::Log::Info("{}: {} + {} = {}", BalanceKey(currency), before, amount, after);
  }
  onBalanceChanged.Emit();
  // Listeners get the amount asked for, even when the balance was held at a limit.
  onBallanceIncreased.Emit(amount);
}
