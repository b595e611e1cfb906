#pragma once
#include <string>

// Action timers: when a named action last happened, stored as a time text under
// "ActionTime_" + name (e.g. "ActionTime_rewarded_video"), read against WallClock.
class CUtils {
 public:
  static std::string ActionTimeKey(const std::string& name);
  // Records now for `name`.
  static void SetActionTime(const std::string& name);
  // True once `seconds` whole seconds have passed since the record. With no record (or an
  // unreadable one, logged) it returns `availableFirstTime`; when that is false it records now.
  static bool IsActionAvailable(const std::string& name, int seconds, bool availableFirstTime = true);
};
