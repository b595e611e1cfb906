// The first network's controller on the stand-ins and the virtual clock: start-up loads,
// retries that double up to 60 s, and which events a shown advert raises.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/infra/BannerManager.h"
#include "game/infra/Reachability.h"
#include "tests/game/infra/AdFixture.h"

namespace {

// Adds an event log to the advert fixture. Times count from the start of the runtime, so a first
// load ends at 1.5: 0.5 s of initialising plus 1 s of loading. Record() needs the controller to
// exist, so it comes after LoadAdScene, and events raised before it are not in the list.
class AdNetworkControllerTest : public AdFixture {
 public:
  // Every event of the controller as "name@seconds" (unscaled, rounded to 0.1 s).
  void Record() {
    // Makes a handler for one event name. The format drops trailing zeros, so a failure at 3.0 s
    // reads "failed@3".
    auto at = [this](const char* name) {
      return [this, name] {
        double t = std::round(runtime().time().unscaledTime() * 10) / 10;
        events.push_back(fmt::format("{}@{:g}", name, t));
      };
    };
    AdNetworkController& c = ads();
    keep.emplace_back(c.OnAdLoadedEvent.Connect(at("loaded")));
    keep.emplace_back(c.OnAdFailedToLoadEvent.Connect(at("failed")));
    keep.emplace_back(c.OnAdOpeningEvent.Connect(at("opening")));
    keep.emplace_back(c.OnAdClosedEvent.Connect(at("closed")));
    keep.emplace_back(c.OnAdFailedToShowEvent.Connect(at("showFailed")));
    keep.emplace_back(c.OnUserEarnedRewardEvent.Connect(at("earned")));
    // The two reward events are stored without a time; they are there to tell which unit paid out.
    keep.emplace_back(c.OnRewardedReward.Connect([this](AdNetworkController*, const Engine::AdReward&) { events.push_back("reward1"); }));
    keep.emplace_back(c.OnRewardedReward2.Connect([this](AdNetworkController*, const Engine::AdReward&) { events.push_back("reward2"); }));
  }
  std::vector<std::string> events;
  // Declared after events, so it is destroyed first and the handlers are disconnected before the
  // vector they write to goes away.
  std::vector<Engine::ScopedConnection> keep;
};

// The delay is 10 s doubled once per earlier failure: n = 2 gives 40, and n = 3 would give 80 but
// is held at 60.
TEST_F(AdNetworkControllerTest, RetryDelaysDoubleFromTenSecondsToAMinute) {
  const double expected[] = {10, 20, 40, 60, 60, 60};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(AdNetworkController::RetryDelay(n), expected[n]) << n;
}

TEST_F(AdNetworkControllerTest, StartUpLoadsAllThreeUnitsOnceTheNetworkIsUp) {
  LoadAdScene(false);
  Record();
  // 1.4 s is just short of the 1.5 s that initialising and loading take together, so the units are
  // caught mid-load; the next 0.2 s carries them past it.
  RunFor(1.4);
  EXPECT_FALSE(ads().IsInterstitialLoaded());
  EXPECT_TRUE(ads().isLoadingRewarded && ads().isLoadingRewarded2 && ads().isLoadingInterstitial);
  RunFor(0.2);
  EXPECT_TRUE(ads().IsInterstitialLoaded() && ads().IsRewardedLoaded() && ads().IsRewardedLoaded2());
  // Only the rewarded units raise the scene event.
  EXPECT_EQ(events, (std::vector<std::string>{"loaded@1.5", "loaded@1.5"}));
}

// One unit whose loads fail: each failure 1 s after its load, each retry 10, 20, 40, 60, 60 s
// after the failure before; a success resets the count.
struct RetryCase {
  const char* name;
  const char* unit;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }
class AdRetryTest : public AdNetworkControllerTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(AdRetryTest, AFailedLoadRetriesWithGrowingDelaysUntilItFills) {
  // Set before the scene loads so that the very first load fails. The other two units keep
  // filling, so the recorded failures belong to the unit under test.
  sim().SetOutcome(GetParam().unit, Engine::AdOutcome::Error);
  LoadAdScene(false);
  Record();
  RunFor(197);
  std::vector<std::string> failed;
  for (const std::string& e : events)
    if (e.rfind("failed@", 0) == 0) failed.push_back(e);
  // Each gap is the retry delay plus 1 s of loading: 1.5 + 10 + 1 = 12.5, then + 21 = 33.5, + 41 =
  // 74.5, and + 61 for the last two. 197 s is just enough to include the sixth failure.
  EXPECT_EQ(failed, (std::vector<std::string>{"failed@1.5", "failed@12.5", "failed@33.5", "failed@74.5",
                                              "failed@135.5", "failed@196.5"}));
  sim().SetOutcome(GetParam().unit, Engine::AdOutcome::Fill);
  // The sixth failure at 196.5 puts the next retry at 256.5 and its fill at 257.5; the clock
  // reaches 258 here. The counters never go below zero, so a sum of 0 means that each was reset.
  RunFor(61);
  EXPECT_TRUE(ads().IsInterstitialLoaded() && ads().IsRewardedLoaded() && ads().IsRewardedLoaded2());
  EXPECT_EQ(ads().retryRewarded + ads().retryRewarded2 + ads().retryInterstitial, 0);
}

INSTANTIATE_TEST_SUITE_P(Units, AdRetryTest,
                         ::testing::Values(RetryCase{"Rewarded1", AdFixture::Rewarded1},
                                           RetryCase{"Rewarded2", AdFixture::Rewarded2},
                                           // Retried like the rewarded units, not left empty for the run.
                                           RetryCase{"Interstitial", AdFixture::Interstitial}),
                         [](const ::testing::TestParamInfo<RetryCase>& row) { return std::string(row.param.name); });

TEST_F(AdNetworkControllerTest, AnEarlierRetryIsReplacedByTheNextFailure) {
  sim().SetOutcome(Rewarded1, Engine::AdOutcome::Error);
  LoadAdScene(false);
  Record();
  RunFor(2);  // failed at 1.5, retry due at 11.5
  // The press fails at 3 as the second failure in a row, so the delay is now 20 s: retry at 23,
  // failure at 24. If the first timer were still running, a failure at 12.5 would show up as well.
  ads().InitRewardedVideo();  // a press loads at once: fails at 3, retry due at 23 replaces it
  RunFor(30);
  std::vector<std::string> failed;
  for (const std::string& e : events)
    if (e.rfind("failed@", 0) == 0) failed.push_back(e);
  EXPECT_EQ(failed, (std::vector<std::string>{"failed@1.5", "failed@3", "failed@24"}));
}

// One way of showing a rewarded unit. The unit number picks the show call, the card to close and
// the flags checked at the end; watchToTheEnd plays no part when showFails is set, as no card is
// closed then.
struct ShowCase {
  const char* name;
  int unit;
  bool watchToTheEnd;
  bool showFails;
  std::vector<std::string> expected;  // events after the show, in order, without times
};
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }
class AdShowTest : public AdNetworkControllerTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(AdShowTest, ARewardIsReportedOnlyWhenEarnedAndTheUnitReloadsEitherWay) {
  const ShowCase& c = GetParam();
  LoadAdScene();
  if (c.showFails) {
    // The current settings are copied and only the error is changed, so load and card times stay
    // as the fixture set them. This comes after the adverts have loaded, so the show fails and not
    // the load.
    Engine::AdSimulation s = sim().settings();
    s.showError = "renderer crashed";
    sim().Configure(s);
  }
  // Connected only after the units have loaded, so the "loaded" at the end of a row is the reload
  // and not the one from start-up.
  Record();
  if (c.unit == 1)
    ads().ShowRewardBasedVideo();
  else
    ads().ShowRewardedAd2();
  RunFrames(2);
  if (!c.showFails) {
    const char* unit = c.unit == 1 ? Rewarded1 : Rewarded2;
    // A card lasts 5 s, so 5.1 s earns the reward and 2 s closes it too early.
    if (c.watchToTheEnd)
      RunFor(5.1);
    else
      RunFor(2);
    ASSERT_TRUE(sim().CloseCard(unit));
  }
  // Leaves room for the 1 s reload after the card closes.
  RunFor(1.2);
  std::vector<std::string> names;
  // The reward entries have no "@"; find then returns npos and substr keeps the whole name.
  for (const std::string& e : events) names.push_back(e.substr(0, e.find('@')));
  EXPECT_EQ(names, c.expected);
  // Holds for a failed show too, although that row lists no "loaded": the advert was never used
  // up, so it is still there.
  EXPECT_TRUE(c.unit == 1 ? ads().IsRewardedLoaded() : ads().IsRewardedLoaded2());
  EXPECT_FALSE(c.unit == 1 ? ads().isShowingRewarded : ads().isShowingRewarded2);
}

