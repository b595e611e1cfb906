/*
 * Loads the shops' exchange tables and carries out an exchange of diamonds for coins or keys. A
 * press enters through PressCoin or PressKey, which turn it away while the shop closes or the row
 * is held, then goes to ChangeCoin or ChangeKey. Those validate the entry, check the diamond
 * balance and the room for what is bought, and only then debit and credit. The result travels back
 * so that the hold starts after a successful exchange alone.
 */
#include "game/economy/ShopExchange.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/core/Runtime.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/economy/Shortage.h"
#include "game/shared/Toast.h"
#include "game/shared/Currency.h"

namespace {
// The outer object of a table's JSON; Fields binds its "items" array for ReadRecord.
template <class Item> struct TableFile {
  std::vector<Item> items;
  template <class V> void Fields(V& v) { v("items", items); }
};

template <class Item> std::vector<Item> LoadTable(const Engine::Resources& resources, const char* path) {
  auto json = resources.LoadJson(path);
  TableFile<Item> file;
  if (!json || !json->is_object()) {
    Engine::Log::Error("{}: no exchange table; that shop exchanges nothing", path);
    return {};
  }
  Engine::ReadRecord(*json, file, path);
  return file.items;
}

void ShowToast(const std::string& msg, ToastType type) {
  if (Toast::instance) Toast::instance->ShowMessage(msg, 2, type);
}

// The entry, or null (logged) when the index or the entry cannot be exchanged.
template <class Item, class Received>
const Item* Entry(const std::vector<Item>& table, int index, const char* what, Received received) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) {
    Engine::Log::Error("shop: {} exchange {} is outside its table of {}; nothing exchanged", what, index,
                       table.size());
    return nullptr;
  }
  const Item& e = table[static_cast<size_t>(index)];
  // A negative price would slip through the balance check that follows, as 0 < -5 is false, so it
  // is stopped here. Zero is accepted on either side.
  if (e.DiamondValue < 0 || received(e) < 0) {
    Engine::Log::Error("shop: {} exchange {} has a negative value; nothing exchanged", what, index);
    return nullptr;
  }
  // Points into the caller's table, so it is good only while that table is left unchanged.
  return &e;
}
}  // namespace

ShopExchange ShopExchange::Load(const Engine::Resources& resources) {
  ShopExchange exchange;
  exchange.coinItems = LoadTable<ChangeDiamondItem>(resources, CoinTablePath);
  exchange.keyItems = LoadTable<ChangeDiamondKeyItem>(resources, KeyTablePath);
  return exchange;
}

bool ShopExchange::ChangeCoin(const std::vector<ChangeDiamondItem>& table, int index) {
  const ChangeDiamondItem* e = Entry(table, index, "coin", [](const ChangeDiamondItem& i) { return i.coinValue; });
  if (!e) return false;
  if (CurrencyController::GetBalance(Currency::Diamond) < e->DiamondValue) {
    Shortage::Say(Currency::Diamond);
    return false;
  }
  // At the ceiling the diamond would buy nothing: refused before it is taken.
  if (!CurrencyController::CanCredit(Currency::Coin, e->coinValue)) {
    ShowToast(FullMessage, ToastType::toast_Default);
    return false;
  }
  // The debit comes first and can refuse; leaving here then means no coins are credited without
  // payment.
  if (!CurrencyController::DebitBalance(Currency::Diamond, e->DiamondValue)) return false;
  CurrencyController::CreditBalance(Currency::Coin, e->coinValue);
  return true;
}

bool ShopExchange::ChangeKey(const std::vector<ChangeDiamondKeyItem>& table, int index,
                             const std::string& successMessage) {
  const ChangeDiamondKeyItem* e = Entry(table, index, "key", [](const ChangeDiamondKeyItem& i) { return i.keyValue; });
  if (!e) return false;
  if (CurrencyController::GetBalance(Currency::Diamond) < e->DiamondValue) {
    Shortage::Say(Currency::Diamond);
    return false;
  }
  if (!CurrencyController::CanCredit(Currency::Key, e->keyValue)) {
    ShowToast(FullMessage, ToastType::toast_Default);
    return false;
  }
  if (!CurrencyController::DebitBalance(Currency::Diamond, e->DiamondValue)) return false;
  CurrencyController::CreditBalance(Currency::Key, e->keyValue);
  // Comes last, so the success toast is not shown for an exchange that was refused.
  if (!successMessage.empty()) ShowToast(successMessage, ToastType::toast_Green);
  return true;
}

bool ShopExchange::PressCoin(const Dialog& shop, int index) {
  const Engine::Time& time = shop.runtime().time();
  if (shop.isClosing() || !coinHold.Free(time, index)) return false;
  if (!ChangeCoin(coinItems, index)) return false;
  // Taken only after the exchange went through: a press refused for lack of diamonds leaves the
  // row free for another try at once.
  coinHold.Take(time, index);
  return true;
}

// Keys have a hold of their own, so in the diamond shop, which lists both tables, buying coin row
// 0 does not block key row 0.
bool ShopExchange::PressKey(const Dialog& shop, int index, const std::string& successMessage) {
  const Engine::Time& time = shop.runtime().time();
  if (shop.isClosing() || !keyHold.Free(time, index)) return false;
  if (!ChangeKey(keyItems, index, successMessage)) return false;
  keyHold.Take(time, index);
  return true;
}

void ShopExchange::OpenShop(DialogType type) {
  if (DialogController::instance) DialogController::instance->ShowDialog(type, DialogShow::REPLACE_CURRENT);
}
