#include "game/shared/Timer.h"

#include <utility>

namespace {
// Parameters by value: they must survive the suspension.
Engine::Routine RunLater(double seconds, std::function<void()> task) {
  co_await Engine::Wait(seconds);
  if (task) task();
}
}  // namespace

Engine::RoutineHandle Timer::Schedule(Engine::Component& owner, double seconds, std::function<void()> task) {
  return owner.StartRoutine(RunLater(seconds, std::move(task)));
}
