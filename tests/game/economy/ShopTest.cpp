/*
 * Clicks the exchange buttons of the three shop dialogs and checks what happens to coin, diamond
 * and key balances, toasts, labels and the log. Balances are written straight into prefs and read
 * back through CurrencyController, so the prefs keys and the currency indexes 0, 1 and 2 have to
 * agree. The click tests set balances first, then open a shop and let its animation pass, and only
 * then press a button by its path under the dialog's Panel. The last two tests skip the dialogs
 * and load the exchange tables directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/ShopDiamondDialog.h"
#include "game/economy/ShopDialog.h"
#include "game/economy/ShopKeyDialog.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

class ShopTest : public ServiceFixture {
 public:
  ShopTest() { LoadServiceScene(); }
  static constexpr int AnimationFrames = 15;

  // The one frame beyond AnimationFrames puts the opening animation behind the test before it
  // clicks. The result can be null, so callers assert on it before they use its path.
  Dialog* OpenShop(DialogType type) {
    Dialog* shop = dialogs().ShowDialog(type, DialogShow::REPLACE_CURRENT);
    RunFrames(AnimationFrames + 1);
    return shop;
  }
  // The key suffix is the currency index that GetBalance takes: 0 coins, 1 diamonds, 2 keys.
  void SetBalances(int coins, int diamonds, int keys) {
    runtime().prefs().SetInt("Currency_Balance_0", coins);
    runtime().prefs().SetInt("Currency_Balance_1", diamonds);
    runtime().prefs().SetInt("Currency_Balance_2", keys);
  }
};

// Content: coins 100 for 1 diamond, 550 for 5, 1200 for 10; keys 1 for 2 diamonds, 3 for 5, 7 for 10.
TEST_F(ShopTest, ExchangeButtonsTradeDiamondsOrToastTheShortage) {
  // The first row starts with 50 coins and 1 diamond; ExchangeCoin0 costs 1 and gives 100, hence
  // 150 coins and 0 diamonds. A refused row expects its starting balances back unchanged. Only the
  // key shop announces a success, in green; the other two shops stay silent when a trade goes
  // through.
  struct Case {
    DialogType shop;
    const char* button;
    int diamonds;
    int coinsAfter, diamondsAfter, keysAfter;
    const char* toast;  // "" : none
    Engine::Color toastColor;
  };
  const Engine::Color black{0, 0, 0, 1}, green{0, 1, 0, 1};
  const Case cases[] = {
      {DialogType::Shop, "ExchangeCoin0", 1, 150, 0, 0, "", black},
      {DialogType::Shop, "ExchangeCoin2", 9, 50, 9, 0, "Insufficient Diamond", black},
      {DialogType::ShopDiamond, "ExchangeCoin1", 5, 600, 0, 0, "", black},
      {DialogType::ShopDiamond, "ExchangeCoin1", 4, 50, 4, 0, "Insufficient Diamond", black},
      {DialogType::ShopDiamond, "ExchangeKey0", 2, 50, 0, 1, "", black},
      {DialogType::ShopDiamond, "ExchangeKey2", 3, 50, 3, 0, "Insufficient Diamond", black},
      {DialogType::ShopKey, "ExchangeKey1", 6, 50, 1, 3, "Purchase Key Successful", green},
      {DialogType::ShopKey, "ExchangeKey0", 1, 50, 1, 0, "Insufficient Diamond", black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " in shop " + std::to_string(static_cast<int>(c.shop)));
    SetBalances(50, c.diamonds, 0);
    // The label keeps the text of the row before, so without this a row that expects no toast
    // would read the last "Insufficient Diamond".
    toast().toastText->SetText("");
    Dialog* shop = OpenShop(c.shop);
    ASSERT_TRUE(shop);
    Click(shop->gameObject().Path() + "/Panel/" + c.button);
    EXPECT_EQ(CurrencyController::GetBalance(0), c.coinsAfter);
    EXPECT_EQ(CurrencyController::GetBalance(1), c.diamondsAfter);
    EXPECT_EQ(CurrencyController::GetBalance(2), c.keysAfter);
    EXPECT_EQ(ToastText(), c.toast);
    // Rows without a toast carry black only to fill the field; the backdrop still has whatever
    // colour an earlier toast gave it.
    if (*c.toast) {
      EXPECT_EQ(toast().toastBackBg->color.r, c.toastColor.r);
      EXPECT_EQ(toast().toastBackBg->color.g, c.toastColor.g);
    }
    EXPECT_EQ(dialogs().current(), shop);  // an exchange leaves the shop open
  }
}

// At the largest balance a diamond would buy nothing: refused before it is taken, with a toast.
TEST_F(ShopTest, AnExchangeThatWouldPassTheLargestBalanceTakesNoDiamond) {
  // The largest value of a 32-bit signed int. A pack of 100 coins on top of Max - 99 would pass it
  // by one and is refused, while Max - 100 lands exactly on Max and is allowed. Keys work the same
  // way: Max - 1 plus 1 still fits, and the price of 2 leaves 1 of the 3 diamonds.
  constexpr int Max = 2147483647;
  struct Case {
    const char* button;
    int coins, keys;
    int coinsAfter, diamondsAfter, keysAfter;
    const char* toast;
  };
  const Case cases[] = {
      {"ExchangeCoin0", Max - 99, 0, Max - 99, 3, 0, "You cannot hold any more"},
      {"ExchangeCoin0", Max, 0, Max, 3, 0, "You cannot hold any more"},
      {"ExchangeCoin0", Max - 100, 0, Max, 2, 0, ""},
      {"ExchangeKey0", 50, Max, 50, 3, Max, "You cannot hold any more"},
      {"ExchangeKey0", 50, Max - 1, 50, 1, Max, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.coins) + "/" + std::to_string(c.keys));
    SetBalances(c.coins, 3, c.keys);
    toast().toastText->SetText("");
    Dialog* shop = OpenShop(DialogType::ShopDiamond);
    ASSERT_TRUE(shop);
    // Begun after the shop has opened, so the text searched below comes from the exchange and not
    // from opening the dialog.
    Engine::LogCapture log;
    Click(shop->gameObject().Path() + "/Panel/" + c.button);
    EXPECT_EQ(CurrencyController::GetBalance(0), c.coinsAfter);
    EXPECT_EQ(CurrencyController::GetBalance(1), c.diamondsAfter);
    EXPECT_EQ(CurrencyController::GetBalance(2), c.keysAfter);
    EXPECT_EQ(ToastText(), c.toast);
    // No sum in the log that is not true.
    EXPECT_FALSE(log.Contains("is held at")) << log.text();
    RunFor(0.5);
  }
}

TEST_F(ShopTest, ExchangeOutsideItsTableIsLoggedAndDebitsNothing) {
  SetBalances(50, 100, 0);
  auto* shop = dynamic_cast<ShopKeyDialog*>(OpenShop(DialogType::ShopKey));
  ASSERT_TRUE(shop);
  // With three entries in a table, -1 lies just below the valid indexes, 3 just above them and 99
  // far beyond.
  for (int index : {-1, 3, 99}) {
    Engine::LogCapture log;
    shop->OnChangeCoin(index);
    shop->OnChangeKey(index);
    EXPECT_TRUE(log.Contains("outside its table")) << index;
  }
  // The added entry makes index 3 valid, so the range check no longer stops the call. The negative
  // value itself has to be refused, or the balances below would move.
  shop->exchange.keyItems.push_back({-5, 1});
  shop->OnChangeKey(3);
  EXPECT_EQ(CurrencyController::GetBalance(1), 100);
  EXPECT_EQ(CurrencyController::GetBalance(2), 0);
  EXPECT_EQ(CurrencyController::GetBalance(0), 50);
}

TEST_F(ShopTest, TabsSwitchShopsClosingTheOneOnScreen) {
  // The Ref turns false once its dialog is destroyed, which a raw pointer could not show. Right
  // after the click the new shop is already current while the old one is still closing; the old
  // one is gone only after the animation frames.
  Engine::Ref<Dialog> diamondShop = OpenShop(DialogType::ShopDiamond);
  Click(diamondShop->gameObject().Path() + "/Panel/TabCoin");
  ASSERT_TRUE(dynamic_cast<ShopDialog*>(dialogs().current()));
  EXPECT_TRUE(diamondShop->isClosing());
  RunFrames(AnimationFrames + 1);
  EXPECT_FALSE(diamondShop);
  Engine::Ref<Dialog> coinShop = dialogs().current();
  Click(coinShop->gameObject().Path() + "/Panel/TabKey");
  EXPECT_TRUE(dynamic_cast<ShopKeyDialog*>(dialogs().current()));
  RunFrames(AnimationFrames + 1);
  Click(dialogs().current()->gameObject().Path() + "/Panel/Close");
  RunFrames(AnimationFrames + 1);
  EXPECT_FALSE(dialogs().IsDialogShowing());
}

// ExchangeKey1 costs 5 diamonds for 3 keys, so 10 diamonds become 5, keys go from 0 to 3 and the
// 50 coins stay. The labels are read from the shop that was open during the trade, without
// reopening it.
TEST_F(ShopTest, BalancesInTheShopFollowAnExchange) {
  SetBalances(50, 10, 0);
  Dialog* shop = OpenShop(DialogType::ShopDiamond);
  std::string panel = shop->gameObject().Path() + "/Panel/";
  Click(panel + "ExchangeKey1");
  EXPECT_EQ(Get(panel + "DiamondBalance").GetComponent<Engine::Label>()->text(), "5");
  EXPECT_EQ(Get(panel + "KeyBalance").GetComponent<Engine::Label>()->text(), "3");
  EXPECT_EQ(Get(panel + "CoinBalance").GetComponent<Engine::Label>()->text(), "50");
}

TEST_F(ShopTest, AuthoredTablesLoadWithoutComplaint) {
  Engine::LogCapture log;
  ShopExchange tables = ShopExchange::Load(runtime().resources());
  // The sizes are asserted, not merely expected, because the lines below index into both tables.
  ASSERT_EQ(tables.coinItems.size(), 3u);
  ASSERT_EQ(tables.keyItems.size(), 3u);
  EXPECT_EQ(tables.coinItems[2].coinValue, 1200);
  EXPECT_EQ(tables.keyItems[0].DiamondValue, 2);
  EXPECT_EQ(log.text(), "");
}

// The temporary content holds only the coin table. The two tables load independently: the coin
// entry still arrives, the key list stays empty and the log names the absent path.
TEST_F(ShopTest, MissingTableLeavesThatShopEmpty) {
  TempContent content;
  content.Write("Shop/ExchangeCoin.json", R"({"items": [{"coinValue": 10, "DiamondValue": 1}]})");
  Reset(ContentConfig(content.root()));
  Engine::LogCapture log;
  ShopExchange tables = ShopExchange::Load(runtime().resources());
  EXPECT_EQ(tables.coinItems.size(), 1u);
  EXPECT_TRUE(tables.keyItems.empty());
  EXPECT_TRUE(log.Contains("Shop/ExchangeKey.json"));
}

}  // namespace
