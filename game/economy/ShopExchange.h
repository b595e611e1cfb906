#pragma once
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "game/economy/PurchaseHold.h"
#include "game/shared/DialogType.h"

class Dialog;

// One entry of the coin exchange: diamonds paid for coins.
struct ChangeDiamondItem {
  int coinValue = 0;
  int DiamondValue = 0;
  template <class V> void Fields(V& v) {
    v("coinValue", coinValue);
    v("DiamondValue", DiamondValue);
  }
};

// One entry of the key exchange: diamonds paid for keys.
struct ChangeDiamondKeyItem {
  int keyValue = 0;
  int DiamondValue = 0;
  template <class V> void Fields(V& v) {
    v("keyValue", keyValue);
    v("DiamondValue", DiamondValue);
  }
};

// The shops' exchange tables, authored in the content as {"items": [...]} in
// "Shop/ExchangeCoin.json" and "Shop/ExchangeKey.json"; the index of an entry is the argument
// of its exchange button. The exchanges toast through Toast.instance.
struct ShopExchange {
  static constexpr const char* CoinTablePath = "Shop/ExchangeCoin.json";
  static constexpr const char* KeyTablePath = "Shop/ExchangeKey.json";
  // The toast of an exchange refused because the balance it credits is full.
  static constexpr const char* FullMessage = "You cannot hold any more";

  std::vector<ChangeDiamondItem> coinItems;
  std::vector<ChangeDiamondKeyItem> keyItems;
  // Each row pays once per press (see PurchaseHold).
  PurchaseHold coinHold, keyHold;

  // A missing or broken table is logged and left empty.
  static ShopExchange Load(const Engine::Resources& resources);

  // Diamonds for coins. Short of diamonds: toast the diamond shortage and stop. An index outside
  // the table or an entry with a negative value is logged and nothing is debited.
  static bool ChangeCoin(const std::vector<ChangeDiamondItem>& table, int index);
  // Diamonds for keys, as ChangeCoin; on success toasts `successMessage` (green) unless empty.
  static bool ChangeKey(const std::vector<ChangeDiamondKeyItem>& table, int index, const std::string& successMessage);
  // A row of `shop` pressed: ChangeCoin / ChangeKey on this table, refused while the shop closes
  // and while the row's purchase hold lasts.
  bool PressCoin(const Dialog& shop, int index);
  bool PressKey(const Dialog& shop, int index, const std::string& successMessage);
  // Builds the requested shop and shows it over the one on screen, which closes.
  static void OpenShop(DialogType type);
};