INSTANTIATE_TEST_SUITE_P(
    Shows, AdShowTest,
    ::testing::Values(ShowCase{"Unit1Earned", 1, true, false, {"opening", "reward1", "earned", "closed", "loaded"}},
                      ShowCase{"Unit2Earned", 2, true, false, {"opening", "reward2", "earned", "closed", "loaded"}},
                      ShowCase{"Unit1ClosedEarly", 1, false, false, {"opening", "closed", "loaded"}},
                      ShowCase{"Unit2ClosedEarly", 2, false, false, {"opening", "closed", "loaded"}},
                      // The advert was not spent: the unit keeps it.
                      ShowCase{"Unit1FailsToShow", 1, false, true, {"showFailed"}}),
    [](const ::testing::TestParamInfo<ShowCase>& row) { return std::string(row.param.name); });

// Each unit answers its load with no advert. At 2 s the loads have ended and the first retry, 10 s
// after the failure, is far off, so a loading flag that came on now could only come from the show
// call. Loading is left to the retry timer.
TEST_F(AdNetworkControllerTest, ShowingWithNothingLoadedToastsOrReturnsFalseAndLoadsNothing) {
  sim().SetOutcome("*", Engine::AdOutcome::Empty);
  LoadAdScene(false);
  RunFor(2);
  ASSERT_FALSE(ads().isLoadingInterstitial || ads().isLoadingRewarded || ads().isLoadingRewarded2);
  EXPECT_FALSE(ads().ShowInterstitial());
  EXPECT_FALSE(ads().isLoadingInterstitial);
  ads().ShowRewardBasedVideo();
  RunFrames(1);
  EXPECT_EQ(ToastText(), "Video ad is not available");
  EXPECT_FALSE(ads().isLoadingRewarded);
  EXPECT_FALSE(sim().AnyCard());
}

