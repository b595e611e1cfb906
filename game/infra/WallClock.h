#pragma once
#include <cstdint>

#include "engine/core/Component.h"

// Calendar time for stored time stamps: the system clock read once per runtime, advanced by
// the runtime's real-time clock. On the virtual clock of tests and the headless runner it
// advances with the frames, so waiting a number of seconds is a matter of running frames.
class WallClock {
 public:
  // UTC seconds since 1970.
  static int64_t Now();
  // Makes Now() return `unixSeconds` at this moment (tests, scripted runs).
  static void SetNow(int64_t unixSeconds);

 private:
  struct State : Engine::Component {
    bool set = false;
    int64_t baseMicros = 0;  // Now() minus the runtime's real time since start-up
  };
};
