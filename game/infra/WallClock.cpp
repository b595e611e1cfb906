/*
 * Keeps calendar time as an offset from the runtime's real-time clock, so after the first reading
 * or a SetNow, Now() just adds the elapsed time.
 */
#include "game/infra/WallClock.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "game/shared/ServiceHost.h"
#include "game/shared/DateTimeText.h"

namespace {
constexpr int64_t MicrosPerSecond = 1'000'000;

// Integer micros, so that SetNow(t) reads back exactly t.
int64_t RealMicros(const Engine::Component& c) {
  return std::llround(c.runtime().time().realtimeSinceStartup() * MicrosPerSecond);
}

// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 1,000,000 gives
// -1, not 0, so times before 1970 fall in the right second.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t WallClock::Now() {
  State& state = ServiceHost::Get<State>();
  int64_t real = RealMicros(state);
  if (!state.set) {
    state.set = true;
    state.baseMicros = DateTimeText::SystemNow() * MicrosPerSecond - real;
  }
  return FloorDiv(state.baseMicros + real, MicrosPerSecond);
}

void WallClock::SetNow(int64_t unixSeconds) {
  State& state = ServiceHost::Get<State>();
  state.set = true;
  state.baseMicros = unixSeconds * MicrosPerSecond - RealMicros(state);
}
