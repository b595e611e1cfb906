#pragma once
#include <string>

#include "game/shared/RuntimeSignal.h"

// The balances of coins (0), diamonds (1) and keys (2), kept in the preferences store under
// "Currency_Balance_0", "Currency_Balance_1" and "Currency_Balance_2" (ints). A new player has
// 50 coins, 0 diamonds and 0 keys. The events belong to the current runtime: listeners hold a
// ScopedConnection and stop listening when destroyed. Every change is logged as
// "Currency_Balance_<c>: <before> - <amount> = <after>" ("+" for a credit): the record of what
// was paid, e.g. to check after a crash that the stored balance is one the game wrote.
class CurrencyController {
 public:
  static constexpr int StartingCoins = 50;

  static std::string BalanceKey(int currency);
  static int GetBalance(int currency);
  // False, and nothing changes, when the balance would go below 0; else subtracts and raises
  // onBalanceChanged. An amount of 0 is free whatever the balance (true, nothing changes); a
  // negative amount is refused.
  static bool DebitBalance(int currency, int amount);
  // A purchase at `price`: free (true, nothing debited) when the price is 0 or less, whatever the
  // balance; else DebitBalance.
  static bool Pay(int currency, int price);
  // Whether `amount` can be added without passing the largest balance: a purchase that credits
  // asks first and is refused, before anything is debited, when it cannot.
  static bool CanCredit(int currency, int amount);
  // Adds, raises onBalanceChanged, then onBallanceIncreased(amount).
  static void CreditBalance(int currency, int amount);

  struct BalanceChangedTag;
  struct BallanceIncreasedTag;
  static inline const RuntimeSignal<BalanceChangedTag> onBalanceChanged{};
  static inline const RuntimeSignal<BallanceIncreasedTag, int> onBallanceIncreased{};
};
