/*
 * Runs a scene's energy: a locally advanced server clock, a regeneration routine, and the spending
 * and buying of units. Control starts in Awake(), which fetches the time; OnServerTime() sets the
 * clock, ReceiveDate() waits a frame, and Setup() loads the stored state and starts
 * RestoreEnergy(). From then on the routine and the spending methods share the energy count and
 * the next due time, and Save() writes both. The setUp_ flag guards that state: before Setup() has
 * run, nothing can be spent, bought, added or saved.
 */
#include "game/economy/EnergyManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/ServerTimeReceivers.h"
#include "game/economy/Shortage.h"
#include "game/shared/Toast.h"
#include "game/infra/BundleSceneLoader.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/TimeService.h"
#include "game/infra/UITransition.h"
#include "game/shared/Currency.h"
#include "game/shared/DateTimeText.h"

namespace {

// Division truncates toward zero, so times before 1970 need a step down: -1,500,000 micros gives
// -1, then -2, the second that contains it.
int64_t FloorSeconds(int64_t micros) {
  int64_t s = micros / EnergyManager::MicrosPerSecond;
  return micros % EnergyManager::MicrosPerSecond < 0 ? s - 1 : s;
}

std::string TimeText(int64_t micros) { return DateTimeText::Format(FloorSeconds(micros)); }

// A span as days, hours, minutes and seconds ("1.02:03:04", "00:05:00"), for the log.
std::string SpanText(int64_t micros) {
  // 93,784 seconds is one day plus 7,384 seconds, printed as "1.02:03:04". The sign is taken off
  // first so that the remainders are not negative.
  int64_t total = micros / EnergyManager::MicrosPerSecond;
  const char* sign = total < 0 ? "-" : "";
  if (total < 0) total = -total;
  int64_t days = total / 86400;
  std::string hms = fmt::format("{:02}:{:02}:{:02}", total / 3600 % 24, total / 60 % 60, total % 60);
  return days ? fmt::format("{}{}.{}", sign, days, hms) : sign + hms;
}

void ShowToast(const std::string& msg, ToastType type) {
  if (Toast::instance) Toast::instance->ShowMessage(msg, 2, type);
}

}  // namespace

// The cap must not be negative because it is the upper bound of clamps that start at 0. A duration
// of at least 1 makes each regeneration step move the due time forward.
EnergyManager::EnergyManager(int maxEnergy, int restoreDuration)
    : maxEnergy_(std::max(0, maxEnergy)), restoreDuration_(std::max(1, restoreDuration)) {}

void EnergyManager::Awake() {
  TimeService::Fetch(*this, [this](const ServerTimeResult& result) { OnServerTime(result); });
}

void EnergyManager::OnEnable() {
  // Deactivation stopped the routines; pick up where they were.
  if (serverTimeKnown_ && !dateReceived) StartRoutine(ReceiveDate());
  // Before set-up there is no loaded count to regenerate from; Setup() starts the routine itself.
  if (setUp_ && !isRestoring && currentEnergy_ < maxEnergy_) StartRestoring();
}

// The stopped routine cannot clear its own flag, and OnEnable() would not start a new one while it
// is set.
void EnergyManager::OnDisable() { isRestoring = false; }

void EnergyManager::Update() {
  serverTime += time().deltaMicros();
  if (leaving_) {
    // A fade that was replaced or refused gives the buttons back.
    UITransition* fader = runtime().activeScene().FindFirst<UITransition>();
    if (!fader || !fader->isFading()) leaving_ = false;
  }
  RefreshDisplayCopies();
}

void EnergyManager::RefreshDisplayCopies() {
  // Formatted only when their second changes: this runs every frame.
  const int64_t times[] = {serverTime, logoutTime, loginTime, nextEnergyTime, lastEnergyTime};
  std::string* texts[] = {&testDate, &logoutDate, &loginDate, &nextEnergy, &lastEnergy};
  for (size_t i = 0; i < std::size(times); ++i) {
    int64_t second = FloorSeconds(times[i]);
    // The empty check forces the first formatting: the remembered seconds start at 0, which is
    // also a real time, 1970-01-01 00:00:00.
    if (shownSeconds_[i] == second && !texts[i]->empty()) continue;
    shownSeconds_[i] = second;
    *texts[i] = DateTimeText::Format(second);
  }
}

void EnergyManager::OnServerTime(const ServerTimeResult& result) {
  if (!result.known) {
    // The energy system stays unset for the rest of this scene.
    Engine::Log::Info("Server time : unknown ({})", result.detail);
    UpdateEnergy();
    ShowHidetimer();
    return;
  }
  serverTime = result.unixSeconds * MicrosPerSecond;
  serverTimeKnown_ = true;
  if (result.source == ServerTimeSource::DeviceClock)
    Engine::Log::Info("Server time : {} (device clock: {})", TimeText(serverTime), result.detail);
  else
    Engine::Log::Info("Server time : {}", TimeText(serverTime));
  StartRoutine(ReceiveDate());
}

