// The stand-in advertising networks on the virtual clock: answers come from the main thread's
// queue in a later frame, outcomes follow the settings and per-unit overrides, and the card a
// player sees pays a rewarded advert only when watched to the end.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdCard.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSimulator.h"
#include "engine/ads/VideoAdNetwork.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "tests/support/SceneFixture.h"

namespace {

using Engine::AdOutcome;

// Gives each test a runtime with an empty scene and an advert simulator at its default settings,
// which count in virtual time. Tests therefore step to an exact frame instead of waiting, and may
// configure the simulator again before they load.
class AdNetworkTest : public SceneFixture {
 public:
  AdNetworkTest() {
    LoadScene("A", [](Engine::Scene&) {});
    sim().Configure({});  // 1 s loads, fill, 5 s cards
  }
  Engine::AdSimulator& sim() { return Engine::AdSimulator::Of(runtime()); }
  Engine::AdNetwork& first() { return Engine::FirstAdNetwork(runtime()); }

  // Loads a rewarded advert of `unit`; the answer, once it came.
  struct Answer {
    // Kept apart from the advert and the error, so a test can tell "no answer yet" from an answer
    // that carries neither.
    bool answered = false;
    std::shared_ptr<Engine::RewardedAd> ad;
    std::optional<Engine::AdError> error;
  };
  std::shared_ptr<Answer> LoadRewarded(const std::string& unit) {
    // Shared with the callback, which runs in a later frame when this function has long returned.
    // The caller holds the same object and sees it fill in.
    auto answer = std::make_shared<Answer>();
    first().LoadRewarded(unit, {}, [answer](std::shared_ptr<Engine::RewardedAd> ad, std::optional<Engine::AdError> e) {
      answer->answered = true;
      answer->ad = std::move(ad);
      answer->error = std::move(e);
    });
    return answer;
  }
  std::string CountdownText() {
    // Works only while a card is on screen, since the label is part of it.
    return Get("AdCanvas/Backdrop/Card/Countdown").GetComponent<Engine::Label>()->text();
  }
};

// At 60 frames a second the one-second delay is up on frame 60: after 59 frames there must be no
// answer, and one more brings it. The empty queue at the end shows that nothing is left that could
// answer a second time.
TEST_F(AdNetworkTest, ALoadAnswersOnceAfterItsDelayNeverInsideTheCall) {
  auto answer = LoadRewarded("unit-1");
  EXPECT_FALSE(answer->answered);
  RunFrames(59);
  EXPECT_FALSE(answer->answered);
  RunFrames(1);
  ASSERT_TRUE(answer->answered);
  EXPECT_FALSE(answer->error);
  ASSERT_TRUE(answer->ad);
  EXPECT_TRUE(answer->ad->CanShowAd());
  EXPECT_EQ(sim().pendingTasks(), 0u);
}

struct OutcomeCase {
  const char* name;
  Engine::AdSimulation settings;
  std::string unit;
  // Set for "unit-1" whichever unit the row loads. That is how the row with "unit-2" shows that an
  // override doesn't spread to other units.
  std::optional<AdOutcome> overrideOutcome;
  int errorCode;  // 0: an advert
  std::string message;
};
// GoogleTest picks this up to print a row by its name in failure messages, instead of as raw
// bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class AdOutcomeTest : public AdNetworkTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AdOutcomeTest, LoadsFollowTheSettingsAndTheUnitsOutcome) {
  const OutcomeCase& c = GetParam();
  sim().Configure(c.settings);
  // Comes before the load, so the override is in place when the request is made.
  if (c.overrideOutcome) sim().SetOutcome("unit-1", *c.overrideOutcome);
  auto answer = LoadRewarded(c.unit);
  // The extra 0.05 seconds are three frames of margin. In the row with no delay they are the whole
  // wait, as even that answer comes in a later frame.
  RunFor(c.settings.loadDelaySeconds + 0.05);
  ASSERT_TRUE(answer->answered);
  // An advert must come without an error; the checks further down are only for rows that expect a
  // failure.
  if (c.errorCode == 0) {
    EXPECT_TRUE(answer->ad && !answer->error);
    return;
  }
  EXPECT_FALSE(answer->ad);
  ASSERT_TRUE(answer->error);
  EXPECT_EQ(answer->error->code, c.errorCode);
  EXPECT_EQ(answer->error->message, c.message);
}

