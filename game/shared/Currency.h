#pragma once

// Currency indexes as the balances take them. Energy is not one of them.
struct Currency {
  static constexpr int Coin = 0;
  static constexpr int Diamond = 1;
  static constexpr int Key = 2;
  static constexpr int Count = 3;

  static constexpr bool IsValid(int currency) { return currency >= 0 && currency < Count; }
};
