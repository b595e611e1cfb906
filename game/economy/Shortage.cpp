/*
 * Words every shortage and price message through LocalizedText, with an English fallback beside
 * each key. Say shows the wording as a toast, and ToShop follows that toast with a request for the
 * matching shop. Costs builds on Amount and adds the player's current balance.
 */
#include "game/economy/Shortage.h"

#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/shared/Toast.h"
#include "game/infra/LocalizedText.h"
#include "game/shared/Currency.h"

std::string Shortage::Text(int what) {
  switch (what) {
    case Currency::Coin: return LocalizedText::Lookup("shortage_coin", "Insufficient Coin");
    case Currency::Diamond: return LocalizedText::Lookup("shortage_diamond", "Insufficient Diamond");
    case Currency::Key: return LocalizedText::Lookup("shortage_key", "Insufficient Key");
    // Energy lands here, and so does any other value that is not a currency.
    default: return LocalizedText::Lookup("shortage_energy", "Insufficient Energy");
  }
}

void Shortage::Say(int what) {
  if (Toast::instance) Toast::instance->ShowMessage(Text(what), 2, ToastType::toast_Default);
}

void Shortage::ToShop(int currency) {
  Say(currency);
  if (!DialogController::instance) return;
  // Whatever is neither diamond nor key goes to the coin shop.
  DialogType shop = currency == Currency::Diamond ? DialogType::ShopDiamond
                    : currency == Currency::Key   ? DialogType::ShopKey
                                                  : DialogType::Shop;
  DialogController::instance->ShowDialog(shop, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

std::string Shortage::Amount(int currency, int amount) {
  // Exactly 1 takes the singular text; 0 reads "0 keys", and the number replaces "{name}".
  const bool one = amount == 1;
  std::string n = std::to_string(amount);
  switch (currency) {
    case Currency::Diamond:
      return one ? LocalizedText::Lookup("amount_diamond_one", "{name} diamond", n)
                 : LocalizedText::Lookup("amount_diamond", "{name} diamonds", n);
    case Currency::Key:
      return one ? LocalizedText::Lookup("amount_key_one", "{name} key", n)
                 : LocalizedText::Lookup("amount_key", "{name} keys", n);
    default:
      return one ? LocalizedText::Lookup("amount_coin_one", "{name} coin", n)
                 : LocalizedText::Lookup("amount_coin", "{name} coins", n);
  }
}

std::string Shortage::Costs(const std::string& costsKey, const std::string& fallback, int currency, int amount) {
  // An invalid currency shows a balance of 0 instead of being passed to GetBalance.
  int balance = Currency::IsValid(currency) ? CurrencyController::GetBalance(currency) : 0;
  return LocalizedText::Lookup(costsKey, fallback, Amount(currency, amount)) + " " +
         LocalizedText::Lookup("you_have", "You have {name}.", std::to_string(balance));
}
