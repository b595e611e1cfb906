// The paid buttons outside the chat panel pressed twice: two presses queued into one frame, and a
// second press a few frames later while the first one still plays out. Each pays once; a press
// made deliberately later pays again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/shared/ConfigController.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/EnergyManager.h"
#include "game/scenes/InfraPrefabs.h"
#include "game/infra/UITransition.h"
#include "game/infra/WallClock.h"
#include "game/shared/Currency.h"
#include "game/shared/DateTimeText.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

// Deliberately: a second tap 0.3 s after the first, past the quarter-second hold, pays again;
// WithinHold: 0.2 s after it, still within the hold, does not.
enum class Press { SameFrame, WhileAnimating, WithinHold, Deliberately };

const char* PressName(Press p) {
  switch (p) {
    case Press::SameFrame: return "SameFrame";
    case Press::WhileAnimating: return "WhileAnimating";
    case Press::WithinHold: return "WithinHold";
    case Press::Deliberately: return "Deliberately";
  }
  return "";
}

void PrintTo(Press p, std::ostream* os) { *os << PressName(p); }

class DoublePressFixture : public ServiceFixture {
 protected:
  // Presses `at` twice in the way given: two press/release pairs before one frame, a second tap
  // three frames, 0.2 s or 0.3 s after the first.
  void PressTwice(Engine::Vec2 at, Press press) {
    if (press == Press::SameFrame) {
      for (int i = 0; i < 2; ++i) {
        runtime().input().QueuePointer({Engine::PointerSample::Type::Down, at, 0});
        runtime().input().QueuePointer({Engine::PointerSample::Type::Up, at, 0});
      }
      RunFrames(1);
      return;
    }
    Tap(at);
    if (press == Press::WhileAnimating)
      RunFrames(3);
    else
      RunFor(press == Press::WithinHold ? 0.2 : 0.3);
    Tap(at);
  }
  Engine::Vec2 CentreOf(const std::string& path) {
    runtime().ui().RebuildLayout();
    return Engine::ScreenCenter(Get(path));
  }
  void SetBalances(int coins, int diamonds, int keys) {
    runtime().prefs().SetInt("Currency_Balance_0", coins);
    runtime().prefs().SetInt("Currency_Balance_1", diamonds);
    runtime().prefs().SetInt("Currency_Balance_2", keys);
  }
  int Balance(int currency) { return CurrencyController::GetBalance(currency); }
};

// Content: coins 100 for 1 diamond, 550 for 5; keys 1 for 2 diamonds, 3 for 5.
struct Exchange {
  const char* name;
  DialogType shop;
  const char* button;
  // Balances after one exchange, from 50 coins, 20 diamonds and no key.
  int coins, diamonds, keys;
};

void PrintTo(const Exchange& e, std::ostream* os) { *os << e.name; }

class ShopDoubleChargeTest : public DoublePressFixture,
                             public ::testing::WithParamInterface<std::tuple<Exchange, Press>> {
 protected:
  ShopDoubleChargeTest() { LoadServiceScene(); }
};

TEST_P(ShopDoubleChargeTest, ADoublePressExchangesOnceAndALaterPressAgain) {
  const auto& [e, press] = GetParam();
  SetBalances(50, 20, 0);
  Dialog* shop = dialogs().ShowDialog(e.shop, DialogShow::REPLACE_CURRENT);
  ASSERT_TRUE(shop);
  RunFor(Dialog::AnimationDuration + 0.05);
  PressTwice(CentreOf(shop->gameObject().Path() + "/Panel/" + e.button), press);
  RunFor(1);
  const int times = press == Press::Deliberately ? 2 : 1;
  EXPECT_EQ(Balance(Currency::Coin), 50 + times * (e.coins - 50));
  EXPECT_EQ(Balance(Currency::Diamond), 20 - times * (20 - e.diamonds));
  EXPECT_EQ(Balance(Currency::Key), times * e.keys);
  EXPECT_EQ(runtime().prefs().GetInt("Currency_Balance_1", -1), 20 - times * (20 - e.diamonds));
}

const Exchange Exchanges[] = {
    {"CoinShopCoins", DialogType::Shop, "ExchangeCoin0", 150, 19, 0},
    {"DiamondShopCoins", DialogType::ShopDiamond, "ExchangeCoin1", 600, 15, 0},
    {"DiamondShopKeys", DialogType::ShopDiamond, "ExchangeKey0", 50, 18, 1},
    {"KeyShopKeys", DialogType::ShopKey, "ExchangeKey1", 50, 15, 3},
};

