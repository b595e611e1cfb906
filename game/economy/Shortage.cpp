/*
 * Words a shortage of currency or energy, toasts it and, through ToShop, also offers the matching
 * shop. Without a Toast instance the message is dropped, but ToShop still goes on to the dialog.
 */
#include "game/economy/Shortage.h"

#include "game/economy/DialogController.h"
#include "game/economy/Toast.h"
#include "game/infra/LocalizedText.h"
#include "game/shared/Currency.h"

std::string Shortage::Text(int what) {
  switch (what) {
    case Currency::Coin: return LocalizedText::Lookup("shortage_coin", "Insufficient Coin");
    case Currency::Diamond: return LocalizedText::Lookup("shortage_diamond", "Insufficient Diamond");
    case Currency::Key: return LocalizedText::Lookup("shortage_key", "Insufficient Key");
    // Any value other than the three currencies reads as energy, not just Shortage::Energy.
    default: return LocalizedText::Lookup("shortage_energy", "Insufficient Energy");
  }
}

void Shortage::Say(int what) {
  if (Toast::instance) Toast::instance->ShowMessage(Text(what), 2, ToastType::toast_Default);
}

void Shortage::ToShop(int currency) {
  Say(currency);
  if (!DialogController::instance) return;
  // Diamond and key have their own shops; every other value leads to the coin shop.
  DialogType shop = currency == Currency::Diamond ? DialogType::ShopDiamond
                    : currency == Currency::Key   ? DialogType::ShopKey
                                                  : DialogType::Shop;
  DialogController::instance->ShowDialog(shop, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}
