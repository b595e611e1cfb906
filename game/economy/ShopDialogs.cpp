#include "game/economy/ShopDialogs.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "game/economy/CurrencyBallanceGlyph.h"
#include "game/economy/DialogLayout.h"
#include "game/economy/ShopDiamondDialog.h"
#include "game/economy/ShopDialog.h"
#include "game/economy/ShopKeyDialog.h"
#include "game/shared/Currency.h"

namespace {
constexpr Engine::Vec2 ShopPanelSize{920, 1320};
constexpr Engine::Vec2 RowSize{760, 120};
constexpr float RowStep = 140;
constexpr Engine::Color CurrencyColors[Currency::Count] = {
    {0.95f, 0.83f, 0.48f, 1}, {0.33f, 0.94f, 0.92f, 1}, {0.75f, 0.6f, 0.95f, 1}};

void AddBalances(Engine::Object& panel, float y) {
  static const char* const names[Currency::Count] = {"CoinBalance", "DiamondBalance", "KeyBalance"};
  for (int c = 0; c < Currency::Count; ++c) {
    float x = -280.f + 280.f * static_cast<float>(c);
    DialogLayout::AddImage(panel, std::string(names[c]) + "Icon", CurrencyColors[c], {50, 50}, {x - 80, y});
    Engine::Label& label = DialogLayout::AddLabel(panel, names[c], "0", 44, {150, 60}, {x + 30, y});
    label.gameObject().AddComponent<CurrencyBallanceGlyph>().currencyIndex = c;
  }
}

template <class T> void AddTabsAndClose(Engine::Object& panel, T& dialog, float y) {
  Engine::Ref<T> d = &dialog;
  struct Tab {
    const char* name;
    const char* text;
    const char* key;
    void (T::*open)();
    int currency;
  };
  const Tab tabs[] = {{"TabCoin", "Koin", "shop_tab_coin", &T::OpenShopCoin, Currency::Coin},
                      {"TabDiamond", "Berlian", "shop_tab_diamond", &T::OpenShopDiamond, Currency::Diamond},
                      {"TabKey", "Kunci", "shop_tab_key", &T::OpenShopKey, Currency::Key}};
  for (int i = 0; i < 3; ++i) {
    const Tab& tab = tabs[i];
    Engine::Button& button = DialogLayout::AddButton(panel, tab.name, tab.text, {250, 100},
                                                     {-270.f + 270.f * static_cast<float>(i), y},
                                                     CurrencyColors[tab.currency], tab.key);
    auto open = tab.open;
    button.onClick.Connect([d, open] {
      if (d) (d.Get()->*open)();
    });
  }
  Engine::Button& close = DialogLayout::AddButton(panel, "Close", "X", {90, 90},
                                                  {ShopPanelSize.x / 2 - 60, ShopPanelSize.y / 2 - 60},
                                                  DialogLayout::NoColor);
  close.onClick.Connect([d] {
    if (d) d->Close();
  });
}

template <class T> float AddCoinRows(Engine::Object& panel, T& dialog, float y) {
  Engine::Ref<T> d = &dialog;
  for (size_t i = 0; i < dialog.exchange.coinItems.size(); ++i) {
    const ChangeDiamondItem& e = dialog.exchange.coinItems[i];
    std::string text = fmt::format("{} Koin  =  {} Berlian", e.coinValue, e.DiamondValue);
    Engine::Button& row = DialogLayout::AddButton(panel, fmt::format("ExchangeCoin{}", i), text, RowSize, {0, y},
                                                  CurrencyColors[Currency::Coin]);
    row.onClick.Connect([d, index = static_cast<int>(i)] {
      if (d) d->OnChangeCoin(index);
    });
    y -= RowStep;
  }
  return y;
}

template <class T> float AddKeyRows(Engine::Object& panel, T& dialog, float y) {
  Engine::Ref<T> d = &dialog;
  for (size_t i = 0; i < dialog.exchange.keyItems.size(); ++i) {
    const ChangeDiamondKeyItem& e = dialog.exchange.keyItems[i];
    std::string text = fmt::format("{} Kunci  =  {} Berlian", e.keyValue, e.DiamondValue);
    Engine::Button& row = DialogLayout::AddButton(panel, fmt::format("ExchangeKey{}", i), text, RowSize, {0, y},
                                                  CurrencyColors[Currency::Key]);
    row.onClick.Connect([d, index = static_cast<int>(i)] {
      if (d) d->OnChangeKey(index);
    });
    y -= RowStep;
  }
  return y;
}

template <class T> T& BuildShop(Engine::Object& root, const char* title, const char* titleKey) {
  T& dialog = root.AddComponent<T>();
  dialog.exchange = ShopExchange::Load(root.runtime().resources());
  DialogLayout::Frame frame = DialogLayout::BuildFrame(root, title, titleKey, "", "", ShopPanelSize);
  dialog.panel = frame.panel;
  float top = ShopPanelSize.y / 2;
  frame.message->rect().anchoredPosition = {0, -top + 80};
  frame.message->fontSize = 32;
  AddBalances(*frame.panel, top - 170);
  AddTabsAndClose(*frame.panel, dialog, top - 280);
  return dialog;
}
}  // namespace

Engine::Prefab MakeCoinShopDialog() {
  return [](Engine::Object& root) {
    ShopDialog& dialog = BuildShop<ShopDialog>(root, "Toko Koin", "shop_coin_title");
    AddCoinRows(*dialog.panel, dialog, ShopPanelSize.y / 2 - 420);
  };
}

Engine::Prefab MakeDiamondShopDialog() {
  return [](Engine::Object& root) {
    ShopDiamondDialog& dialog = BuildShop<ShopDiamondDialog>(root, "Toko Berlian", "shop_diamond_title");
    float y = AddCoinRows(*dialog.panel, dialog, ShopPanelSize.y / 2 - 420);
    AddKeyRows(*dialog.panel, dialog, y);
  };
}

Engine::Prefab MakeKeyShopDialog() {
  return [](Engine::Object& root) {
    ShopKeyDialog& dialog = BuildShop<ShopKeyDialog>(root, "Toko Kunci", "shop_key_title");
    AddKeyRows(*dialog.panel, dialog, ShopPanelSize.y / 2 - 420);
  };
}
