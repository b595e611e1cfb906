/*
 * Measures waits between named actions on the wall clock: the last time is stored in the
 * preferences as text, then parsed back and subtracted from now.
 */
#include "game/economy/CUtils.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/infra/WallClock.h"
#include "game/shared/DateTimeText.h"

std::string CUtils::ActionTimeKey(const std::string& name) { return "ActionTime_" + name; }

void CUtils::SetActionTime(const std::string& name) {
  Engine::Runtime::Current()->prefs().SetString(ActionTimeKey(name), DateTimeText::Format(WallClock::Now()));
}

bool CUtils::IsActionAvailable(const std::string& name, int seconds, bool availableFirstTime) {
  Engine::Prefs& prefs = Engine::Runtime::Current()->prefs();
  std::string key = ActionTimeKey(name);
  std::optional<int64_t> recorded;
  if (prefs.HasKey(key)) {
    std::string text = prefs.GetString(key);
    recorded = DateTimeText::Parse(text);
    if (!recorded) Engine::Log::Warn("CUtils: '{}' holds {}, not a time; taken as no record", key, Engine::Log::Quote(text));
  }
  // With no usable record and no free first use, recording now starts the wait; without it the
  // answer would stay false on later calls.
  if (!recorded) {
    if (!availableFirstTime) SetActionTime(name);
    return availableFirstTime;
  }
  // With seconds = 60, a record 59 s old gives false and one 60 s old gives true.
  return WallClock::Now() - *recorded >= seconds;
}