INSTANTIATE_TEST_SUITE_P(Exchanges, ShopDoubleChargeTest,
                         ::testing::Combine(::testing::ValuesIn(Exchanges),
                                            ::testing::Values(Press::SameFrame, Press::WhileAnimating,
                                                              Press::WithinHold, Press::Deliberately)),
                         [](const ::testing::TestParamInfo<std::tuple<Exchange, Press>>& row) {
                           return std::string(std::get<0>(row.param).name) + "_" + PressName(std::get<1>(row.param));
                         });

struct ClosingRow {
  DialogType shop;
  std::string button;
};

void PrintTo(const ClosingRow& r, std::ostream* os) { *os << static_cast<int>(r.shop) << "/" << r.button; }

// Every row of the exchange tables (three coin rows, three key rows) in every shop that shows it.
std::vector<ClosingRow> EveryRow() {
  std::vector<ClosingRow> rows;
  for (int i = 0; i < 3; ++i) {
    const std::string coin = "ExchangeCoin" + std::to_string(i), key = "ExchangeKey" + std::to_string(i);
    rows.push_back({DialogType::Shop, coin});
    rows.push_back({DialogType::ShopDiamond, coin});
    rows.push_back({DialogType::ShopDiamond, key});
    rows.push_back({DialogType::ShopKey, key});
  }
  return rows;
}

class ShopClosingTest : public DoublePressFixture, public ::testing::WithParamInterface<ClosingRow> {
 protected:
  ShopClosingTest() { LoadServiceScene(); }
};

// The shop shrinks for a quarter of a second after Close; its rows are still under the finger.
TEST_P(ShopClosingTest, AnExchangePressedAsTheShopClosesTradesNothing) {
  SetBalances(50, 20, 0);
  Dialog* shop = dialogs().ShowDialog(GetParam().shop, DialogShow::REPLACE_CURRENT);
  ASSERT_TRUE(shop);
  RunFor(Dialog::AnimationDuration + 0.05);
  const std::string panel = shop->gameObject().Path() + "/Panel/";
  Engine::Vec2 close = CentreOf(panel + "Close");
  Engine::Vec2 row = CentreOf(panel + GetParam().button);
  runtime().input().QueuePointer({Engine::PointerSample::Type::Down, close, 0});
  runtime().input().QueuePointer({Engine::PointerSample::Type::Up, close, 0});
  runtime().input().QueuePointer({Engine::PointerSample::Type::Down, row, 0});
  runtime().input().QueuePointer({Engine::PointerSample::Type::Up, row, 0});
  RunFrames(1);
  EXPECT_EQ(Balance(Currency::Diamond), 20);
  Tap(row);
  RunFor(1);
  EXPECT_EQ(Balance(Currency::Diamond), 20);
  EXPECT_EQ(Balance(Currency::Coin), 50);
  EXPECT_EQ(Balance(Currency::Key), 0);
  EXPECT_FALSE(dialogs().IsDialogShowing());
}

INSTANTIATE_TEST_SUITE_P(Rows, ShopClosingTest, ::testing::ValuesIn(EveryRow()),
                         [](const ::testing::TestParamInfo<ClosingRow>& row) {
                           const char* shop = row.param.shop == DialogType::Shop          ? "CoinShop"
                                              : row.param.shop == DialogType::ShopDiamond ? "DiamondShop"
                                                                                          : "KeyShop";
                           return std::string(shop) + "_" + row.param.button;
                         });

// A scene with the energy bar, a "+" that buys a unit and a "Play" that pays a diamond and a unit
// to go on a date, under the scene fader.
class EnergyDoubleChargeTest : public DoublePressFixture, public ::testing::WithParamInterface<Press> {
 protected:
  static constexpr const char* DateScene = "Date_Game";
  EnergyManager* energy = nullptr;

