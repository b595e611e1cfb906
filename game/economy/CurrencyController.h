#pragma once
#include <string>

#include "game/infra/RuntimeSignal.h"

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
  // onBalanceChanged.
  static bool DebitBalance(int currency, int amount);
  // Adds, raises onBalanceChanged, then onBallanceIncreased(amount).
  static void CreditBalance(int currency, int amount);

  struct BalanceChangedTag;
  struct BallanceIncreasedTag;
  static inline const RuntimeSignal<BalanceChangedTag> onBalanceChanged{};
  static inline const RuntimeSignal<BallanceIncreasedTag, int> onBallanceIncreased{};
};
