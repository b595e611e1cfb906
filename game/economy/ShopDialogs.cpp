/*
 * Builds the three shop dialogs as prefabs around one shared routine, BuildShop. It adds the
 * dialog component to the root, loads the exchange tables, sizes the panel by the number of rows
 * and then fills it from the top down: balances, tabs, exchange rows and, for the key shop, a
 * rewarded video row. The functions that add exchange rows take the y of the next row and return
 * the y below what they placed, so the sections chain. Button handlers hold a reference that they
 * check before use, so a press after the dialog is gone does nothing.
 */
#include "game/economy/ShopDialogs.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/shared/ConfigController.h"
#include "game/economy/CurrencyBallanceGlyph.h"
#include "game/economy/DialogLayout.h"
#include "game/economy/ShopDialog.h"
#include "game/economy/ShopDiamondDialog.h"
#include "game/economy/ShopKeyDialog.h"
#include "game/economy/RewardedVideoButton.h"
#include "game/infra/LocalizedText.h"
#include "game/shared/Currency.h"

namespace {
constexpr float ShopPanelWidth = 920;
// Above the rows: the title, the balances and the tabs.
constexpr float RowsTop = 420;
constexpr Engine::Vec2 RowSize{760, 120};
constexpr float RowStep = 140;
constexpr Engine::Color CurrencyColors[Currency::Count] = {
    {0.95f, 0.83f, 0.48f, 1}, {0.33f, 0.94f, 0.92f, 1}, {0.75f, 0.6f, 0.95f, 1}};
constexpr const char* CurrencyArt[Currency::Count] = {"UI/Icons/coin", "UI/Icons/diamond", "UI/Icons/key"};
constexpr const char* PrimaryArt = "UI/Buttons/button_primary";
constexpr const char* SecondaryArt = "UI/Buttons/button_secondary";
constexpr const char* RowArt = "UI/Buttons/choice_box";
constexpr const char* CloseArt = "UI/Icons/close";
constexpr Engine::Color Rose{1, 0.36f, 0.54f, 1};

// The panel fits its rows, with a margin under the last as wide as the one above the title.
Engine::Vec2 PanelSize(size_t rows) {
  // rows is unsigned, so rows - 1 would wrap to a huge number at zero; an empty shop gets just the
  // 420 above the rows. With 5 rows this is 140 * 4 + 60 + 70 = 690, and the panel is 1110 high.
  float below = rows ? RowStep * static_cast<float>(rows - 1) + RowSize.y / 2 + 70 : 0;
  return {ShopPanelWidth, RowsTop + below};
}

// A button's face in art with its caption in `ink`.
void SkinButton(Engine::Button& button, const char* art, Engine::Color ink) {
  // The ink goes on only when Skin reports success; otherwise the caption keeps the colour it was
  // created with.
  if (auto* face = button.gameObject().GetComponent<Engine::Image>(); face && DialogLayout::Skin(*face, art)) {
    if (Engine::Object* label = button.gameObject().Find("Label")) label->GetComponent<Engine::Label>()->color = ink;
  }
}

// "Koin", "Berlian", "Kunci" in the player's language.
std::string CurrencyName(int currency) {
  static const char* const keys[Currency::Count] = {"shop_tab_coin", "shop_tab_diamond", "shop_tab_key"};
  static const char* const names[Currency::Count] = {"Koin", "Berlian", "Kunci"};
  return LocalizedText::Lookup(keys[currency], names[currency]);
}

void AddBalances(Engine::Object& panel, float y) {
  static const char* const names[Currency::Count] = {"CoinBalance", "DiamondBalance", "KeyBalance"};
  for (int c = 0; c < Currency::Count; ++c) {
    // The columns are centred on -280, 0 and 280; the icon sits 70 left of that and the number 30
    // right, so the first pair is at -350 and -250.
    float x = -280.f + 280.f * static_cast<float>(c);
    Engine::Image& icon =
        DialogLayout::AddImage(panel, std::string(names[c]) + "Icon", CurrencyColors[c], {60, 60}, {x - 70, y});
    DialogLayout::Skin(icon, CurrencyArt[c]);
    Engine::Label& label = DialogLayout::AddLabel(panel, names[c], "0", 44, {150, 60}, {x + 30, y});
    label.bold = true;
    label.gameObject().AddComponent<CurrencyBallanceGlyph>().currencyIndex = c;
  }
}

// T must declare the three OpenShop methods, since the tab table takes their addresses.
template <class T> void AddTabsAndClose(Engine::Object& panel, T& dialog, float y, int shown) {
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
    Engine::Button& button =
        DialogLayout::AddButton(panel, tab.name, tab.text, {250, 100}, {-270.f + 270.f * static_cast<float>(i), y},
                                CurrencyColors[tab.currency], tab.key);
    // The shop on show is the filled tab.
    if (tab.currency == shown) {
      SkinButton(button, PrimaryArt, Engine::Color::White());
    } else {
      SkinButton(button, SecondaryArt, Rose);
    }
    // Copied out of the table because tabs is a local array that is gone by the time a press runs
    // the handler.
    auto open = tab.open;
    button.onClick.Connect([d, open] {
      if (d) (d.Get()->*open)();
    });
  }
  Engine::Vec2 size = panel.rect().sizeDelta;
  // The centre lies 60 in from the top right corner: on the 920 wide panel x is 400, which leaves
  // 15 between the button's edge and the panel's.
  Engine::Button& close =
      DialogLayout::AddButton(panel, "Close", "X", {90, 90}, {size.x / 2 - 60, size.y / 2 - 60}, DialogLayout::NoColor);
  if (auto* face = close.gameObject().GetComponent<Engine::Image>(); face && DialogLayout::Skin(*face, CloseArt)) {
    // The X stands in for the art, so it is hidden once the art is on the face.
    if (Engine::Object* label = close.gameObject().Find("Label")) label->SetActive(false);
  }
  close.onClick.Connect([d] {
    if (d) d->Close();
  });
}

