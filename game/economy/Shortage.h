#pragma once
#include <string>

// The one wording of every shortage, in the player's language: a toast says what is missing,
// and for a currency its shop opens.
struct Shortage {
  // Currency 0 coin, 1 diamond, 2 key; Energy for energy.
  static constexpr int Energy = 3;

  static std::string Text(int what);
  // The toast alone (where a panel of the caller's own follows).
  static void Say(int what);
  // The toast, then the shop of `currency` (unless another dialog is showing).
  static void ToShop(int currency);
  // "1 key", "15 coins": an amount of a currency in the player's language.
  static std::string Amount(int currency, int amount);
  // What a refused purchase toasts before its shop opens: its price first, then the balance
  // ("A clue costs 1 key. You have 0."). `costsKey` holds "{name}" for the price.
  static std::string Costs(const std::string& costsKey, const std::string& fallback, int currency, int amount);
};
