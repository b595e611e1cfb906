// Level loading and the result scenes: where a request leads and after how long, which advert
// comes first, the episode controller's spending, and the game-over screen's timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/infra/Reachability.h"
#include "game/scenes/Scenes.h"
#include "game/shared/Currency.h"
#include "game/story/GameController.h"
#include "game/story/LoadLevelScript.h"
#include "game/story/ResultManagers.h"
#include "tests/game/infra/AdFixture.h"

namespace {

// Checks where a load request leads and after how long, by writing preferences, building a scene,
// letting simulated time run and then reading the active scene, toasts, dialogs and advert cards.
// The parameterised suites derive from this fixture, so each table row starts with a newly
// constructed one. Preferences and reachability are set before the request or scene that reads
// them. Open itself runs 0.6 seconds, so the checks on the result screens add their times to that.
class LevelLoadingTest : public AdFixture {
 public:
  LevelLoadingTest() {
    RegisterScenes(runtime().scenes());
    // Both episodes are bare scenes with a single object, enough to show that the routing arrived
    // without playing a story. scene9 is not registered here, which the missing-episode test
    // depends on.
    for (const char* s : {"scene1", "scene2"})
      runtime().scenes().Register(s, [this](Engine::Scene&) { runtime().CreateObject("Episode"); });
  }
  Engine::Prefs& prefs() { return runtime().prefs(); }
  LoadLevelScript* loader = nullptr;
  void LoadWithLoader(std::function<void(LoadLevelScript&)> set) {
    // The lambda captures set by reference, so it has to run before LoadAdScene returns; that also
    // puts the settings in place before the test makes its request.
    LoadAdScene(true, [&](Engine::Object& canvas) {
      loader = &canvas.CreateChild("Loader").AddComponent<LoadLevelScript>();
      set(*loader);
    });
  }
  bool Open(const std::string& scene) {
    bool ok = runtime().LoadSceneImmediate(scene);
    // Six tenths of a second already count towards the opened scene's timeline when a test takes
    // over: a following RunFor(2.3) ends at 2.9.
    RunFor(0.6);
    return ok;
  }
};

struct TargetCase {
  const char* name;
  std::string levelName;
  std::string target;
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
class LoaderTargetTest : public LevelLoadingTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(LoaderTargetTest, ARequestWaitsItsDelayInUnscaledTimeThenFadesToItsTarget) {
  const TargetCase& c = GetParam();
  prefs().SetString("currentSceneName", "scene2");
  prefs().SetString("CurrBlockName", "Rooftop");
  LoadWithLoader([&](LoadLevelScript& l) {
    l.levelName = c.levelName;
    l.showMobileAds = false;
    l.loadDelay = 1;
  });
  runtime().time().SetTimeScale(0);  // paused: the loader still counts
  loader->LoadLevel();
  loader->LoadLevel();  // a second request while one is pending is ignored
  // 0.95 falls just short of the one-second delay and the next 0.1 passes it, at 1.05. The time
  // scale going from 0 back to 1 between them marks the moment the wait ends, and shows that the
  // wait itself did not depend on scaled time.
  RunFor(0.95);
  EXPECT_EQ(runtime().time().timeScale(), 0);
  RunFor(0.1);
  EXPECT_EQ(runtime().time().timeScale(), 1);
  RunUntil([&] { return runtime().activeSceneName() == c.target; }, 2, c.target);
  // The episode resumes at its block; the main menu forgets it.
  const char* block = c.target == "scene2" ? "Rooftop" : c.target == "mainMenu" ? "" : "untouched";
  // The default tells a key never written from one written empty: going to selectEpisode leaves it
  // alone and reads "untouched", while mainMenu must have stored an empty string.
  EXPECT_EQ(prefs().GetString("SkipIntroBlock", "untouched"), block);
}

INSTANTIATE_TEST_SUITE_P(Targets, LoaderTargetTest,
                         ::testing::Values(TargetCase{"MainMenu", "mainMenu", "mainMenu"},
                                           TargetCase{"TheMap", "selectEpisode", "selectEpisode"},
                                           TargetCase{"TheEpisode", "", "scene2"},
                                           TargetCase{"AnythingElseIsTheEpisode", "whatever", "scene2"}),
                         [](const ::testing::TestParamInfo<TargetCase>& row) { return std::string(row.param.name); });

TEST_F(LevelLoadingTest, AMissingEpisodeKeepsThePlayerWithAToastAndAllowsAnotherRequest) {
  prefs().SetString("currentSceneName", "scene9");
  LoadWithLoader([](LoadLevelScript& l) { l.showMobileAds = false; });
  loader->LoadLevel();
  RunFor(1.2);
  EXPECT_EQ(runtime().activeSceneName(), "Test");
  EXPECT_EQ(ToastText(), "Episode is not available yet.");
  // A request still pending would make the next LoadLevel a no-op, so the failure has to clear it
  // or the player could not try again.
  EXPECT_FALSE(loader->pending());
}

struct AdvertCase {
  const char* name;
  bool removed, online, firstHasOne;
  const char* card;  // the unit on screen after the request, "" none
};
void PrintTo(const AdvertCase& c, std::ostream* os) { *os << c.name; }
class LoaderAdvertTest : public LevelLoadingTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(LoaderAdvertTest, AnInterstitialComesFirstUnlessRemovedOrOffline) {
  const AdvertCase& c = GetParam();
  prefs().SetString("currentSceneName", "scene2");
  prefs().SetInt("adsRemoved_scene2", c.removed ? 1 : 0);
  Reachability::SetReachable(c.online);
  if (!c.firstHasOne) sim().SetOutcome(Interstitial, Engine::AdOutcome::Empty);
  LoadAdScene(false, [&](Engine::Object& canvas) { loader = &canvas.CreateChild("Loader").AddComponent<LoadLevelScript>(); });
  // Gives the units time to load, so that a missing card cannot be put down to an advert still on
  // its way.
  RunFor(2);
  loader->LoadLevel();
  RunFrames(2);
  // Both units are compared on every row, so a second card beside the expected one fails too; with
  // an empty card both must be absent.
  EXPECT_EQ(sim().CardOf(Interstitial) != nullptr, std::string(c.card) == Interstitial);
  EXPECT_EQ(sim().CardOf("Interstitial_Android") != nullptr, std::string(c.card) == "Interstitial_Android");
  // The level loads behind the advert either way.
  RunUntil([&] { return runtime().activeSceneName() == "scene2"; }, 3, "the episode");
}

INSTANTIATE_TEST_SUITE_P(Adverts, LoaderAdvertTest,
                         ::testing::Values(AdvertCase{"FirstNetwork", false, true, true, AdFixture::Interstitial},
                                           AdvertCase{"FallbackNetwork", false, true, false, "Interstitial_Android"},
                                           AdvertCase{"Removed", true, true, true, ""},
                                           AdvertCase{"Offline", false, false, true, ""}),
                         [](const ::testing::TestParamInfo<AdvertCase>& row) { return std::string(row.param.name); });

// Unlike an interstitial, which the level does not wait for, a rewarded video is a condition:
// without one the request ends in a toast and the scene stays.
TEST_F(LevelLoadingTest, ARewardedLoadWithoutAVideoStaysWithAToast) {
  sim().SetOutcome(Rewarded1, Engine::AdOutcome::Empty);
  LoadAdScene(false, [&](Engine::Object& canvas) {
    loader = &canvas.CreateChild("Loader").AddComponent<LoadLevelScript>();
    loader->isRewardedAd = true;
  });
  RunFor(2);
  loader->LoadLevel();
  RunFor(2);
  EXPECT_EQ(runtime().activeSceneName(), "Test");
  EXPECT_EQ(ToastText(), "Video ad is not available");
  EXPECT_FALSE(sim().AnyCard());
}

struct SpendCase {
  const char* name;
  int kind;  // 0 CoinUse(arg), 1 DiamondUse, 2 KeyUse
  int arg;
  int balance;
  int result;
  int balanceAfter;
  const char* toast;
  DialogType shop;
};
void PrintTo(const SpendCase& c, std::ostream* os) { *os << c.name; }
class SpendTest : public LevelLoadingTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(SpendTest, SpendingAnswersOneWhenPaidAndZeroWithTheShopWhenShort) {
  const SpendCase& c = GetParam();
  GameController* game = nullptr;
  LoadAdScene(false, [&](Engine::Object& canvas) { game = &canvas.CreateChild("Game").AddComponent<GameController>(); });
  // The kind doubles as the currency index, so 0, 1 and 2 here must match the order of coin,
  // diamond and key in Currency.
  int currency = c.kind;
  prefs().SetInt(CurrencyController::BalanceKey(currency), c.balance);
  // For coins the argument is a type to be priced, for diamonds and keys it is the amount:
  // BeachShirt is type 1 at 100, so 120 leaves 20, while three diamonds from 3 leave 0.
  int result = c.kind == 0 ? game->CoinUse(c.arg) : c.kind == 1 ? game->DiamondUse(c.arg) : game->KeyUse(c.arg);
  RunFrames(1);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(CurrencyController::GetBalance(currency), c.balanceAfter);
  // The toast and the shop come together. Rows with an empty toast expect no dialog at all and
  // leave the shop column unread, including the negative price, which answers 0 without opening a
  // shop.
  if (*c.toast) {
    EXPECT_EQ(ToastText(), c.toast);
    ASSERT_NE(dialogs().current(), nullptr);
    EXPECT_EQ(dialogs().current()->dialogType, c.shop);
  } else {
    EXPECT_EQ(dialogs().current(), nullptr);
  }
}

// Content prices: beach shirt 100, swimsuit 150, ring 250.
INSTANTIATE_TEST_SUITE_P(
    Spending, SpendTest,
    ::testing::Values(SpendCase{"BeachShirt", 0, 1, 120, 1, 20, "", DialogType::Shop},
                      SpendCase{"Ring", 0, 6, 250, 1, 0, "", DialogType::Shop},
                      SpendCase{"TwentyFiveIsItself", 0, 25, 30, 1, 5, "", DialogType::Shop},
                      SpendCase{"SevenAsksTheUnpayable", 0, 7, 99999, 0, 99999, "Balance is not enough.", DialogType::Shop},
                      SpendCase{"ZeroAsksTheUnpayable", 0, 0, 500, 0, 500, "Balance is not enough.", DialogType::Shop},
                      SpendCase{"DiamondsExactly", 1, 3, 3, 1, 0, "", DialogType::ShopDiamond},
                      SpendCase{"DiamondsShort", 1, 3, 2, 0, 2, "Diamond is not enough.", DialogType::ShopDiamond},
                      SpendCase{"KeysShort", 2, 2, 1, 0, 1, "Key is not enough.", DialogType::ShopKey},
                      SpendCase{"ANegativePriceIsRefused", 2, -5, 1, 0, 1, "", DialogType::ShopKey}),
    [](const ::testing::TestParamInfo<SpendCase>& row) { return std::string(row.param.name); });

TEST_F(LevelLoadingTest, CoinPricesByType) {
  // Types 1 to 6 have set prices and 10 and 50 are their own price; the others tried, 12, 55 and
  // -10, cost 100000, so an unknown type is refused unless the balance reaches that sum.
  const std::pair<int, int> cases[] = {{1, 100}, {2, 150}, {3, 200}, {4, 200}, {5, 120}, {6, 250},
                                       {10, 10}, {50, 50}, {12, 100000}, {55, 100000}, {-10, 100000}};
  for (auto [type, price] : cases) EXPECT_EQ(GameController::CoinPriceOf(type), price) << type;
}

TEST_F(LevelLoadingTest, TheSuccessScreenSendsProloguesToTheirOwnList) {
  // Only scenep2 has a p after the word scene. The shorter names end before that position and must
  // take the ordinary list without failing.
  const std::pair<const char*, const char*> cases[] = {
      {"scene2", "selectEpisode"}, {"scenep2", "selectEpisodeProlog"}, {"scene", "selectEpisode"},
      {"sc", "selectEpisode"},     {"", "selectEpisode"}};
  for (auto [scene, list] : cases) EXPECT_STREQ(GameSuccessPlayAgain::ListFor(scene), list) << scene;
}

TEST_F(LevelLoadingTest, GameOverWaitsForANetworkThenOffersTheRewardedReplay) {
  Reachability::SetReachable(false);
  prefs().SetString("currentSceneName", "scene2");
  ASSERT_TRUE(Open("gameOver"));
  // With the 0.6 from Open this is 2.9 seconds, just before the reveal; the next 0.2 makes 3.1,
  // just after.
  RunFor(2.3);
  EXPECT_FALSE(Get("Canvas/MainMenu").activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(Get("Canvas/MainMenu").activeSelf());
  EXPECT_EQ(Get("Canvas/InternetInfo").GetComponent<Engine::Label>()->text(), "Aktifkan internet untuk Coba Lagi.");
  EXPECT_FALSE(Get("Canvas/PlayAgain").activeSelf() || Get("Canvas/PlayRewardedAgain").activeSelf());
  Reachability::SetReachable(true);
  // Nothing reopens the scene, so it must keep checking the network itself and pick up the change
  // within 2.1 seconds.
  RunFor(2.1);
  EXPECT_EQ(Get("Canvas/InternetInfo").GetComponent<Engine::Label>()->text(), "");
  EXPECT_TRUE(Get("Canvas/PlayRewardedAgain").activeSelf());
  EXPECT_FALSE(Get("Canvas/PlayAgain").activeSelf());

  // Watched to the end: the episode loads again at the block it was playing.
  prefs().SetString("CurrBlockName", "Festival");
  Click("Canvas/PlayRewardedAgain");
  RunFrames(2);
  ASSERT_TRUE(sim().EarnCard(Rewarded1));
  RunUntil([&] { return runtime().activeSceneName() == "scene2"; }, 3, "the episode");
  EXPECT_EQ(prefs().GetString("SkipIntroBlock"), "Festival");
}

TEST_F(LevelLoadingTest, WithAdvertsRemovedGameOverAlwaysOffersThePlainReplay) {
  prefs().SetString("currentSceneName", "scene2");
  prefs().SetInt("adsRemoved_scene2", 1);
  LoadAdScene();  // unit 1 is loaded
  ASSERT_TRUE(Open("gameOver"));
  RunFor(3.1);
  EXPECT_TRUE(Get("Canvas/PlayAgain").activeSelf());
  EXPECT_FALSE(Get("Canvas/PlayRewardedAgain").activeSelf());
  prefs().SetString("CurrBlockName", "Festival");
  Click("Canvas/PlayAgain");
  Click("Canvas/PlayAgain");
  RunUntil([&] { return runtime().activeSceneName() == "scene2"; }, 3, "the episode");
  EXPECT_EQ(prefs().GetInt("SkipIntro"), 1);
  EXPECT_FALSE(sim().AnyCard());
}

// The loader, the episode's interstitial and the remove-ads button take any non-zero value as
// bought; the game-over screen must not sell the rewarded replay again for 2 or -1.
class RemovedFlagTest : public LevelLoadingTest, public ::testing::WithParamInterface<int> {};

TEST_P(RemovedFlagTest, GameOverReadsAnyNonZeroRemovalAsBought) {
  prefs().SetString("currentSceneName", "scene2");
  prefs().SetInt("adsRemoved_scene2", GetParam());
  LoadAdScene();  // unit 1 is loaded
  ASSERT_TRUE(Open("gameOver"));
  RunFor(3.1);
  // Zero is the control row: the rewarded replay shows then, so in each row exactly one of the two
  // buttons is active.
  bool removed = GetParam() != 0;
  EXPECT_EQ(Get("Canvas/PlayAgain").activeSelf(), removed);
  EXPECT_EQ(Get("Canvas/PlayRewardedAgain").activeSelf(), !removed);
}

INSTANTIATE_TEST_SUITE_P(Values, RemovedFlagTest, ::testing::Values(0, 1, 2, -1));

TEST_F(LevelLoadingTest, TheSuccessScreenShowsItsButtonsAfterTwoSecondsAndLeadsToTheMap) {
  prefs().SetString("currentSceneName", "scene1");
  ASSERT_TRUE(Open("gameSuccess"));
  // 1.3 plus Open's 0.6 is 1.9 seconds, and the next 0.2 passes the two-second mark at 2.1.
  RunFor(1.3);
  EXPECT_FALSE(Get("Canvas/PlayAgain").activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(Get("Canvas/PlayAgain").activeSelf() && Get("Canvas/MainMenu").activeSelf());
  Click("Canvas/PlayAgain");
  RunUntil([&] { return runtime().activeSceneName() == "selectEpisode"; }, 4, "the map");
}

TEST_F(LevelLoadingTest, TheMainMenuForgetsTheResumeBlock) {
  prefs().SetString("SkipIntroBlock", "Rooftop");
  ASSERT_TRUE(Open("mainMenu"));
  // The default x would show if the key had been deleted; the menu is expected to store an empty
  // string.
  EXPECT_EQ(prefs().GetString("SkipIntroBlock", "x"), "");
}

}  // namespace