// The caption is made from the entry once, while a press carries just the index, so the table must
// keep its order for as long as the dialog lives. Returns the y for the row after the last, or y
// unchanged for an empty table.
template <class T> float AddCoinRows(Engine::Object& panel, T& dialog, float y) {
  Engine::Ref<T> d = &dialog;
  for (size_t i = 0; i < dialog.exchange.coinItems.size(); ++i) {
    const ChangeDiamondItem& e = dialog.exchange.coinItems[i];
    std::string text = fmt::format("{} {}  =  {} {}", e.coinValue, CurrencyName(Currency::Coin), e.DiamondValue,
                                   CurrencyName(Currency::Diamond));
    Engine::Button& row = DialogLayout::AddButton(panel, fmt::format("ExchangeCoin{}", i), text, RowSize, {0, y},
                                                  CurrencyColors[Currency::Coin]);
    SkinButton(row, RowArt, DialogLayout::TextColor);
    row.onClick.Connect([d, index = static_cast<int>(i)] {
      if (d) d->OnChangeCoin(index);
    });
    y -= RowStep;
  }
  return y;
}

// As AddCoinRows, for a dialog with OnChangeKey. In the diamond shop the y passed in is the one
// AddCoinRows returned, so the keys follow the coins at the same spacing.
template <class T> float AddKeyRows(Engine::Object& panel, T& dialog, float y) {
  Engine::Ref<T> d = &dialog;
  for (size_t i = 0; i < dialog.exchange.keyItems.size(); ++i) {
    const ChangeDiamondKeyItem& e = dialog.exchange.keyItems[i];
    std::string text = fmt::format("{} {}  =  {} {}", e.keyValue, CurrencyName(Currency::Key), e.DiamondValue,
                                   CurrencyName(Currency::Diamond));
    Engine::Button& row = DialogLayout::AddButton(panel, fmt::format("ExchangeKey{}", i), text, RowSize, {0, y},
                                                  CurrencyColors[Currency::Key]);
    SkinButton(row, RowArt, DialogLayout::TextColor);
    row.onClick.Connect([d, index = static_cast<int>(i)] {
      if (d) d->OnChangeKey(index);
    });
    y -= RowStep;
  }
  return y;
}

// Keys for a watched video, for a player who has no diamonds either.
void AddVideoRow(Engine::Object& panel, float y) {
  std::string text = fmt::format("{}  +{} {}", LocalizedText::Lookup("shop_watch_video", "Tonton video"),
                                 ConfigController::Config().rewardedVideoAmount, CurrencyName(Currency::Key));
  Engine::Button& row = DialogLayout::AddButton(panel, "WatchVideo", text, RowSize, {0, y}, Rose);
  RewardedVideoButton& video = row.gameObject().AddComponent<RewardedVideoButton>();
  Engine::Ref<RewardedVideoButton> v = &video;
  row.onClick.Connect([v] {
    if (v) v->OnClick();
  });
}

// A shop listing the coin exchange, the key exchange or both; `Video`: and a rewarded video.
template <class T, bool Coins, bool Keys, bool Video = false>
T& BuildShop(Engine::Object& root, const char* title, const char* titleKey, int shown) {
  T& dialog = root.AddComponent<T>();
  // The tables must be loaded before the rows are counted; loaded later, the panel would be sized
  // for empty tables.
  dialog.exchange = ShopExchange::Load(root.runtime().resources());
  size_t rows = (Coins ? dialog.exchange.coinItems.size() : 0) + (Keys ? dialog.exchange.keyItems.size() : 0) +
                (Video ? 1 : 0);
  Engine::Vec2 size = PanelSize(rows);
  DialogLayout::Frame frame = DialogLayout::BuildFrame(root, title, titleKey, "", "", size);
  dialog.panel = frame.panel;
  float top = size.y / 2;
  frame.message->rect().anchoredPosition = {0, -top + 80};
  frame.message->fontSize = 32;
  AddBalances(*frame.panel, top - 170);
  AddTabsAndClose(*frame.panel, dialog, top - 280, shown);
  float y = top - RowsTop;
  // These have to be if constexpr: ShopDialog has no OnChangeKey, so AddKeyRows would not compile
  // for it even behind a condition that is false at run time.
  if constexpr (Coins) y = AddCoinRows(*frame.panel, dialog, y);
  if constexpr (Keys) y = AddKeyRows(*frame.panel, dialog, y);
  if constexpr (Video) AddVideoRow(*frame.panel, y);
  return dialog;
}
}  // namespace

Engine::Prefab MakeCoinShopDialog() {
  return [](Engine::Object& root) {
    BuildShop<ShopDialog, true, false>(root, "Toko Koin", "shop_coin_title", Currency::Coin);
  };
}

Engine::Prefab MakeDiamondShopDialog() {
  return [](Engine::Object& root) {
    BuildShop<ShopDiamondDialog, true, true>(root, "Toko Berlian", "shop_diamond_title", Currency::Diamond);
  };
}

// The one shop with a video row. ShopKeyDialog also declares OnChangeCoin, but no coin row is
// built for it here.
Engine::Prefab MakeKeyShopDialog() {
  return [](Engine::Object& root) {
    BuildShop<ShopKeyDialog, false, true, true>(root, "Toko Kunci", "shop_key_title", Currency::Key);
  };
}
