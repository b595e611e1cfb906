#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/economy/PurchaseHold.h"
#include "game/shared/RuntimeSignal.h"

namespace Engine {
class Label;
class Prefs;
class Slider;
}  // namespace Engine
struct ServerTimeResult;

// The regenerating energy of a scene that shows the energy bar, and the scene's server clock.
// When created it fetches the time from the time service, advances that clock every frame and
// then sets the energy system up: one unit comes back every `restoreDuration` seconds up to
// `maxEnergy`, units that fell due while the player was away are added at once, one unit is
// spent per play and one can be bought for a diamond. Until the server time is known nothing
// is written to the preferences store.
//
// Stored (all date-times "yyyy-MM-dd HH:mm:ss", UTC; a value that does not parse counts as
// absent): "currentEnergy" (int), "nextEnergyTime", "lastEnergyTime", "LastOnline_logout".
class EnergyManager : public Engine::Component {
 public:
  // Date-times below are UTC microseconds since 1970; an unset one holds MinDate.
  static constexpr int64_t MicrosPerSecond = 1'000'000;
  // 0001-01-01 00:00:00.
  static constexpr int64_t MinDate = -62'135'596'800LL * MicrosPerSecond;

  static constexpr const char* CurrentEnergyKey = "currentEnergy";
  static constexpr const char* LastEnergyTimeKey = "lastEnergyTime";
  static constexpr const char* NextEnergyTimeKey = "nextEnergyTime";
  static constexpr const char* LastOnlineKey = "LastOnline_logout";
  static constexpr const char* ChatHubScene = "SwoonixMainmenu";
  static constexpr const char* FlirtScene = "Flirt";
  static constexpr const char* FullText = "full";
  // Each half of the label toggle.
  static constexpr float ToggleDuration = 0.5f;

  // `maxEnergy` and `restoreDuration` (seconds per unit) are the scene's settings.
  explicit EnergyManager(int maxEnergy = 5, int restoreDuration = 300);

  // Set in the scene; each is optional.
  Engine::Label* energyText = nullptr;
  Engine::Label* timerText = nullptr;
  Engine::Slider* energySlider = nullptr;

  int64_t nextEnergyTime = MinDate;  // server time at which the next unit is due
  int64_t lastEnergyTime = MinDate;  // server time of the last regeneration step that added energy
  bool isRestoring = false;
  int64_t serverTime = MinDate;  // the server clock, advanced locally
  int64_t logoutTime = MinDate;  // when the player last left (read at set-up)
  int64_t loginTime = MinDate;   // server time at set-up
  bool dateReceived = false;

  // Raised in the frame after the server time arrived, just before set-up.
  struct DateReceivedTag;
  static inline const RuntimeSignal<DateReceivedTag> OnDateReceived{};

  // Display copies of the dates, refreshed every frame; for inspection only.
  std::string testDate, logoutDate, loginDate, nextEnergy, lastEnergy;

 private:
  int64_t shownSeconds_[5] = {};

 public:

  int maxEnergy() const { return maxEnergy_; }
  int restoreDuration() const { return restoreDuration_; }
  int CurrentEnergy() const { return currentEnergy_; }
  void SetCurrentEnergy(int value) { currentEnergy_ = value; }
  // The server time is known (from the service or the device's clock).
  bool serverTimeKnown() const { return serverTimeKnown_; }
  // Set-up ran: energy may be spent, bought and added, and is saved.
  bool isSetUp() const { return setUp_; }

  // Spends one unit. An empty name is a plain spend; a scene name (from a scene button) first
  // pays one diamond, then spends and fades to that scene. Nothing is paid without a unit, for
  // a scene that cannot be loaded, or while this scene is already being left for another.
  void UseEnergy(const std::string& nameScene);
  // Spends one unit without any diamond; a non-empty name fades to that scene (refused as above).
  void UseEnergyScene(const std::string& nameScene);
  // One unit for one diamond; nothing at the cap, nor within the purchase hold of the last one
  // (a double tap buys one unit).
  void BuyEnergy();
  // Adds up to the cap; neither starts regeneration nor moves its schedule.
  void AddEnergy(int value);
  // Gives `units` back to the stored energy, held to 0..`maxEnergy`, from a scene without an
  // energy manager (a talk that had nothing to say).
  static void GiveBackStored(Engine::Prefs& prefs, int units, int maxEnergy);
  // Stores the current server time as the logout time.
  void SaveLastOnline();
  // Seconds from the stored logout time to this scene's set-up (0 if that would be negative).
  float GetTimeElapsed();
  // Seconds from the stored logout time to the current server time (0 if negative or unknown).
  float ElapsedSecond() const;
  // Hides the shown label (countdown first) and shows the other one, each over 0.5 s.
  void ShowHidetimer();
  // Deletes every stored key and flushes the store.
  void ResetAll();
  // Reads the stored energy against the server time and starts regeneration. Runs by itself
  // once the server time is known; refused before that.
  void Setup();
  void LoadTime() {}

  // The countdown label for a span: minutes and seconds, two digits each ("04:07"); hours are
  // not shown and a negative span shows "00:00".
  static std::string CountdownText(int64_t spanMicros);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  // Its Update counts the server clock on; the rest waits for a fade to end.
  bool WaitsForChange() const override { return !leaving_; }
  void FrameSkipped() override { Update(); }
  void OnDisable() override;

 private:
  void OnServerTime(const ServerTimeResult& result);
  Engine::Routine ReceiveDate();
  Engine::Routine RestoreEnergy();
  void StartRestoring();
  void Spend(const std::string& nameScene);
  // Refusal (logged) of a scene entry: unknown scene, or this scene is being left already.
  bool RefuseEntry(const std::string& nameScene);
  void FadeToScene(const std::string& nameScene);
  void HandOff();
  // The countdown label (and the clamp at the cap).
  void UpdateTimer();
  // The count label and the slider.
  void UpdateEnergy();
  void Save();
  void RefreshDisplayCopies();
  std::optional<int64_t> ReadTime(const char* key) const;
  void WriteTime(const char* key, int64_t time);

  int maxEnergy_;
  int restoreDuration_;
  int currentEnergy_ = 0;
  bool showTimer_ = true;
  bool serverTimeKnown_ = false;
  bool setUp_ = false;
  Engine::RoutineHandle restoring_;
  PurchaseHold buyHold_;
  // A paid scene entry is under way: the fade to it runs, or the load is due at the frame's end.
  bool leaving_ = false;
};