Engine::Routine EnergyManager::ReceiveDate() {
  co_await Engine::NextFrame();
  // Set after the wait, so a deactivation during that frame lets OnEnable() start this routine
  // again. Listeners of the event run before Setup() has loaded the energy.
  dateReceived = true;
  OnDateReceived.Emit();
  Setup();
}

void EnergyManager::Setup() {
  if (!serverTimeKnown_) {
    Engine::Log::Warn("EnergyManager: set-up refused, the server time is not known");
    return;
  }
  if (energySlider) {
    energySlider->minValue = 0;
    energySlider->maxValue = static_cast<float>(maxEnergy_);
  }
  loginTime = serverTime;
  Engine::Prefs& prefs = runtime().prefs();
  // A new player starts full. The clamp below also covers a stored count above the cap, for
  // example 8 with a cap of 5.
  if (!prefs.HasKey(CurrentEnergyKey)) prefs.SetInt(CurrentEnergyKey, maxEnergy_);
  currentEnergy_ = std::clamp(prefs.GetInt(CurrentEnergyKey, maxEnergy_), 0, maxEnergy_);
  lastEnergyTime = ReadTime(LastEnergyTimeKey).value_or(serverTime);
  nextEnergyTime = ReadTime(NextEnergyTimeKey).value_or(serverTime);
  // A sane schedule is never further ahead than one unit, nor its last step in the future: a
  // clock that went back (or an earlier wrong answer) must not stall regeneration for years.
  nextEnergyTime = std::min(nextEnergyTime, serverTime + int64_t{restoreDuration_} * MicrosPerSecond);
  lastEnergyTime = std::min(lastEnergyTime, serverTime);
  setUp_ = true;

  // A second Setup() must not leave two routines adding units side by side.
  if (isRestoring) StopRoutine(restoring_);
  isRestoring = false;
  StartRestoring();

  logoutTime = ReadTime(LastOnlineKey).value_or(serverTime);
  Engine::Log::Info("Logout : {}", TimeText(logoutTime));
  Engine::Log::Info("Login : {}", TimeText(loginTime));
  UpdateEnergy();
  ShowHidetimer();
  // Last, so the receivers are called with the energy and the login and logout times already in
  // place.
  HandOff();
}

void EnergyManager::HandOff() {
  const std::string& scene = runtime().activeSceneName();
  if (scene == ChatHubScene) {
    if (auto* hub = runtime().activeScene().FindFirst<TimeAwayReceiver>()) {
      hub->GetTimeElapsedData();
      hub->SetNotifSended();
    }
  } else if (scene == FlirtScene) {
    if (auto* tap = runtime().activeScene().FindFirst<ServerTimeSetupReceiver>()) tap->Setup();
  }
}

void EnergyManager::StartRestoring() { restoring_ = StartRoutine(RestoreEnergy()); }

// Adds the units that fell due and saves, once per frame, until the cap is reached. With 300 s per
// unit, energy 1 of 5, a due time of 1000 s and a clock at 1700 s, units are added for 1000, 1300
// and 1600; energy becomes 4 and the next is due at 1900.
Engine::Routine EnergyManager::RestoreEnergy() {
  UpdateTimer();
  isRestoring = true;
  while (true) {
    if (currentEnergy_ >= maxEnergy_) {
      isRestoring = false;
      co_return;
    }
    // Every unit whose due time the clock has passed, each due restoreDuration after the last.
    int64_t due = nextEnergyTime;
    bool added = false;
    while (serverTime > due && currentEnergy_ < maxEnergy_) {
      ++currentEnergy_;
      added = true;
      UpdateEnergy();
      // If the last step came later than this due time, the next interval counts from that step:
      // due 1000 and last 1200 give 1500, not 1300.
      if (lastEnergyTime > due) due = lastEnergyTime;
      due += int64_t{restoreDuration_} * MicrosPerSecond;
    }
    if (added) {
      // Moved only when a unit was added; otherwise the running countdown keeps its target.
      nextEnergyTime = due;
      lastEnergyTime = serverTime;
    }
    UpdateTimer();
    UpdateEnergy();
    Save();
    co_await Engine::NextFrame();
  }
}