Engine::AdSimulation Settings(bool fill, std::string error = "", double delay = 1) {
  Engine::AdSimulation s;
  s.fill = fill;
  s.loadError = std::move(error);
  s.loadDelaySeconds = delay;
  return s;
}

// The rows use three failure codes: 1 for a request without a unit id, 2 for a network error and 3
// for no fill. An override beats the settings in both directions. The names become parts of test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdOutcomeTest,
    ::testing::Values(OutcomeCase{"Fill", Settings(true), "unit-1", std::nullopt, 0, ""},
                      OutcomeCase{"NoFill", Settings(false), "unit-1", std::nullopt, 3, "No fill"},
                      OutcomeCase{"SettingsError", Settings(true, "offline"), "unit-1", std::nullopt, 2, "offline"},
                      OutcomeCase{"OverrideEmpty", Settings(true), "unit-1", AdOutcome::Empty, 3, "No fill"},
                      OutcomeCase{"OverrideError", Settings(true), "unit-1", AdOutcome::Error, 2, "Network error"},
                      OutcomeCase{"OverrideFillWinsOverSettings", Settings(false), "unit-1", AdOutcome::Fill, 0, ""},
                      OutcomeCase{"OtherUnitsKeepTheDefault", Settings(true), "unit-2", AdOutcome::Error, 0, ""},
                      OutcomeCase{"NoUnitIdNeverLoads", Settings(true), "", std::nullopt, 1,
                                  "Invalid request: no ad unit id"},
                      OutcomeCase{"ZeroDelayStillAnswersNextFrame", Settings(true, "", 0), "unit-1", std::nullopt, 0,
                                  ""}),
    [](const ::testing::TestParamInfo<OutcomeCase>& row) { return std::string(row.param.name); });

TEST_F(AdNetworkTest, SettingsOutsideTheirLimitsAreClampedAndLogged) {
  // Has to exist before Configure is called, or the warnings would be missed.
  Engine::LogCapture log;
  Engine::AdSimulation s;
  s.loadDelaySeconds = -3;
  s.watchSeconds = 1e12;
  // Not a number compares false with both limits, so a plain range check would let it through; it
  // has to end up as 0.
  s.initDelaySeconds = std::numeric_limits<double>::quiet_NaN();
  sim().Configure(s);
  EXPECT_EQ(sim().settings().loadDelaySeconds, 0);
  EXPECT_EQ(sim().settings().watchSeconds, Engine::MaxAdWatchSeconds);
  EXPECT_EQ(sim().settings().initDelaySeconds, 0);
  EXPECT_TRUE(log.Contains("loadDelaySeconds -3 is outside 0..600"));
  EXPECT_TRUE(log.Contains("watchSeconds"));
  // A card still ends: at the longest, two minutes.
  auto answer = LoadRewarded("unit-1");
  // The negative delay became 0, so one frame is enough for the advert to arrive.
  RunFrames(1);
  int earned = 0;
  answer->ad->Show([&](const Engine::AdReward&) { ++earned; });
  RunFor(120.1);
  EXPECT_EQ(earned, 1);
}

