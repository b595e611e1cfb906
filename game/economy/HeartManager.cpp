/*
 * Loads the saved life values and works out the seconds between the saved exit date and the
 * probe's clock. If the probe already has its time, this happens at once; otherwise it waits for
 * OnDateReceived.
 */
#include "game/economy/HeartManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/GetTimeService.h"
#include "game/shared/DateTimeText.h"

void HeartManager::Start() {
  Engine::Prefs& prefs = runtime().prefs();
  lives = prefs.GetInt(LivesKey, 5);
  RestLifeTimer = prefs.GetFloat(RestTimeKey, 5);
  DateOfExit = prefs.GetString(DateOfExitKey, "");
  if (!getTimeService) getTimeService = runtime().FindFirst<GetTimeService>();
  if (getTimeService && getTimeService->dateReceived) {
    LogTimeAway();
    return;
  }
  Engine::Ref<HeartManager> self = this;
  dateReceived_ = GetTimeService::OnDateReceived.Connect([self] {
    if (self) self->LogTimeAway();
  });
}

void HeartManager::LogTimeAway() {
  // The signal comes once per answer, so a gap of zero or more that is already stored is kept.
  if (!getTimeService || secondsSinceExit_ >= 0) return;
  std::optional<int64_t> exit = DateTimeText::Parse(DateOfExit);
  if (!exit) {
    Engine::Log::Info("HeartManager: lives {}, no date of exit", lives);
    // Zero replaces the -1, so later answers don't log the missing date again.
    secondsSinceExit_ = 0;
    return;
  }
  secondsSinceExit_ = static_cast<double>(getTimeService->serverTime - *exit);
  Engine::Log::Info("HeartManager: lives {}, {} s since the date of exit", lives, secondsSinceExit_);
}