// The second show returns false because the advert was used by the first. Closing the card starts
// the next load, which takes 1 s of the 1.1 s waited.
TEST_F(AdNetworkControllerTest, AShownInterstitialLoadsTheNextWhenClosed) {
  LoadAdScene();
  EXPECT_TRUE(ads().ShowInterstitial());
  RunFrames(2);
  EXPECT_FALSE(ads().ShowInterstitial());  // spent
  ASSERT_TRUE(sim().CloseCard(Interstitial));
  RunFor(1.1);
  EXPECT_TRUE(ads().IsInterstitialLoaded());
}

// With empty ids the loads fail like others do: after 3 s one failure has been counted and its
// retry is still waiting, so retryRewarded is 1.
TEST_F(AdNetworkControllerTest, NoUnitIdsMeansNoAdvertsButTheGameGoesOn) {
  GameConfig config = ConfigController::Config();
  config.adUnitIds = {};
  ConfigController::SetConfig(config);
  LoadAdScene(false);
  RunFor(3);
  EXPECT_FALSE(ads().IsInterstitialLoaded() || ads().IsRewardedLoaded() || ads().IsRewardedLoaded2());
  EXPECT_EQ(ads().retryRewarded, 1);
}

TEST_F(AdNetworkControllerTest, TheFirstAdvertObjectWinsAcrossScenesAndBannersStayOff) {
  LoadAdScene();
  AdNetworkController* first = AdNetworkController::instance;
  VideoAdNetworkController* firstVideo = VideoAdNetworkController::instance;
  LoadScene("Other", [this](Engine::Scene&) {
    // A second advert object arrives with the new scene. The first has to keep both instance
    // pointers, and the count over the persistent and the current scene must come back to one. Its
    // loaded adverts survive the scene change as well.
    runtime().Instantiate(MakeAdControllers(), nullptr, "AdControllers");
    runtime().CreateObject("Banner").AddComponent<BannerManager>();
  });
  RunFor(1);
  EXPECT_EQ(AdNetworkController::instance, first);
  EXPECT_EQ(VideoAdNetworkController::instance, firstVideo);
  EXPECT_EQ(runtime().persistentScene().FindAll<AdNetworkController>().size() + scene().FindAll<AdNetworkController>().size(), 1u);
  EXPECT_TRUE(ads().IsRewardedLoaded());
  EXPECT_EQ(runtime().Find("AdBannerCanvas"), nullptr);
  EXPECT_TRUE(ads().HasInternetConnection());
  Reachability::SetReachable(false);
  EXPECT_FALSE(ads().HasInternetConnection());
}

TEST_F(AdNetworkControllerTest, TheFallbackNetworkShowsItsInterstitialAndLoadsTheNextAtOnce) {
  LoadAdScene();
  VideoAdNetworkController& video = *VideoAdNetworkController::instance;
  // The configured id has a space on either side, so this also shows that it is trimmed.
  EXPECT_EQ(video._gameId, "house-game");
  video.ShowNetworkInterstitial();
  RunFrames(2);
  ASSERT_NE(sim().CardOf("Interstitial_Android"), nullptr);
  ASSERT_TRUE(sim().CloseCard("Interstitial_Android"));
  // The fallback network needs 1 s to load as well; the second card can only appear if the next
  // load was started without being asked for.
  RunFor(1.1);
  video.ShowNetworkInterstitial();
  RunFrames(2);
  EXPECT_NE(sim().CardOf("Interstitial_Android"), nullptr);
}

}  // namespace
