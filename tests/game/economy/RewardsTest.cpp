// Rewards: the coin shower and its timing, the star payout, and the buttons that trade a
// watched video for keys, a second chance or extra moves. Only an earned video pays, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/CUtils.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/GetReward.h"
#include "game/economy/GetRewardDateGame.h"
#include "game/economy/OutMove.h"
#include "game/economy/RewardedPlayAgainButton.h"
#include "game/economy/RewardedVideoButton.h"
#include "game/economy/RewardedVideoDialog.h"
#include "game/scenes/InfraPrefabs.h"
#include "game/shared/Currency.h"
#include "game/story/LoadLevelScript.h"
#include "tests/game/infra/AdFixture.h"

namespace {

// Stands in for a played level: the star payout asks its level for StarsEarned(), so a test picks
// the result by setting a number.
class FakeLevel : public Match3Level {
 public:
  int stars = 0;
  int StarsEarned() const override { return stars; }
};

// Counts the continues instead of resuming a level, which lets a test tell one continue from two
// after a double tap.
class FakeOutOfMoves : public OutOfMovesPanel {
 public:
  int continued = 0;
  void ContinueLevel() override { ++continued; }
};

// The tests set balances by writing the Currency_Balance_ prefs directly (1 for diamonds, 2 for
// keys) and read them back here through the controller, so both must keep meaning the same number.
class RewardsTest : public AdFixture {
 public:
  int Keys() { return CurrencyController::GetBalance(Currency::Key); }
  int Coins() { return CurrencyController::GetBalance(Currency::Coin); }
  int Diamonds() { return CurrencyController::GetBalance(Currency::Diamond); }
  // Plays the unit's advert to the end (or closes it after 2 s) and lets the reward land.
  void Watch(const char* unit, bool toTheEnd) {
    // The card is looked up after two frames, since it is not expected in the same call as the
    // press. A failed ASSERT leaves only this helper; the calling test runs on.
    RunFrames(2);
    ASSERT_NE(sim().CardOf(unit), nullptr) << unit;
    // A video counts as earned 5 s into its card, so 5.1 s is just past that mark and 2 s is well
    // short of it.
    RunFor(toTheEnd ? 5.1 : 2);
    Click("AdCanvas/Backdrop/Card/Close");
    RunFor(0.5);
  }
};

// The three ways a requested video can finish; of these, Earned alone is expected to pay.
enum class Ending { Earned, ClosedEarly, FailedToShow };
struct KeysCase {
  const char* name;
  Ending ending;
  int buttons;  // in the scene, all listening
  int keys;     // credited
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeysCase; failures then show the row's name instead of raw bytes.
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }
class RewardedKeysTest : public RewardsTest, public ::testing::WithParamInterface<KeysCase> {};

// Runs one video per row and checks everything a payout touches: balance, dialog, time record and
// the unit's reload. With three buttons listening the same video must still give 3 keys, not 9.
TEST_P(RewardedKeysTest, KeysArePaidOnlyForAnEarnedVideoAndOncePerVideo) {
  const KeysCase& c = GetParam();
  std::vector<RewardedVideoButton*> buttons;
  LoadAdScene(true, [&](Engine::Object& canvas) {
    for (int i = 0; i < c.buttons; ++i)
      buttons.push_back(&canvas.CreateChild("Video" + std::to_string(i)).AddComponent<RewardedVideoButton>());
  });
  RunFor(0.2);  // subscribed 0.1 s after start
  if (c.ending == Ending::FailedToShow) {
    // Changes one field on a copy of the current settings, so the others stay as they were. It
    // happens after loading, so what fails is the showing of a video.
    Engine::AdSimulation s = sim().settings();
    s.showError = "decoder failed";
    sim().Configure(s);
  }
  buttons[0]->OnClick();
  buttons[0]->OnClick();  // a second press while the video opens asks for nothing more
  // A failed show leaves no card to close, and Watch would stop at its card check, so this row
  // just lets time pass.
  if (c.ending == Ending::FailedToShow)
    RunFor(1);
  else
    Watch(Rewarded2, c.ending == Ending::Earned);
  EXPECT_EQ(Keys(), c.keys);
  // The cast gives null both when no dialog is open and when another kind is, so one check covers
  // both.
  auto* shown = dynamic_cast<RewardedVideoDialog*>(dialogs().current());
  EXPECT_EQ(shown != nullptr, c.keys > 0);
  if (shown) {
    EXPECT_EQ(shown->amount(), 3);
  }
  // The time record goes with the payment: a video closed early or not shown must not start the
  // player's wait.
  EXPECT_EQ(runtime().prefs().HasKey("ActionTime_rewarded_video"), c.keys > 0);
  // Whatever happened, the unit loads again for the next press.
  RunFor(1.1);
  EXPECT_TRUE(ads().IsRewardedLoaded2());
}

// The last argument names each test after its row. GoogleTest accepts only unique names made of
// letters, digits and underscores, hence no spaces in them.
INSTANTIATE_TEST_SUITE_P(Endings, RewardedKeysTest,
                         ::testing::Values(KeysCase{"Earned", Ending::Earned, 1, 3},
                                           KeysCase{"EarnedWithThreeButtonsListening", Ending::Earned, 3, 3},
                                           KeysCase{"ClosedEarly", Ending::ClosedEarly, 1, 0},
                                           KeysCase{"FailedToShow", Ending::FailedToShow, 1, 0}),
                         [](const ::testing::TestParamInfo<KeysCase>& row) { return std::string(row.param.name); });

TEST_F(RewardsTest, APressWithNoVideoToastsAndLoadsOnceAndTheNextPressShowsIt) {
  // Has to be set before the scene loads, or the start-up load would fill the unit and the press
  // would find a video.
  sim().SetOutcome(Rewarded2, Engine::AdOutcome::Empty);
  RewardedVideoButton* button = nullptr;
  LoadAdScene(false, [&](Engine::Object& canvas) { button = &canvas.CreateChild("Video").AddComponent<RewardedVideoButton>(); });
  RunFor(2);  // the start-up load found nothing; its retry waits 10 s
  ASSERT_FALSE(ads().IsRewardedLoaded2());
  // From here a load succeeds, but the automatic retry is still seconds away: the test reaches its
  // count about 3.1 s after the start. The load counted below therefore comes from the press.
  sim().SetOutcome(Rewarded2, Engine::AdOutcome::Fill);
  int loads = 0;
  // Connected after the start-up loads, so those are not counted. The connection is declared after
  // the counter it captures and is therefore dropped before it.
  Engine::ScopedConnection c = ads().OnAdLoadedEvent.Connect([&] { ++loads; });
  button->OnClick();
  RunFrames(1);
  EXPECT_EQ(ToastText(), "Reward is not available yet.");
  button->OnClick();  // while it loads: no second load
  RunFor(1.1);
  EXPECT_EQ(loads, 1);
  button->OnClick();
  RunFrames(2);
  EXPECT_NE(sim().CardOf(Rewarded2), nullptr);
}

// Goes through real pointer input on the shop's row rather than calling the button, so layout, hit
// testing and the double tap guard all take part.
TEST_F(RewardsTest, TheKeyShopsVideoRowEarnsKeysForAPlayerWithNothingLeft) {
  LoadAdScene();
  runtime().prefs().SetInt("Currency_Balance_2", 0);
  dialogs().ShowDialog(DialogType::ShopKey, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  RunFor(0.5);
  Engine::Object* row = nullptr;
  // Dialogs live in the persistent scene, not in the test's canvas, so the row is searched for
  // there.
  for (Dialog* d : runtime().persistentScene().FindAll<Dialog>())
    if (Engine::Object* r = d->gameObject().FindDescendant("WatchVideo")) row = r;
  ASSERT_NE(row, nullptr);
  // A double tap in one frame plays one video.
  runtime().ui().RebuildLayout();
  // Read after the layout rebuild, because the tap position comes from the row's final rectangle.
  Engine::Vec2 at = Engine::ScreenCenter(*row);
  // Both taps are queued before the single frame that follows, so the second arrives before the
  // video has had a frame to open.
  for (int i = 0; i < 2; ++i) {
    runtime().input().QueuePointer({Engine::PointerSample::Type::Down, at, 0});
    runtime().input().QueuePointer({Engine::PointerSample::Type::Up, at, 0});
  }
  RunFrames(1);
  Watch(Rewarded2, true);
  EXPECT_EQ(Keys(), 3);
  EXPECT_EQ(dialogs().current()->dialogType, DialogType::RewardedVideo);
}

// The payment must not depend on the button that asked for the video, as closing the shop destroys
// it while the card is still up.
TEST_F(RewardsTest, AVideoWhoseShopClosedUnderItStillPaysOnce) {
  LoadAdScene();
  runtime().prefs().SetInt("Currency_Balance_2", 0);
  dialogs().ShowDialog(DialogType::ShopKey, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  RunFor(0.5);
  Engine::Object* row = nullptr;
  for (Dialog* d : runtime().persistentScene().FindAll<Dialog>())
    if (Engine::Object* r = d->gameObject().FindDescendant("WatchVideo")) row = r;
  ASSERT_NE(row, nullptr);
  Click(row->Path());
  RunFrames(2);
  dialogs().CloseCurrentDialog();
  RunFor(0.5);
  // Proves the setup: with no video button left, whatever pays below is something that outlives
  // the shop.
  ASSERT_TRUE(runtime().persistentScene().FindAll<RewardedVideoButton>().empty());
  // Earns the card directly, without playing out its 5 s.
  ASSERT_TRUE(sim().EarnCard(Rewarded2));
  RunFor(0.5);
  EXPECT_EQ(Keys(), 3);
  EXPECT_EQ(dialogs().current()->dialogType, DialogType::RewardedVideo);
}

TEST_F(RewardsTest, ASecondChanceContinuesTheLevelOnlyWhenEarned) {
  // The target scene needs to be registered for the reward to load it; its one object is enough,
  // as the test checks just the scene's name.
  runtime().scenes().Register("scene2", [this](Engine::Scene&) { runtime().CreateObject("Episode"); });
  runtime().prefs().SetString("currentSceneName", "scene2");
  // This block name should turn up in SkipIntroBlock once the reward loads the episode, so the
  // player resumes there.
  runtime().prefs().SetString("CurrBlockName", "AfterTheCafe");
  RewardedPlayAgainButton* button = nullptr;
  LoadAdScene(true, [&](Engine::Object& canvas) {
    button = &canvas.CreateChild("PlayAgain").AddComponent<RewardedPlayAgainButton>();
    canvas.CreateChild("Loader").AddComponent<LoadLevelScript>();
  });
  RunFor(0.2);
  button->OnClick();
  Watch(Rewarded1, false);
  // Leaves time for a wrongly granted reward to change the scene before the name is checked.
  RunFor(2);
  EXPECT_EQ(runtime().activeSceneName(), "Test");
  RunFor(1.2);  // unit 1 is back
  button->OnClick();
  Watch(Rewarded1, true);
  // Polls for up to 3 s instead of assuming a fixed loading time.
  RunUntil([&] { return runtime().activeSceneName() == "scene2"; }, 3, "the episode");
  EXPECT_EQ(runtime().prefs().GetString("SkipIntroBlock"), "AfterTheCafe");
}

TEST_F(RewardsTest, ASecondChanceWithoutAVideoFallsBackToAnInterstitialThatPaysNothing) {
  sim().SetOutcome(Rewarded1, Engine::AdOutcome::Empty);
  RewardedPlayAgainButton* button = nullptr;
  LoadAdScene(false, [&](Engine::Object& canvas) {
    button = &canvas.CreateChild("PlayAgain").AddComponent<RewardedPlayAgainButton>();
    canvas.CreateChild("Loader").AddComponent<LoadLevelScript>();
  });
  RunFor(2);
  button->OnClick();
  RunFrames(2);
  ASSERT_NE(sim().CardOf(Interstitial), nullptr);
  // Even an earned signal from the interstitial must not count, because the second chance belongs
  // to the rewarded unit.
  ASSERT_TRUE(sim().EarnCard(Interstitial));
  RunFor(2);
  // A granted second chance would go through the loader, so no pending load after 2 s means
  // nothing was paid.
  EXPECT_FALSE(LoadLevelScript::instance->pending());
}

TEST_F(RewardsTest, ExtraMovesForDiamondsOrForAWatchedVideo) {
  FakeOutOfMoves* panel = nullptr;
  OutMove* move = nullptr;
  LoadAdScene(true, [&](Engine::Object& canvas) {
    Engine::Object& o = canvas.CreateChild("OutOfMoves");
    panel = &o.AddComponent<FakeOutOfMoves>();
    move = &o.AddComponent<OutMove>();
  });
  RunFor(0.2);
  // Exactly the price of one continue: the first tap takes 5 - 5 = 0.
  runtime().prefs().SetInt("Currency_Balance_1", 5);
  move->ContinueMove(5);
  move->ContinueMove(5);  // a double tap pays once
  EXPECT_EQ(Diamonds(), 0);
  EXPECT_EQ(panel->continued, 1);
  // Lets the double tap guard run out, so the next press is judged on the empty balance and opens
  // the diamond shop.
  RunFor(0.3);
  move->ContinueMove(5);
  RunFrames(1);
  EXPECT_EQ(dialogs().current()->dialogType, DialogType::ShopDiamond);
  EXPECT_EQ(panel->continued, 1);
  dialogs().CloseCurrentDialog();
  RunFor(0.5);

  move->RewardedBtn();
  Watch(Rewarded1, false);
  EXPECT_EQ(panel->continued, 1);
  RunFor(1.2);
  move->RewardedBtn();
  // Watch is not used here, because it would close the card, and this part checks that the
  // continue comes while the card is still open.
  RunFrames(2);
  RunFor(5.1);
  // Paid when earned (5 s into the card), continued 0.3 s later; the close comes after.
  RunFor(0.1);
  // About 0.1 s past the earning mark plus 0.1 s makes 0.2 s, still short of the 0.3 s delay.
  EXPECT_EQ(panel->continued, 1);
  RunFor(0.2);
  // Now about 0.4 s past the mark, so the delayed continue has run.
  EXPECT_EQ(panel->continued, 2);
}

class ShowerTest : public RewardsTest {
 public:
  // Points into the loaded scene, which owns the component; Build sets it and Run reads it, so
  // Build comes first.
  GetReward* reward = nullptr;
  int spawnedCoins = 0;
  // A reward panel whose coins fly from "Start" to "Coins"; every frame records the coins alive.
  template <class T = GetReward> T& Build(bool dateGame) {
    LoadAdScene(false, [&](Engine::Object& canvas) {
      Engine::Object& coins = canvas.CreateChild("TopBar").CreateChild("Coins");
      coins.rect().anchoredPosition = {300, 800};
      Engine::Object& start = canvas.CreateChild("Start");
      start.rect().anchoredPosition = {0, -300};
      T& r = canvas.CreateChild("Reward").AddComponent<T>();
      r.dateGame = dateGame;
      r.startPosCoin = &start;
      // Without dateGame the target stays unset, which leaves the component to find "Coins" by
      // itself.
      if (dateGame) r.targetCoin = &coins;
      // Called for each coin made, so the counter holds the total ever spawned, including coins
      // already gone.
      r.coinTemplate = [this](Engine::Object& coin) {
        coin.AddComponent<Engine::Image>();
        ++spawnedCoins;
      };
      reward = &r;
    });
    // Valid because this same call created the component as a T; the base pointer is kept so that
    // Run works for either type.
    return *static_cast<T*>(reward);
  }
  // The -1 values mean that no payout was seen.
  struct Trace {
    int spawned = 0, landed = 0, landedAtPayout = -1;
    double payoutAt = -1;
  };
  // Runs until the coin balance moves (or `seconds`), counting coins as they come and go.
  Trace Run(double seconds, int coinsBefore) {
    Trace t;
    // Steps 60 frames per second, so 4 s is 240 frames. The loop goes on after the payout, which
    // makes spawned and landed final totals, while the payout fields keep the moment of the first
    // change.
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      RunFrames(1);
      t.spawned = spawnedCoins;
      // A coin that was spawned and is no longer in flight has landed.
      t.landed = spawnedCoins - reward->coinsInFlight();
      if (t.payoutAt < 0 && Coins() != coinsBefore) {
        t.payoutAt = runtime().time().time();
        t.landedAtPayout = t.landed;
      }
    }
    return t;
  }
};

// The number of coins to wait for is drawn at random, so the test takes N from the trace and
// checks the timing against it.
TEST_F(ShowerTest, TheShowerPaysWhenAsManyCoinsLandedAsItDrewAndNotBefore) {
  GetReward& r = Build(false);
  r.rewardcoin = 25;
  RunFrames(1);
  double start = runtime().time().time();
  r.StartRoutine(r.ParticleUp());
  Trace t = Run(4, Coins());
  ASSERT_GT(t.payoutAt, 0);
  EXPECT_EQ(Coins(), 50 + 25);
  // N coins had landed; each lands 0.8 s after it set off, one setting off every 0.1 s.
  int n = t.landedAtPayout;
  EXPECT_GE(n, 8);
  EXPECT_LE(n, 14);
  double elapsed = t.payoutAt - start;
  // For N = 10 the payout is due at 1.0 + 0.8 = 1.8 s; the two bounds accept 1.78 to 1.94 s, room
  // for frame rounding and one spawn interval.
  EXPECT_GE(elapsed, 0.1 * n + 0.8 - 0.02);
  EXPECT_LE(elapsed, 0.1 * n + 0.8 + 0.1 + 0.04);
  // Coins kept coming until then: about N plus 0.8 s' worth.
  EXPECT_GE(t.spawned, n + 7);
  // Coins set off during the last 0.8 s number about 8, so N = 10 gives 17 to 19 in total.
  EXPECT_LE(t.spawned, n + 9);
  EXPECT_EQ(r.coinsInFlight(), 0);
  // Landed coins must be destroyed, not just hidden, or they would pile up under the panel.
  EXPECT_EQ(r.gameObject().childCount(), 0u);
}

TEST_F(ShowerTest, TheCoinsHeadForTheBalanceFoundByNameAndParticleDownPaysNothing) {
  GetReward& r = Build(false);
  RunFrames(1);
  ASSERT_NE(r.targetCoin, nullptr);
  EXPECT_EQ(r.target.x, 300);
  EXPECT_EQ(r.target.y, 800);
  r.targetButtonParticleDown = r.startPosCoin;
  r.rewardcoin = 25;
  r.StartRoutine(r.ParticleDown());
  Trace t = Run(3.5, Coins());
  // The balance did not move in any frame, though the next check shows that a real shower of at
  // least 15 coins ran.
  EXPECT_EQ(t.payoutAt, -1);
  EXPECT_GE(t.spawned, 15);
  EXPECT_EQ(Coins(), 50);
}

// One row of the payout table; a label stays empty for a star that was not earned.
struct StarCase {
  int stars;
  int coins;
  std::vector<std::string> labels;
  std::string total;
};
void PrintTo(const StarCase& c, std::ostream* os) { *os << c.stars << " stars"; }
class StarPayoutTest : public ShowerTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarPayoutTest, StarsPayTenTwentyAndThirtyAfterTheShower) {
  const StarCase& c = GetParam();
  GetRewardDateGame& r = Build<GetRewardDateGame>(true);
  FakeLevel& lvl = r.gameObject().AddComponent<FakeLevel>();
  lvl.stars = c.stars;
  r.level = &lvl;
  Engine::Object& screen = r.gameObject().parent()->CreateChild("Complete");
  Engine::Button& home = screen.CreateChild("Home").AddComponent<Engine::Button>();
  // Starts disabled so that its waking marks the end of the payout below.
  home.interactable = false;
  r.complete_MainMenu = &screen;
  for (int i = 0; i < 3; ++i) {
    Engine::Label& l = screen.CreateChild("Star" + std::to_string(i)).AddComponent<Engine::Label>();
    l.gameObject().SetActive(false);
    r.coinPerStars.push_back(&l);
  }
  r.coinGetText = &screen.CreateChild("Total").AddComponent<Engine::Label>();
  RunFrames(1);
  r.StartRoutine(r.ParticleUpDateGame(0.5f));
  // Checked before a frame runs: starting the routine already fills in the texts, and only the
  // reveal of the labels waits.
  EXPECT_EQ(r.coinGetText->text(), c.total);
  std::vector<std::string> labels;
  for (Engine::Label* l : r.coinPerStars) labels.push_back(l->text());
  EXPECT_EQ(labels, c.labels);
  // The first label is still hidden at 0.9 s and shown by 1.1 s, which brackets its reveal.
  RunFor(0.9);
  EXPECT_FALSE(r.coinPerStars[0]->gameObject().activeSelf());
  RunFor(0.2);
  EXPECT_EQ(r.coinPerStars[0]->gameObject().activeSelf(), c.stars >= 1);
  // The shower plays even for no stars; the buttons wake 0.1 s after the credit.
  RunUntil([&] { return home.interactable; }, 4, "buttons");
  // Stars add up: two pay 10 + 20 = 30, three pay 60 and bring the starting 50 to 110.
  EXPECT_EQ(Coins(), 50 + c.coins);
  EXPECT_EQ(GetRewardDateGame::PayoutFor(c.stars), c.coins);
}

INSTANTIATE_TEST_SUITE_P(Stars, StarPayoutTest,
                         ::testing::Values(StarCase{0, 0, {"", "", ""}, "+0"}, StarCase{1, 10, {"10", "", ""}, "+10"},
                                           StarCase{2, 30, {"10", "20", ""}, "+30"},
                                           StarCase{3, 60, {"10", "20", "30"}, "+60"}),
                         [](const ::testing::TestParamInfo<StarCase>& row) {
                           return std::to_string(row.param.stars) + "Stars";
                         });

}  // namespace