// True means the entry is refused. An empty name is a plain spend and passes. A name the scene
// list lacks still passes when a BundleSceneLoader exists.
bool EnergyManager::RefuseEntry(const std::string& nameScene) {
  if (nameScene.empty()) return false;
  if (leaving_) {
    Engine::Log::Info("EnergyManager: already leaving this scene; {} not entered again", nameScene);
    return true;
  }
  if (!runtime().scenes().Has(nameScene) && !runtime().FindFirst<BundleSceneLoader>(true)) {
    Engine::Log::Error("EnergyManager: '{}' is not a scene; nothing spent", nameScene);
    return true;
  }
  return false;
}

// The order matters: entry and energy are checked before the diamond is debited, so a refusal
// costs nothing. Spend() then takes the unit.
void EnergyManager::UseEnergy(const std::string& nameScene) {
  if (RefuseEntry(nameScene)) return;
  if (!nameScene.empty()) {
    // The diamond pays for this unit only when there is a unit to spend.
    if (!setUp_ || currentEnergy_ <= 0) {
      Shortage::Say(Shortage::Energy);
      return;
    }
    if (CurrencyController::GetBalance(Currency::Diamond) <= 0 ||
        !CurrencyController::DebitBalance(Currency::Diamond, 1)) {
      Shortage::ToShop(Currency::Diamond);
      return;
    }
    ShowToast(LocalizedText::Lookup("energy_bought", "Energy Bought"), ToastType::toast_Diamond);
  }
  Spend(nameScene);
}

void EnergyManager::UseEnergyScene(const std::string& nameScene) {
  if (RefuseEntry(nameScene)) return;
  Spend(nameScene);
}

// Takes one unit and, for a named scene, starts leaving. Below the cap the due time is left alone,
// so spending does not restart a countdown already running.
void EnergyManager::Spend(const std::string& nameScene) {
  if (!setUp_ || currentEnergy_ <= 0) {
    Shortage::Say(Shortage::Energy);
  } else {
    bool wasFull = currentEnergy_ >= maxEnergy_;
    --currentEnergy_;
    UpdateEnergy();
    // From the cap the schedule starts now, even in the frame where the routine has reached the
    // cap but not yet stopped: a due time left behind by a catch-up must not pay out at once.
    if (wasFull) nextEnergyTime = serverTime + int64_t{restoreDuration_} * MicrosPerSecond;
    if (!isRestoring) StartRestoring();
    if (!nameScene.empty()) {
      // Set before the fade starts, so a second tap is refused by RefuseEntry(); Update() clears
      // it if no fade is running.
      leaving_ = true;
      FadeToScene(nameScene);
    }
  }
  Save();
}

void EnergyManager::FadeToScene(const std::string& nameScene) {
  if (UITransition* fader = runtime().activeScene().FindFirst<UITransition>()) {
    fader->FadeOut(nameScene);
    return;
  }
  Engine::Log::Info("EnergyManager: no scene fader here; loading {} directly", nameScene);
  runtime().LoadScene(nameScene);
}

void EnergyManager::BuyEnergy() {
  if (!setUp_) {
    Engine::Log::Info("EnergyManager: energy is not set up yet; nothing bought");
    return;
  }
  if (currentEnergy_ >= maxEnergy_) return;
  // Checked before paying but taken after the debit, so an attempt that fails for lack of diamonds
  // does not block the next one.
  if (!buyHold_.Free(time())) return;
  if (CurrencyController::GetBalance(Currency::Diamond) <= 0 ||
      !CurrencyController::DebitBalance(Currency::Diamond, 1)) {
    Shortage::ToShop(Currency::Diamond);
    return;
  }
  buyHold_.Take(time());
  ShowToast(LocalizedText::Lookup("energy_bought_success", "Success Bought Energy."), ToastType::toast_Costume);
  AddEnergy(1);
}

void EnergyManager::AddEnergy(int value) {
  if (!setUp_) {
    Engine::Log::Info("EnergyManager: energy is not set up yet; {} energy not added", value);
    return;
  }
  // The 64-bit sum cannot overflow for a large value; a negative value lowers the energy to 0 at
  // most.
  currentEnergy_ = static_cast<int>(std::clamp<int64_t>(int64_t{currentEnergy_} + value, 0, maxEnergy_));
  UpdateTimer();
  UpdateEnergy();
  Save();
}

void EnergyManager::GiveBackStored(Engine::Prefs& prefs, int units, int maxEnergy) {
  // The stored count is clamped before adding: with -3 stored, giving back 1 yields 1, not 0. A
  // missing key counts as full.
  const int64_t stored = std::clamp<int64_t>(prefs.GetInt(CurrentEnergyKey, maxEnergy), 0, maxEnergy);
  prefs.SetInt(CurrentEnergyKey, static_cast<int>(std::clamp<int64_t>(stored + units, 0, maxEnergy)));
}

