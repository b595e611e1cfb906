/*
 * Checks the currency balances through the static CurrencyController and the preference store that
 * holds them. The fixture puts both balance events into one list, so a test can compare which
 * events fired and in what order. Tests seed or read the store by its key and use the controller
 * for the rest, which checks stored and reported values against each other. The last two tests
 * concern lifetime: listeners across a runtime reset, and labels when one of them is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyBallanceGlyph.h"
#include "game/economy/CurrencyController.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

class CurrencyTest : public ServiceFixture {
 public:
  // Records the events in the order they fire.
  std::vector<std::string> events;
  // Declared after the list, so these are destroyed before the events their lambdas append to.
  Engine::ScopedConnection changed, increased;

  // Call this before the action under test; without it the list stays empty whatever the
  // controller raises.
  void Listen() {
    changed = CurrencyController::onBalanceChanged.Connect([this] { events.push_back("changed"); });
    increased = CurrencyController::onBallanceIncreased.Connect(
        [this](int amount) { events.push_back("increased " + std::to_string(amount)); });
  }
};

TEST_F(CurrencyTest, NewPlayerHasFiftyCoinsAndNothingElse) {
  EXPECT_EQ(CurrencyController::GetBalance(0), 50);
  EXPECT_EQ(CurrencyController::GetBalance(1), 0);
  EXPECT_EQ(CurrencyController::GetBalance(2), 0);
  // The 50 coins are a default applied on reading: asking for the balance must not write the key.
  EXPECT_FALSE(runtime().prefs().HasKey("Currency_Balance_0"));
}

TEST_F(CurrencyTest, DebitNeverGoesBelowZero) {
  struct Case {
    int balance, amount;
    bool ok;
    int after;
  };
  // Spending exactly the balance is allowed (5 - 5 leaves 0), one more is refused. A debit of 0
  // succeeds and still raises the change, although the balance stays 5.
  const Case cases[] = {{5, 5, true, 0}, {5, 6, false, 5}, {5, 0, true, 5}, {0, 1, false, 0}, {7, 2, true, 5}};
  Listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << " - " << c.amount);
    runtime().prefs().SetInt("Currency_Balance_1", c.balance);
    events.clear();
    EXPECT_EQ(CurrencyController::DebitBalance(1, c.amount), c.ok);
    EXPECT_EQ(CurrencyController::GetBalance(1), c.after);
    // A refused debit raises nothing; a debit raises only the change.
    EXPECT_EQ(events, c.ok ? std::vector<std::string>{"changed"} : std::vector<std::string>{});
  }
}

TEST_F(CurrencyTest, CreditRaisesTheChangeThenTheIncreaseWithItsAmount) {
  Listen();
  CurrencyController::CreditBalance(2, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"changed", "increased 3"}));
  EXPECT_EQ(runtime().prefs().GetInt("Currency_Balance_2", -1), 3);
  CurrencyController::CreditBalance(0, 25);
  // The credit builds on the unstored default, 50 + 25, and stores the sum. The fallback of -1
  // would reveal a missing key.
  EXPECT_EQ(runtime().prefs().GetInt("Currency_Balance_0", -1), 75);
}

TEST_F(CurrencyTest, UnknownCurrencyChangesNothing) {
  Engine::LogCapture log;
  Listen();
  EXPECT_EQ(CurrencyController::GetBalance(3), 0);
  // A debit of 0 succeeds for a known currency, so the refusal here comes from the index alone.
  EXPECT_FALSE(CurrencyController::DebitBalance(-1, 0));
  CurrencyController::CreditBalance(3, 10);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(runtime().prefs().HasKey("Currency_Balance_3"));
  EXPECT_TRUE(log.Contains("no currency 3"));
}

TEST_F(CurrencyTest, ListenersBelongToTheirRuntime) {
  int heard = 0;
  // A bare connection that nobody disconnects: it must not reach into the next runtime.
  Engine::Connection leftover = CurrencyController::onBalanceChanged.Connect([&heard] { ++heard; });
  CurrencyController::CreditBalance(0, 1);
  EXPECT_EQ(heard, 1);
  Reset(ContentConfig(ContentRoot()));
  CurrencyController::CreditBalance(0, 1);
  EXPECT_EQ(heard, 1);
  // The earlier credit is gone with the old store: 50 + 1, not 52.
  EXPECT_EQ(CurrencyController::GetBalance(0), 51);  // a fresh store
  EXPECT_EQ(CurrencyController::onBalanceChanged.size(), 0u);
  leftover.Disconnect();
}

TEST_F(CurrencyTest, BalanceLabelsFollowEveryChangeUntilDestroyed) {
  Engine::Label* labels[3] = {};
  LoadServiceScene("Test", [&labels](Engine::Object& canvas) {
    const int currencies[3] = {1, 1, 0};
    for (int i = 0; i < 3; ++i) {
      Engine::Object& o = canvas.CreateChild("Glyph" + std::to_string(i));
      // The glyph must replace this placeholder by itself, before any balance has changed.
      labels[i] = &o.AddComponent<Engine::Label>("?");
      o.AddComponent<CurrencyBallanceGlyph>().currencyIndex = currencies[i];
    }
  });
  EXPECT_EQ(labels[0]->text(), "0");
  EXPECT_EQ(labels[2]->text(), "50");
  CurrencyController::CreditBalance(1, 12);
  EXPECT_EQ(labels[0]->text(), "12");
  EXPECT_EQ(labels[1]->text(), "12");

  // Counted here, not assumed, so other listeners in the scene don't matter.
  size_t listeners = CurrencyController::onBalanceChanged.size();
  runtime().Destroy(Get("Canvas/Glyph1"));
  RunFrames(1);
  EXPECT_EQ(CurrencyController::onBalanceChanged.size(), listeners - 1);
  // Only the first label is read from here on, because the pointer to the second went stale with
  // its object.
  CurrencyController::DebitBalance(1, 2);
  EXPECT_EQ(labels[0]->text(), "10");
}

}  // namespace
