#pragma once
#include <string>
#include <string_view>

#include "game/shared/Currency.h"

// A price as authored: digits followed by one currency letter, "C" for coins or "D" for diamonds
// ("150C", "3D", "0C"). The amount is the text without its last character.
struct PriceText {
  static constexpr int Coin = Currency::Coin;
  static constexpr int Diamond = Currency::Diamond;

  std::string text;
  // Coin or Diamond; a text holding both letters is a diamond price, as the readers check "D" last.
  int currency = Coin;
  int amount = 0;
  // False when the text is not digits plus "C" or "D"; amount is then 0.
  bool valid = false;
  // What is wrong with an invalid text, for reports.
  std::string problem;

  bool IsFree() const { return amount == 0; }

  // The text without its last character: the label shown next to the currency icon.
  static std::string_view AmountText(std::string_view text) {
    return text.empty() ? text : text.substr(0, text.size() - 1);
  }

  static PriceText Parse(std::string_view text);
};

inline PriceText PriceText::Parse(std::string_view text) {
  PriceText price;
  price.text = std::string(text);
  price.currency = text.find('D') != std::string_view::npos ? Diamond : Coin;
  if (text.empty()) {
    price.problem = "empty price";
    return price;
  }
  char letter = text.back();
  if (letter != 'C' && letter != 'D') {
    price.problem = "price \"" + price.text + "\" does not end in C or D";
    return price;
  }
  // Surrounding blanks are tolerated as a decimal reader would; the amount itself must be digits.
  std::string_view amountText = AmountText(text);
  while (!amountText.empty() && (amountText.front() == ' ' || amountText.front() == '\t')) amountText.remove_prefix(1);
  while (!amountText.empty() && (amountText.back() == ' ' || amountText.back() == '\t')) amountText.remove_suffix(1);
  if (amountText.empty()) {
    price.problem = "price \"" + price.text + "\" has no amount";
    return price;
  }
  long long value = 0;
  for (char c : amountText) {
    if (c < '0' || c > '9') {
      price.problem = "price \"" + price.text + "\" has an amount that is not a whole number";
      return price;
    }
    value = value * 10 + (c - '0');
    if (value > 2147483647LL) {
      price.problem = "price \"" + price.text + "\" is too large";
      return price;
    }
  }
  price.amount = static_cast<int>(value);
  price.valid = true;
  return price;
}