void EnergyManager::SaveLastOnline() {
  // Without a known time the clock still counts from MinDate, and storing that would spoil the
  // next time-away span.
  if (!serverTimeKnown_) return;
  WriteTime(LastOnlineKey, serverTime);
}

// Both ends are fixed by Setup(), so the result does not grow during the scene, unlike
// ElapsedSecond(). Before set-up both hold MinDate and the span is 0.
float EnergyManager::GetTimeElapsed() {
  // A clock that went back must not lengthen what depends on time away.
  int64_t span = std::max<int64_t>(0, loginTime - logoutTime);
  Engine::Log::Info("TimeSpan Get : {}", SpanText(span));
  return static_cast<float>(static_cast<double>(span) / MicrosPerSecond);
}

float EnergyManager::ElapsedSecond() const {
  // The clock may already be known while logoutTime is still MinDate, which would give a span of
  // many centuries.
  if (!setUp_) return 0;
  return static_cast<float>(static_cast<double>(std::max<int64_t>(0, serverTime - logoutTime)) / MicrosPerSecond);
}

// Part seconds are dropped: 247.9 s shows "04:07". Whole hours drop out too, so 3,725 s shows
// "02:05".
std::string EnergyManager::CountdownText(int64_t spanMicros) {
  int64_t total = std::max<int64_t>(0, spanMicros / MicrosPerSecond);
  return fmt::format("{:02}:{:02}", total / 60 % 60, total % 60);
}

void EnergyManager::UpdateTimer() {
  if (currentEnergy_ < maxEnergy_) {
    if (timerText) timerText->SetText(CountdownText(nextEnergyTime - serverTime));
  } else {
    if (timerText) timerText->SetText(LocalizedText::Lookup("energy_full", FullText));
    // SetCurrentEnergy() does not check its value, so a count above the cap is brought back here.
    currentEnergy_ = maxEnergy_;
  }
}

void EnergyManager::UpdateEnergy() {
  if (energyText) energyText->SetText(std::to_string(currentEnergy_));
  if (energySlider) energySlider->SetValueWithoutNotify(static_cast<float>(currentEnergy_));
}

// The flag flips at once, before the animation, so a call during a toggle picks the opposite pair.
void EnergyManager::ShowHidetimer() {
  Engine::Label* hide = showTimer_ ? timerText : energyText;
  Engine::Label* show = showTimer_ ? energyText : timerText;
  showTimer_ = !showTimer_;
  Engine::TweenManager& tweens = runtime().tweens();
  // A toggle still under way must not reveal the wrong label when it ends.
  for (Engine::Label* label : {hide, show})
    if (label) tweens.KillAll(label->rect());
  // The label may be destroyed while the other one is still shrinking; the Ref lets the callback
  // notice that.
  Engine::Ref<Engine::Label> next = show;
  auto reveal = [next] {
    if (!next) return;
    Engine::RectTransform& r = next->rect();
    // Starts from flat whatever height a killed tween left behind.
    r.localScale.y = 0;
    Engine::Tweens::ScaleY(r, 1, ToggleDuration).SetEase(Engine::EaseType::OutBack);
  };
  if (!hide) {
    reveal();
    return;
  }
  Engine::Tweens::ScaleY(hide->rect(), 0, ToggleDuration).SetEase(Engine::EaseType::InBack).OnComplete(reveal);
}

// Clears all preferences, not just the energy keys. The fields here keep their values, so the next
// Save() stores the energy again.
void EnergyManager::ResetAll() {
  Engine::Prefs& prefs = runtime().prefs();
  prefs.DeleteAll();
  prefs.Save();
}

void EnergyManager::Save() {
  // Before set-up the fields hold 0 and MinDate, which would overwrite the player's stored energy.
  if (!setUp_) return;
  Engine::Prefs& prefs = runtime().prefs();
  prefs.SetInt(CurrentEnergyKey, currentEnergy_);
  WriteTime(NextEnergyTimeKey, nextEnergyTime);
  WriteTime(LastEnergyTimeKey, lastEnergyTime);
}

std::optional<int64_t> EnergyManager::ReadTime(const char* key) const {
  Engine::Prefs& prefs = runtime().prefs();
  if (!prefs.HasKey(key)) return std::nullopt;
  std::optional<int64_t> seconds = DateTimeText::Parse(prefs.GetString(key));
  if (!seconds) return std::nullopt;
  return *seconds * MicrosPerSecond;
}

// The text holds whole seconds, so a time written and read back loses its fraction.
void EnergyManager::WriteTime(const char* key, int64_t time) { runtime().prefs().SetString(key, TimeText(time)); }