// Follows one card through its whole life and keeps the signals in a single list, so their order
// is checked and not just their number.
TEST_F(AdNetworkTest, ARewardedCardCountsDownPaysAtTheEndAndClosesOnTap) {
  auto answer = LoadRewarded("unit-1");
  RunFor(1.05);
  std::vector<std::string> events;
  // Connected before Show, so the opening signals can't be missed.
  answer->ad->onOpened.Connect([&] { events.push_back("opened"); });
  answer->ad->onImpression.Connect([&] { events.push_back("impression"); });
  answer->ad->onClosed.Connect([&] { events.push_back("closed"); });
  answer->ad->Show([&](const Engine::AdReward&) { events.push_back("earned"); });
  // Show uses the advert up at once, yet reports nothing from inside the call; the first signals
  // arrive in the frames after it.
  EXPECT_FALSE(answer->ad->CanShowAd());
  EXPECT_TRUE(events.empty());
  RunFrames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression"}));
  EXPECT_EQ(CountdownText(), "Reward in 5 s");
  // With the two frames before, about 4.93 of the 5 seconds have passed, so nothing is paid yet.
  // The next 0.2 seconds carry the card past its end.
  RunFor(4.9);
  EXPECT_EQ(events.size(), 2u);
  RunFor(0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "earned"}));
  EXPECT_EQ(CountdownText(), "Reward earned");
  // Earning leaves the card up; only the tap closes it, and the signal and the removal of its
  // canvas follow within two frames.
  Click("AdCanvas/Backdrop/Card/Close");
  RunFrames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "earned", "closed"}));
  EXPECT_FALSE(sim().AnyCard());
  EXPECT_EQ(runtime().Find("AdCanvas"), nullptr);
}

TEST_F(AdNetworkTest, ClosingBeforeTheEndPaysNothingAndAnAdvertShowsOnce) {
  auto answer = LoadRewarded("unit-1");
  RunFor(1.05);
  int earned = 0, closed = 0, failed = 0;
  answer->ad->onClosed.Connect([&] { ++closed; });
  answer->ad->onFailedToShow.Connect([&](const Engine::AdError&) { ++failed; });
  answer->ad->Show([&](const Engine::AdReward&) { ++earned; });
  // Two of the five seconds, so the close comes before the reward. The ten seconds after it would
  // bring out a payment that was still pending.
  RunFor(2);
  Click("AdCanvas/Backdrop/Card/Close");
  RunFor(10);
  EXPECT_EQ(earned, 0);
  EXPECT_EQ(closed, 1);
  // The same advert again: it was used up by its first showing, so this call has to end in the
  // failure signal, with no new card and no reward.
  answer->ad->Show([&](const Engine::AdReward&) { ++earned; });
  RunFrames(2);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(sim().AnyCard());
}

TEST_F(AdNetworkTest, ScriptedCloseAndEarnActOnTheCardOfTheirUnit) {
  auto a = LoadRewarded("unit-1");
  RunFor(1.05);
  int earned = 0, closed = 0;
  a->ad->onClosed.Connect([&] { ++closed; });
  a->ad->Show([&](const Engine::AdReward&) { ++earned; });
  RunFrames(1);
  EXPECT_FALSE(sim().EarnCard("unit-2"));
  // Pays and closes in one go, without a tap. The call for "unit-2" before it is refused because
  // that unit has no card up, and the last call in the test is refused because the card is already
  // gone.
  EXPECT_TRUE(sim().EarnCard("unit-1"));
  RunFrames(2);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(sim().CloseCard("unit-1"));
}

TEST_F(AdNetworkTest, TheBackKeyBelongsToTheAdvertOnScreen) {
  auto answer = LoadRewarded("unit-1");
  RunFor(1.05);
  int earned = 0, seenByTheGame = 0;
  // Stands in for game code that polls the key every frame. It must not see the press that closes
  // the advert.
  auto& probe = runtime().CreateObject("Game").AddComponent<ProbeComponent>(calls, "game");
  probe.onUpdate = [&] { seenByTheGame += runtime().input().GetKeyDown(Engine::Key::Back) ? 1 : 0; };
  answer->ad->Show([&](const Engine::AdReward&) { ++earned; });
  RunFrames(2);
  runtime().input().QueueKey(Engine::Key::Back, true);
  RunFrames(1);
  // Released again, so that the later press counts as a new key-down.
  runtime().input().QueueKey(Engine::Key::Back, false);
  // Longer than the card's five seconds: a card that had ignored the key would have paid by now.
  RunFor(6);
  EXPECT_FALSE(sim().AnyCard());
  EXPECT_EQ(earned, 0);
  EXPECT_EQ(seenByTheGame, 0);
  // With no advert up, the key is the game's again.
  runtime().input().QueueKey(Engine::Key::Back, true);
  RunFrames(1);
  EXPECT_EQ(seenByTheGame, 1);
}