  EnergyDoubleChargeTest() {
    runtime().scenes().Register(DateScene, [](Engine::Scene&) {});
    GameConfig config;  // no time service: the device's clock
    ConfigController::SetConfig(config);
    WallClock::SetNow(*DateTimeText::Parse("2024-05-01 12:00:00"));
    // Two units, the next one due in ten minutes.
    runtime().prefs().SetInt("currentEnergy", 2);
    runtime().prefs().SetString("nextEnergyTime", "2024-05-01 12:10:00");
    runtime().prefs().SetString("lastEnergyTime", "2024-05-01 11:55:00");
    LoadServiceScene("EnergyScene", [this](Engine::Object& canvas) {
      Engine::Runtime& r = runtime();
      Engine::Object& bar = canvas.CreateChild("EnergyBar");
      energy = &bar.AddComponent<EnergyManager>(5, 300);
      AddButton(canvas, "BuyEnergy", {-300, 0}, [ref = Engine::Ref<EnergyManager>(energy)] {
        if (ref) ref->BuyEnergy();
      });
      AddButton(canvas, "Play", {300, 0}, [ref = Engine::Ref<EnergyManager>(energy)] {
        if (ref) ref->UseEnergy(DateScene);
      });
      Engine::Canvas& top = Engine::Canvas::Create(r, "TransitionCanvas", TransitionSortOrder);
      r.Instantiate(MakeUITransition(), &top.gameObject(), "UITransition");
    });
    RunUntil([this] { return energy->isSetUp(); }, 2, "energy set-up");
    // The fader has uncovered the scene.
    RunFor(1);
  }
  static void AddButton(Engine::Object& parent, const char* name, Engine::Vec2 at, std::function<void()> onClick) {
    Engine::Object& o = parent.CreateChild(name);
    o.rect().anchoredPosition = at;
    o.rect().sizeDelta = {240, 140};
    o.AddComponent<Engine::Image>();
    o.AddComponent<Engine::Button>().onClick.Connect(std::move(onClick));
  }
};

TEST_P(EnergyDoubleChargeTest, BuyingAUnitPaysOncePerPress) {
  SetBalances(0, 5, 0);
  ASSERT_EQ(energy->CurrentEnergy(), 2);
  PressTwice(CentreOf("Canvas/BuyEnergy"), GetParam());
  RunFor(0.5);
  const int times = GetParam() == Press::Deliberately ? 2 : 1;
  EXPECT_EQ(Balance(Currency::Diamond), 5 - times);
  EXPECT_EQ(energy->CurrentEnergy(), 2 + times);
  EXPECT_EQ(runtime().prefs().GetInt("currentEnergy", -1), 2 + times);
}

// However often it is pressed on the way out, going on a date costs one diamond and one unit.
TEST_P(EnergyDoubleChargeTest, GoingOnADatePaysOnceAndLeavesOnce) {
  SetBalances(0, 5, 0);
  int loads = 0;
  runtime().scenes().Register(DateScene, [&loads](Engine::Scene&) { ++loads; });
  PressTwice(CentreOf("Canvas/Play"), GetParam());
  EXPECT_EQ(Balance(Currency::Diamond), 4);
  EXPECT_EQ(runtime().prefs().GetInt("currentEnergy", -1), 1);
  RunFor(2);
  EXPECT_EQ(runtime().activeSceneName(), DateScene);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(Balance(Currency::Diamond), 4);
  EXPECT_EQ(runtime().prefs().GetInt("currentEnergy", -1), 1);
}

INSTANTIATE_TEST_SUITE_P(Presses, EnergyDoubleChargeTest,
                         ::testing::Values(Press::SameFrame, Press::WhileAnimating, Press::WithinHold,
                                           Press::Deliberately),
                         [](const ::testing::TestParamInfo<Press>& row) { return std::string(PressName(row.param)); });

TEST_F(DoublePressFixture, ADateToASceneThatDoesNotExistChargesNothing) {
  GameConfig config;
  ConfigController::SetConfig(config);
  EnergyManager* energy = nullptr;
  LoadServiceScene("EnergyScene", [&](Engine::Object& canvas) {
    energy = &canvas.CreateChild("EnergyBar").AddComponent<EnergyManager>(5, 300);
  });
  RunUntil([&] { return energy->isSetUp(); }, 2, "energy set-up");
  SetBalances(0, 5, 0);
  Engine::LogCapture log;
  energy->UseEnergy("Nowhere");
  RunFrames(2);
  EXPECT_EQ(Balance(Currency::Diamond), 5);
  EXPECT_EQ(energy->CurrentEnergy(), 5);
  EXPECT_TRUE(log.Contains("Nowhere")) << log.text();
}

}  // namespace
