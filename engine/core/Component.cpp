/*
 * Answers a component's queries through its object and that object's runtime, and passes enable
 * changes and routine requests on to the runtime. rect, runtime and time dereference object_, so
 * Object::Attach must have run first.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/routine/RoutineScheduler.h"

namespace Engine {

RectTransform& Component::rect() const { return object_->rect(); }
Runtime& Component::runtime() const { return object_->runtime(); }
const Time& Component::time() const { return object_->runtime().time(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake, or under an inactive object, only the flag is stored.
  if (!awoken_ || !object_->activeInHierarchy()) return;
  if (enabled)
    runtime().EnableComponent(*this);
  else
    runtime().DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // enabled_ is not tested: a disabled component on an active object can still start routines.
  if (!object_->activeInHierarchy() || destroyed_) {
    Log::Warn("routine not started: '{}' is inactive", object_->Path());
    return {};
  }
  return runtime().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) { runtime().routines().Stop(handle); }

void Component::StopAllRoutines() { runtime().routines().StopAll(*this); }

}  // namespace Engine