// Both tasks have the same delay, but only one names an owner. After the owner is destroyed, just
// the other one runs, so the count is 1 and not 2.
TEST_F(AdNetworkTest, ATaskOfADestroyedOwnerIsDropped) {
  Engine::Object& owner = runtime().CreateObject("Owner");
  auto& probe = owner.AddComponent<ProbeComponent>(calls, "p");
  int ran = 0;
  sim().Post([&] { ++ran; }, 0.5, &probe);
  sim().Post([&] { ++ran; }, 0.5);
  runtime().Destroy(owner);
  RunFor(1);
  EXPECT_EQ(ran, 1);
}

// Writes the calls of all three listener interfaces into one list of strings, so a test can
// compare the order across them. Error codes are left out; only the messages are kept.
class Listener : public Engine::Component,
                 public Engine::VideoInitializationListener,
                 public Engine::VideoLoadListener,
                 public Engine::VideoShowListener {
 public:
  std::vector<std::string> log;
  void OnInitializationComplete() override { log.push_back("init"); }
  void OnInitializationFailed(int, const std::string& m) override { log.push_back("init failed: " + m); }
  void OnAdLoaded(const std::string& p) override { log.push_back("loaded " + p); }
  void OnFailedToLoad(const std::string& p, int, const std::string& m) override {
    log.push_back("load failed " + p + ": " + m);
  }
  void OnShowFailure(const std::string& p, int, const std::string& m) override {
    log.push_back("show failed " + p + ": " + m);
  }
  void OnShowStart(const std::string& p) override { log.push_back("start " + p); }
  void OnShowClick(const std::string& p) override { log.push_back("click " + p); }
  void OnShowComplete(const std::string& p, Engine::VideoShowCompletion c) override {
    log.push_back(std::string(c == Engine::VideoShowCompletion::Completed ? "completed " : "skipped ") + p);
  }
};

TEST_F(AdNetworkTest, TheSecondNetworkNeedsAGameIdThenLoadsAndShowsAPlacementOnce) {
  Listener& l = runtime().CreateObject("Listener").AddComponent<Listener>();
  Engine::VideoAdNetwork& video = Engine::SecondAdNetwork(runtime());
  // An empty game id makes the initialisation fail, and the load right after it has to report a
  // failure of its own instead of staying silent.
  video.Initialize("", false, &l);
  video.Load("Interstitial_Android", &l);
  RunFor(1.1);
  EXPECT_EQ(l.log, (std::vector<std::string>{"init failed: Invalid game id",
                                             "load failed Interstitial_Android: The network is not initialised"}));
  l.log.clear();
  video.Initialize("game-1", false, &l);
  // Long enough for the initialisation to finish, so the loads below are made on a network that is
  // ready.
  RunFor(0.6);
  video.Load("Interstitial_Android", &l);
  video.Load("Rewarded_Android", &l);
  RunFor(1.1);
  video.Show("Interstitial_Android", &l);
  RunFrames(2);
  EXPECT_TRUE(sim().CloseCard("Interstitial_Android"));
  RunFrames(2);
  // The placement was used up by its first showing and not loaded again, so this must fail. The
  // rewarded one, asked for in the same frame, still has to start.
  video.Show("Interstitial_Android", &l);
  video.Show("Rewarded_Android", &l);
  RunFrames(2);
  EXPECT_TRUE(sim().CloseCard("Rewarded_Android"));
  RunFrames(2);
  // Closing early means different things: the interstitial is reported as completed, the rewarded
  // placement as skipped, though both cards were closed by the same call after two frames.
  EXPECT_EQ(l.log, (std::vector<std::string>{"init", "loaded Interstitial_Android", "loaded Rewarded_Android",
                                             "start Interstitial_Android", "completed Interstitial_Android",
                                             "show failed Interstitial_Android: The placement is not ready",
                                             "start Rewarded_Android", "skipped Rewarded_Android"}));
}

}  // namespace
