/*
 * Checks how energy is spent, bought and regenerated against a server time that the tests control.
 * A test stores the prefs of an earlier visit, registers the time service's answer, opens a scene
 * with the manager in it and then moves time on by running frames. Order matters: prefs, host and
 * answer must be in place before the scene opens, because set-up reads them once the time is
 * known. Until then the manager reports zero energy and writes nothing. Times are microseconds
 * inside the manager and whole-second texts in the prefs, so the helpers convert between the two.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/FakeHttpTransport.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/shared/ConfigController.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/economy/EnergyManager.h"
#include "game/economy/ServerTimeReceivers.h"
#include "game/shared/Toast.h"
#include "game/infra/WallClock.h"
#include "game/shared/Currency.h"
#include "game/shared/DateTimeText.h"
#include "tests/support/SceneFixture.h"

using Engine::FakeHttpTransport;
using Failure = Engine::HttpResponse::Failure;

namespace {

// Manager times are in this unit while Restore and t0 are in seconds; a sum of both needs the
// seconds multiplied first.
constexpr int64_t Micros = EnergyManager::MicrosPerSecond;
constexpr int MaxEnergy = 5;
constexpr int Restore = 300;  // seconds per unit
// The host given to UseHost plus the path the manager asks for. Answers are registered under this
// exact address, so the two have to change together.
constexpr const char* Url = "https://time.test/gettime.php";

// Dereferences the parse result directly, so it is meant for literals known to be well formed.
int64_t At(const char* text) { return *DateTimeText::Parse(text); }
std::string Text(int64_t unixSeconds) { return DateTimeText::Format(unixSeconds); }
// The division drops the fraction: 1,999,999 microseconds is written as second 1. Stored dates are
// compared through this, since the prefs keep no finer time.
std::string TextMicros(int64_t micros) { return DateTimeText::Format(micros / Micros); }

// The chat hub's side of the hand-off, recording what it was asked and what it could read.
class FakeHub : public Engine::Component, public TimeAwayReceiver {
 public:
  explicit FakeHub(std::vector<std::string>& log) : log_(log) {}
  // Set by the test while the scene is being built, before the hub can be called.
  EnergyManager* energy = nullptr;
  void GetTimeElapsedData() override {
    log_.push_back("GetTimeElapsedData");
    // Read inside the callback, which shows that the time away is already available when the hub
    // is told.
    elapsed = energy->GetTimeElapsed();
  }
  void SetNotifSended() override { log_.push_back("SetNotifSended"); }
  // Stays at -1 if the hub isn't called, which tells "not asked" apart from an elapsed time of
  // zero.
  float elapsed = -1;

 private:
  std::vector<std::string>& log_;
};

// Stands in for the receiver that is called in the "Flirt" scene; its one entry in the log shows
// that the call was made.
class FakeTapGame : public Engine::Component, public ServerTimeSetupReceiver {
 public:
  explicit FakeTapGame(std::vector<std::string>& log) : log_(log) {}
  void Setup() override { log_.push_back("TapSetup"); }

 private:
  std::vector<std::string>& log_;
};

// Owns the runtime set-up shared by the tests. The raw pointers lead into the current runtime and
// scene: http is replaced together with the runtime, the others by OpenScene, so they must not be
// used after either has gone.
class EnergyTest : public SceneFixture {
 protected:
  const int64_t t0 = At("2024-05-01 12:00:00");
  FakeHttpTransport* http = nullptr;
  EnergyManager* energy = nullptr;
  Engine::Label* toastText = nullptr;
  Engine::Image* toastBack = nullptr;
  FakeHub* hub = nullptr;

  EnergyTest() {
    Engine::RuntimeConfig config = DefaultConfig();
    auto transport = std::make_unique<FakeHttpTransport>();
    // Taken before the move, because the config and then the runtime own the transport from there
    // on.
    http = transport.get();
    config.httpTransport = std::move(transport);
    Reset(std::move(config));
    UseHost("https://time.test");
    PinDeviceClock();
  }

  // The service's answers are believed only near the device's clock: the device reads t0.
  void PinDeviceClock() { WallClock::SetNow(t0); }

  // Replaces the whole config with a default one that differs only in the host. It has to run
  // before the scene opens.
  static void UseHost(const std::string& host) {
    GameConfig config;
    config.timeServiceHost = host;
    ConfigController::SetConfig(config);
  }

  Engine::Prefs& prefs() { return runtime().prefs(); }
  // With framesDelay above zero the answer arrives that many frames after the request, which
  // leaves a span in which the time is still unknown.
  void AnswerWith(Engine::HttpResponse response, int framesDelay = 0) {
    http->Respond(Url, std::move(response), framesDelay);
  }
  void AnswerAt(int64_t unixSeconds) { AnswerWith(FakeHttpTransport::Ok(Text(unixSeconds))); }

  // Builds a scene holding the manager, its two labels, its slider, a toast and the shop dialog.
  void OpenScene(const std::string& name = "RoomScene", std::function<void(Engine::Scene&)> extra = {}) {
    LoadScene(name, [this, extra](Engine::Scene& scene) {
      Engine::Runtime& r = scene.runtime();
      Engine::Object& services = r.CreateObject("Services");
      DialogController& dialogs = services.AddComponent<DialogController>();
      // The only template here is the diamond shop's, as that is the dialog a purchase without
      // diamonds opens.
      dialogs.dialogTemplates[DialogType::ShopDiamond] = [](Engine::Object& o) { o.AddComponent<Dialog>(); };
      Engine::Object& toastObject = r.CreateObject("Toast");
      Toast& toast = toastObject.AddComponent<Toast>();
      toastText = &toastObject.CreateChild("Text").AddComponent<Engine::Label>();
      toastBack = &toastObject.CreateChild("Back").AddComponent<Engine::Image>();
      toast.toastText = toastText;
      toast.toastBackBg = toastBack;

      Engine::Object& bar = r.CreateObject("EnergyBar");
      energy = &bar.AddComponent<EnergyManager>(MaxEnergy, Restore);
      // The starting texts differ from what the manager writes, so a label it has not touched can
      // be told from one showing a count or a countdown.
      energy->energyText = &bar.CreateChild("Count").AddComponent<Engine::Label>("?");
      energy->timerText = &bar.CreateChild("Timer").AddComponent<Engine::Label>("--:--");
      energy->energySlider = &bar.CreateChild("Slider").AddComponent<Engine::Slider>();
      // Runs last, when energy is already set, so that a test's own objects can be given the
      // manager.
      if (extra) extra(scene);
    });
  }
  // For cases where set-up is expected to happen. If the time stays unknown the wait runs out, so
  // the failure tests use OpenScene and a fixed run instead.
  void OpenSetUp(const std::string& name = "RoomScene", std::function<void(Engine::Scene&)> extra = {}) {
    OpenScene(name, std::move(extra));
    RunUntil([this] { return energy->isSetUp(); }, 5, "energy set-up");
  }

  // A missing key reads as "<absent>", which can't be mistaken for a stored date.
  std::string Stored(const char* key) { return prefs().GetString(key, "<absent>"); }
  std::string CountLabel() const { return energy->energyText->text(); }
  std::string TimerLabel() const { return energy->timerText->text(); }
  // The last toast's message and whether its look is that of `type`.
  std::string ToastShown() const { return toastText->text(); }
  bool ToastLooks(ToastType type) const { return toastBack->color == Toast::LookOf(type)->backdrop; }
  void ClearToast() { toastText->SetText(""); }
  // Stores the energy state of an earlier visit.
  void StoreVisit(int energyCount, int64_t next, int64_t last) {
    // These are the keys the manager itself reads and writes. It reads them at set-up, so storing
    // a visit after that has no effect on the running count.
    prefs().SetInt("currentEnergy", energyCount);
    prefs().SetString("nextEnergyTime", Text(next));
    prefs().SetString("lastEnergyTime", Text(last));
  }
};

TEST_F(EnergyTest, FirstRunStartsFullWithBothDatesAtTheServerTime) {
  AnswerAt(t0);
  OpenSetUp();

  EXPECT_EQ(energy->CurrentEnergy(), MaxEnergy);
  EXPECT_EQ(prefs().GetInt("currentEnergy", -1), MaxEnergy);
  // Both dates read as the server time; a full bar has nothing to regenerate or save.
  EXPECT_EQ(energy->loginTime, energy->serverTime);
  EXPECT_EQ(energy->nextEnergyTime, energy->loginTime);
  EXPECT_EQ(energy->lastEnergyTime, energy->loginTime);
  // The regeneration routine finds the bar full on its next pass and ends there.
  RunFrames(1);
  EXPECT_FALSE(energy->isRestoring);
  EXPECT_EQ(CountLabel(), "5");
  EXPECT_EQ(TimerLabel(), "full");
  EXPECT_FLOAT_EQ(energy->energySlider->maxValue, MaxEnergy);
  EXPECT_FLOAT_EQ(energy->energySlider->value(), MaxEnergy);
  EXPECT_EQ(energy->testDate, Text(t0));
}

// A player who spent from the cap at `spent` and comes back k units later (plus a little).
struct CatchUpCase {
  // May lie above the cap, as in the last case, where 9 is read as 5.
  int stored;
  int unitsAway;
  int expected;
};

class EnergyCatchUpTest : public EnergyTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(EnergyCatchUpTest, AddsEveryUnitThatFellDueWhileAwayUpToTheCap) {
  const CatchUpCase& c = GetParam();
  // The k-th unit fell due one second before the return; the next one is still ahead.
  int64_t spent = t0 - int64_t{c.unitsAway} * Restore - 1;
  StoreVisit(c.stored, spent + Restore, spent - 100);
  AnswerAt(t0);
  OpenSetUp();

  EXPECT_EQ(energy->CurrentEnergy(), c.expected);
  // A stored count above the cap is clamped when read; the key changes with the next save.
  if (c.stored <= MaxEnergy) {
    EXPECT_EQ(prefs().GetInt("currentEnergy", -1), c.expected);
  }
  // Negative when the stored count was above the cap (5 - 9 = -4); the checks on added units below
  // are skipped then, as they are for zero.
  int added = c.expected - c.stored;
  if (c.expected < MaxEnergy) {
    // The schedule continues from the previous due time, not from the return.
    int64_t due = added > 0 ? spent + int64_t{added + 1} * Restore : spent + Restore;
    // For a stored 2 and two units away, added is 2 and the due time is spent + 900, which is t0 +
    // 299. Counting from the return instead would cost the player the part of a unit already
    // waited for.
    EXPECT_EQ(Stored("nextEnergyTime"), Text(due));
    EXPECT_EQ(TimerLabel(), EnergyManager::CountdownText(due * Micros - energy->serverTime));
    EXPECT_TRUE(energy->isRestoring);
  } else {
    EXPECT_EQ(TimerLabel(), "full");
    RunFrames(1);
    EXPECT_FALSE(energy->isRestoring) << "the routine stops at its next pass";
  }
  if (added > 0) {
    // Units added at set-up are dated with the login time, not with the moments at which they fell
    // due.
    EXPECT_EQ(Stored("lastEnergyTime"), TextMicros(energy->loginTime));
  }
}

// Covers no unit due, some due, a bar filled exactly (4 + 1), more units than fit (2 + 10 gives
// 5), a full bar that gains nothing and a stored count above the cap.
INSTANTIATE_TEST_SUITE_P(Cases, EnergyCatchUpTest,
                         ::testing::Values(CatchUpCase{2, 0, 2}, CatchUpCase{2, 1, 3}, CatchUpCase{2, 2, 4},
                                           CatchUpCase{0, 3, 3}, CatchUpCase{2, 10, 5}, CatchUpCase{4, 1, 5},
                                           CatchUpCase{5, 4, 5}, CatchUpCase{9, 0, 5}));

TEST_F(EnergyTest, AUnitCountsOnlyOnceTheClockIsStrictlyPastItsDueTime) {
  frameMicros = 250'000;  // whole seconds fall on frame boundaries
  StoreVisit(3, t0 + 1, t0 - 10);
  AnswerAt(t0);
  OpenSetUp();
  ASSERT_LT(energy->serverTime, (t0 + 1) * Micros);

  RunUntil([this] { return energy->serverTime >= (t0 + 1) * Micros; }, 3, "the due time");
  // Four quarter-second frames make one second, so the clock lands on the due time itself. Frames
  // of another length could step over it, and the equal case would go untested.
  ASSERT_EQ(energy->serverTime, (t0 + 1) * Micros);
  EXPECT_EQ(energy->CurrentEnergy(), 3) << "equal to the due time is not past it";
  EXPECT_EQ(TimerLabel(), "00:00");

  RunFrames(1);
  EXPECT_EQ(energy->CurrentEnergy(), 4);
  // The next due time is one unit after the old one, t0 + 301, although the clock already reads t0
  // + 1.25. The remaining 299.75 seconds are cut to "04:59".
  EXPECT_EQ(energy->nextEnergyTime, (t0 + 1 + Restore) * Micros);
  EXPECT_EQ(TimerLabel(), "04:59");
  EXPECT_EQ(CountLabel(), "4");
}

TEST_F(EnergyTest, SpendingFromTheCapStartsTheScheduleAndLaterSpendsKeepIt) {
  AnswerAt(t0);
  OpenSetUp();

  energy->UseEnergy("");
  EXPECT_EQ(energy->CurrentEnergy(), 4);
  // No frame has run since the spend, so serverTime is still the value the manager used, and the
  // due time can be compared exactly.
  int64_t due = energy->serverTime + Restore * Micros;
  EXPECT_EQ(energy->nextEnergyTime, due);
  EXPECT_TRUE(energy->isRestoring);
  EXPECT_EQ(TimerLabel(), "05:00");
  EXPECT_EQ(prefs().GetInt("currentEnergy", -1), 4);
  EXPECT_EQ(Stored("nextEnergyTime"), TextMicros(due));

  RunFor(100);
  energy->UseEnergyScene("");
  EXPECT_EQ(energy->CurrentEnergy(), 3);
  EXPECT_EQ(energy->nextEnergyTime, due) << "a spend below the cap keeps the running schedule";

  // 100 of the 300 seconds have passed, so about 200 remain and one full unit is ample as a limit.
  RunUntil([this] { return energy->CurrentEnergy() == 4; }, Restore, "the first unit");
  EXPECT_GT(energy->serverTime, due);
  EXPECT_EQ(energy->nextEnergyTime, due + Restore * Micros);
  // A unit comes only after the clock has gone past its due time, hence the extra second in the
  // limit.
  RunUntil([this] { return energy->CurrentEnergy() == 5; }, Restore + 1, "the second unit");
  EXPECT_EQ(TimerLabel(), "full");
  RunFrames(1);
  EXPECT_FALSE(energy->isRestoring);
}

TEST_F(EnergyTest, SpendingRightAfterACatchUpToTheCapRestartsTheSchedule) {
  // Ten units fell due while away; the catch-up fills the bar and leaves a due time in the past.
  int64_t spent = t0 - 10 * Restore - 1;
  StoreVisit(2, spent + Restore, spent - 100);
  AnswerAt(t0);
  OpenSetUp();
  ASSERT_EQ(energy->CurrentEnergy(), MaxEnergy);
  ASSERT_LT(energy->nextEnergyTime, energy->serverTime);

  energy->UseEnergy("");  // same frame: the routine has not yet seen the cap
  // If the spend kept the old due time, the routine would find it already past and hand the unit
  // straight back on the next frame.
  EXPECT_EQ(energy->nextEnergyTime, energy->serverTime + Restore * Micros);
  RunFrames(2);
  EXPECT_EQ(energy->CurrentEnergy(), MaxEnergy - 1) << "no unit for free";
  // Two frames have gone from the full 300 seconds, and the countdown cuts fractions, so it reads
  // one second less.
  EXPECT_EQ(TimerLabel(), "04:59");
}

TEST_F(EnergyTest, SpendingWithoutEnergyIsRefused) {
  // The next unit is 200 seconds away, so none arrives while the refusal is checked.
  StoreVisit(0, t0 + 200, t0 - 100);
  AnswerAt(t0);
  OpenSetUp();

  energy->UseEnergy("");
  EXPECT_EQ(ToastShown(), "Insufficient Energy");
  EXPECT_TRUE(ToastLooks(ToastType::toast_Default));
  EXPECT_EQ(energy->CurrentEnergy(), 0);
}

TEST_F(EnergyTest, CountdownTextShowsMinutesAndSecondsOnly) {
  struct Case {
    int64_t micros;
    const char* text;
  };
  const Case cases[] = {
      {(4 * 60 + 7) * Micros, "04:07"},
      {(3600 + 4 * 60 + 7) * Micros, "04:07"},
      {300 * Micros, "05:00"},
      {59 * Micros + 999'999, "00:59"},
      {0, "00:00"},
      {-3 * Micros, "00:00"},
  };
  // Whole hours are dropped (3,847 seconds reads "04:07", like 247), fractions are cut rather than
  // rounded, and a time already past reads as zero.
  for (const Case& c : cases) EXPECT_EQ(EnergyManager::CountdownText(c.micros), c.text) << c.micros;
}

TEST_F(EnergyTest, AddingStopsAtTheCapAndLeavesTheSchedule) {
  StoreVisit(2, t0 + 200, t0 - 100);
  AnswerAt(t0);
  OpenSetUp();
  int64_t due = energy->nextEnergyTime;

  energy->AddEnergy(1);
  EXPECT_EQ(energy->CurrentEnergy(), 3);
  // A unit that is given leaves the waiting time alone: the one under way still comes when it was
  // due.
  EXPECT_EQ(energy->nextEnergyTime, due);
  EXPECT_EQ(prefs().GetInt("currentEnergy", -1), 3);

  // 3 + 10 would be 13; the count stops at 5, and the stored value follows the limited count.
  energy->AddEnergy(10);
  EXPECT_EQ(energy->CurrentEnergy(), MaxEnergy);
  EXPECT_EQ(TimerLabel(), "full");
  EXPECT_EQ(CountLabel(), "5");
  EXPECT_EQ(prefs().GetInt("currentEnergy", -1), MaxEnergy);
}

TEST_F(EnergyTest, BuyingTakesOneDiamondOnlyBelowTheCap) {
  struct Case {
    int energy;
    int diamonds;
    int energyAfter;
    int diamondsAfter;
    const char* toast;
    ToastType look;
    bool shop;
  };
  const Case cases[] = {
      {5, 3, 5, 3, "", ToastType::toast_Default, false},
      {2, 0, 2, 0, "Insufficient Diamond", ToastType::toast_Default, true},
      {2, 2, 3, 1, "Success Bought Energy.", ToastType::toast_Costume, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    // Each case gets a fresh runtime, so the prefs, toast and dialog of the one before can't
    // affect it.
    Reset(DefaultConfig());
    UseHost("");
    WallClock::SetNow(t0);
    // The due time lies 200 seconds ahead, so any change in the count comes from the purchase and
    // not from regeneration.
    StoreVisit(c.energy, t0 + 200, t0 - 100);
    prefs().SetInt(CurrencyController::BalanceKey(Currency::Diamond), c.diamonds);
    OpenSetUp();

    energy->BuyEnergy();
    EXPECT_EQ(energy->CurrentEnergy(), c.energyAfter);
    EXPECT_EQ(CurrencyController::GetBalance(Currency::Diamond), c.diamondsAfter);
    EXPECT_EQ(ToastShown(), c.toast);
    // A full bar is turned down without a message, so there is no toast whose look could be
    // compared.
    if (*c.toast) {
      EXPECT_TRUE(ToastLooks(c.look));
    }
    Dialog* shown = DialogController::instance->current();
    // Only the case without diamonds opens a dialog; the other two must leave the controller
    // empty.
    EXPECT_EQ(shown != nullptr, c.shop);
    if (shown) {
      EXPECT_EQ(shown->dialogType, DialogType::ShopDiamond);
    }
  }
}

TEST_F(EnergyTest, UsingEnergyFromASceneButtonPaysADiamondOnlyWithAUnitToSpend) {
  struct Case {
    const char* name;
    bool online;
    int energy;
    int diamonds;
    int energyAfter;
    int diamondsAfter;
    const char* toast;
    ToastType look;
    bool leaves;
  };
  // In the first row 3 units are stored but 0 are expected, because the count isn't read while the
  // time is unknown. In the last, one unit and one diamond go together: 3 and 2 become 2 and 1. A
  // refusal takes neither.
  const Case cases[] = {
      {"time unknown", false, 3, 2, 0, 2, "Insufficient Energy", ToastType::toast_Default, false},
      {"no energy", true, 0, 2, 0, 2, "Insufficient Energy", ToastType::toast_Default, false},
      {"no diamond", true, 3, 0, 3, 0, "Insufficient Diamond", ToastType::toast_Default, false},
      {"both", true, 3, 2, 2, 1, "Energy Bought", ToastType::toast_Diamond, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::RuntimeConfig config = DefaultConfig();
    auto transport = std::make_unique<FakeHttpTransport>();
    http = transport.get();
    config.httpTransport = std::move(transport);
    Reset(std::move(config));
    UseHost("https://time.test");
    PinDeviceClock();
    // An empty scene is enough as a target: the test looks only at which scene is active
    // afterwards.
    runtime().scenes().Register("Date_Game", [](Engine::Scene&) {});
    StoreVisit(c.energy, t0 + 200, t0 - 100);
    prefs().SetInt(CurrencyController::BalanceKey(Currency::Diamond), c.diamonds);
    AnswerWith(c.online ? FakeHttpTransport::Ok(Text(t0)) : FakeHttpTransport::Fail(Failure::Network, "offline"));
    OpenScene();
    // A fixed run rather than a wait for set-up, which the offline case doesn't reach.
    RunFor(0.5);
    ASSERT_EQ(energy->isSetUp(), c.online);

    energy->UseEnergy("Date_Game");
    EXPECT_EQ(energy->CurrentEnergy(), c.energyAfter);
    EXPECT_EQ(CurrencyController::GetBalance(Currency::Diamond), c.diamondsAfter);
    EXPECT_EQ(ToastShown(), c.toast);
    EXPECT_TRUE(ToastLooks(c.look));
    // Offline, the prefs still hold the stored 3 while the manager reports 0, so the two agree
    // only when the time is known.
    if (c.online) {
      EXPECT_EQ(prefs().GetInt("currentEnergy", -1), c.energyAfter);
    }
    // The scene changes in this frame and the manager goes with the old one, so the checks on
    // energy and the toast come before it.
    RunFrames(1);
    EXPECT_EQ(runtime().activeSceneName(), c.leaves ? "Date_Game" : "RoomScene");
  }
}

TEST_F(EnergyTest, AFailedTimeRequestLeavesEnergyUnsetAndWritesNothing) {
  struct Case {
    const char* name;
    Engine::HttpResponse response;
  };
  // The 500 answer carries a well-formed time, so it is the status and not the body that must
  // reject it. The oversized body is 1,000 digits.
  const Case cases[] = {
      {"network", FakeHttpTransport::Fail(Failure::Network, "no route")},
      {"refused", FakeHttpTransport::Fail(Failure::Refused, "refused")},
      {"status 500", FakeHttpTransport::Status(500, Text(At("2024-05-01 12:00:00")))},
      {"status 404", FakeHttpTransport::Status(404)},
      {"oversized", FakeHttpTransport::Ok(std::string(1000, '7'))},
      {"never answers", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::RuntimeConfig config = DefaultConfig();
    auto transport = std::make_unique<FakeHttpTransport>();
    http = transport.get();
    config.httpTransport = std::move(transport);
    Reset(std::move(config));
    UseHost("https://time.test");
    PinDeviceClock();
    // With no answer registered the request stays open until it times out.
    if (std::string(c.name) != "never answers") AnswerWith(c.response);
    OpenScene();
    RunFor(12);  // past the request's time-out

    // The request was given up within the 12 seconds and isn't still waiting for an answer.
    EXPECT_EQ(http->pendingCount(), 0u);
    EXPECT_FALSE(energy->serverTimeKnown());
    EXPECT_FALSE(energy->dateReceived);
    EXPECT_FALSE(energy->isSetUp());
    EXPECT_EQ(CountLabel(), "0");
    EXPECT_EQ(energy->CurrentEnergy(), 0);

    // From here each call that would change or save energy is made with the time unknown. None may
    // take effect, since a write now would replace the player's real state with the unset count of
    // 0.
    energy->UseEnergy("");
    EXPECT_EQ(ToastShown(), "Insufficient Energy");
    energy->AddEnergy(3);
    energy->BuyEnergy();
    energy->SaveLastOnline();
    energy->Setup();
    RunFrames(2);
    EXPECT_EQ(energy->CurrentEnergy(), 0);
    EXPECT_EQ(energy->GetTimeElapsed(), 0);
    // Compares the whole store, so a write under any key shows up, not just under the ones used in
    // this test.
    EXPECT_EQ(prefs().ToJson(), R"({"ints":{},"floats":{},"strings":{}})");
  }
}

TEST_F(EnergyTest, NothingIsWrittenWhileTheAnswerIsOnItsWay) {
  // The answer takes 30 frames and the calls below come after 10, so they fall while the request
  // is under way.
  AnswerWith(FakeHttpTransport::Ok(Text(t0)), 30);
  OpenScene();
  RunFrames(10);
  energy->SaveLastOnline();
  energy->AddEnergy(1);
  RunFrames(1);
  EXPECT_FALSE(prefs().HasKey("LastOnline_logout"));
  EXPECT_FALSE(prefs().HasKey("currentEnergy"));

  RunUntil([this] { return energy->isSetUp(); }, 2, "energy set-up");
  // The same call that was ignored before now stores the logout time, which shows that only the
  // missing time held it back.
  energy->SaveLastOnline();
  EXPECT_EQ(Stored("LastOnline_logout"), TextMicros(energy->serverTime));
}

TEST_F(EnergyTest, AnAnswerThatIsNotATimeLeavesTheTimeUnknown) {
  AnswerWith(FakeHttpTransport::Ok("<html>maintenance</html>"));
  OpenScene();
  RunFor(2);
  EXPECT_FALSE(energy->isSetUp());
  // The request itself succeeded here, so the body has to parse as a date before anything is
  // stored.
  EXPECT_FALSE(prefs().HasKey("currentEnergy"));
  EXPECT_FALSE(prefs().HasKey("nextEnergyTime"));
}

// Moving the phone's clock a week ahead while online brings no energy: the service's time counts.
TEST_F(EnergyTest, TheServiceTimeCountsHoweverFarTheDeviceClockWasMoved) {
  StoreVisit(1, t0 + 300, t0);
  // 86,400 is the seconds in a day. By the device's clock, a week on, the unit due at t0 + 300
  // would be long past; by the service's t0 + 10 it still has 290 seconds to go.
  WallClock::SetNow(t0 + 7 * 86400);
  AnswerAt(t0 + 10);
  OpenSetUp();
  EXPECT_EQ(energy->loginTime / Micros, t0 + 10);
  EXPECT_EQ(energy->CurrentEnergy(), 1);
}

TEST_F(EnergyTest, WithoutATimeServiceTheDeviceClockServesAndNothingIsRequested) {
  UseHost("");
  WallClock::SetNow(At("2030-01-02 03:04:05"));
  Engine::LogCapture log;
  OpenSetUp();
  // The transport saw no request, so the login time can only have come from the device clock.
  EXPECT_TRUE(http->requestedUrls().empty());
  EXPECT_EQ(energy->loginTime / Micros, At("2030-01-02 03:04:05"));
  EXPECT_TRUE(log.Contains("device")) << log.text();
  energy->UseEnergy("");
  // The spend from a full bar sets the due time 300 seconds on: 03:04:05 becomes 03:09:05.
  EXPECT_EQ(Stored("nextEnergyTime"), "2030-01-02 03:09:05");
}

TEST_F(EnergyTest, StoredDatesThatDoNotParseCountAsAbsent) {
  prefs().SetInt("currentEnergy", 2);
  // A date in another layout than the one DateTimeText writes.
  prefs().SetString("nextEnergyTime", "5/1/2024 11:00:00 AM");
  prefs().SetString("lastEnergyTime", "");
  // The layout is right but February has no 30th day, so checking the shape of the text alone
  // would let it through.
  prefs().SetString("LastOnline_logout", "2024-02-30 10:00:00");
  AnswerAt(t0);
  OpenSetUp();

  EXPECT_EQ(energy->logoutTime, energy->loginTime);
  EXPECT_EQ(energy->lastEnergyTime, energy->loginTime);
  EXPECT_EQ(energy->nextEnergyTime, energy->loginTime) << "due now: the first unit comes on the next frame";
  // The due time equals the login time, which isn't strictly past. One frame moves the clock
  // beyond it, and the stored 2 becomes 3.
  RunFrames(1);
  EXPECT_EQ(energy->CurrentEnergy(), 3);
  EXPECT_EQ(Stored("lastEnergyTime"), TextMicros(energy->serverTime));
}

TEST_F(EnergyTest, AScheduleFarAheadOfTheClockIsPulledBackToOneUnit) {
  // Saved while the clock read ten years ahead.
  StoreVisit(2, t0 + 3650LL * 86400, t0 + 3650LL * 86400 - 60);
  AnswerAt(t0);
  OpenSetUp();
  // Left as stored, the due time would hold back the next unit for ten years. One full unit from
  // now is the longest wait there can be.
  EXPECT_EQ(energy->nextEnergyTime, energy->serverTime + Restore * Micros);
  EXPECT_LE(energy->lastEnergyTime, energy->serverTime);
  // One second more than a unit, to get strictly past the due time.
  RunFor(Restore + 1);
  EXPECT_EQ(energy->CurrentEnergy(), 3);
}

TEST_F(EnergyTest, TheChatHubIsToldOfTheTimeAwayOnceSetUp) {
  struct Case {
    const char* scene;
    int64_t logout;
    std::vector<std::string> calls;
    float elapsed;
  };
  const int64_t now = At("2024-05-01 12:00:00");
  // The scene's name decides who is called. A logout 600 seconds in the future gives an elapsed
  // time of 0 instead of a negative one, and -1 marks the scenes in which the hub isn't asked.
  const Case cases[] = {
      {"SwoonixMainmenu", now - 3600, {"GetTimeElapsedData", "SetNotifSended"}, 3600},
      {"SwoonixMainmenu", now + 600, {"GetTimeElapsedData", "SetNotifSended"}, 0},
      {"RoomScene", now - 3600, {}, -1},
      {"Flirt", now - 3600, {"TapSetup"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Engine::RuntimeConfig config = DefaultConfig();
    auto transport = std::make_unique<FakeHttpTransport>();
    http = transport.get();
    config.httpTransport = std::move(transport);
    Reset(std::move(config));
    UseHost("https://time.test");
    PinDeviceClock();
    prefs().SetString("LastOnline_logout", Text(c.logout));
    AnswerAt(now);
    std::vector<std::string> log;
    bool setUpWhenRaised = true;
    // The event is shared by all managers and the handler refers to locals of this pass. The
    // scoped connection ends with the pass, so no later event reaches them.
    Engine::ScopedConnection raised = EnergyManager::OnDateReceived.Connect([&] {
      log.push_back("OnDateReceived");
      setUpWhenRaised = energy->isSetUp();
    });
    OpenSetUp(c.scene, [&](Engine::Scene& scene) {
      Engine::Object& o = scene.runtime().CreateObject("Hub");
      hub = &o.AddComponent<FakeHub>(log);
      // The builder has already created the manager when this runs, so the pointer belongs to this
      // scene.
      hub->energy = energy;
      o.AddComponent<FakeTapGame>(log);
    });
    std::vector<std::string> expected = c.calls;
    // The event comes first whatever the scene, ahead of the calls to the receivers.
    expected.insert(expected.begin(), "OnDateReceived");
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(setUpWhenRaised) << "raised before set-up";
    if (c.elapsed >= 0) {
      // Allows for the frames that pass between the login time and the hand-off.
      EXPECT_NEAR(hub->elapsed, c.elapsed, 0.1);
    }
  }
}

TEST_F(EnergyTest, TheToggleHidesTheCountdownFirstThenSwapsBack) {
  AnswerAt(t0);
  OpenSetUp();
  Engine::RectTransform& timer = energy->timerText->rect();
  Engine::RectTransform& count = energy->energyText->rect();

  // Set-up ran the first toggle: the countdown shrinks, then the count grows from nothing.
  RunFor(EnergyManager::ToggleDuration - 0.02);
  EXPECT_FLOAT_EQ(count.localScale.y, 1) << "the count waits for the countdown to close";
  RunFor(0.05);
  EXPECT_FLOAT_EQ(timer.localScale.y, 0);
  // The clock is now 0.03 seconds into the second half, so the count has dropped to nothing and is
  // only starting to grow.
  EXPECT_LT(count.localScale.y, 0.5f);
  RunFor(EnergyManager::ToggleDuration + 0.05);
  EXPECT_FLOAT_EQ(count.localScale.y, 1);
  EXPECT_FLOAT_EQ(timer.localScale.y, 0);

  energy->ShowHidetimer();
  // A toggle is two halves one after the other, so a complete swap takes twice ToggleDuration.
  RunFor(2 * EnergyManager::ToggleDuration + 0.05);
  EXPECT_FLOAT_EQ(count.localScale.y, 0);
  EXPECT_FLOAT_EQ(timer.localScale.y, 1);
}

}  // namespace
