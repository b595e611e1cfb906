#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

// Delayed calls that belong to a component: the task runs once, `seconds` later (a zero delay
// means the next frame), as a routine of `owner`, so it never runs after the owner was
// deactivated or destroyed.
class Timer {
 public:
  static Engine::RoutineHandle Schedule(Engine::Component& owner, double seconds, std::function<void()> task);
};
