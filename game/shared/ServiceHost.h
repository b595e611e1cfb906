#pragma once
#include <cassert>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

// Holds the state of the game's static services on one persistent object of the current
// runtime ("GameServices"), so that the state dies with its runtime and a new runtime starts
// from nothing: no static pointer into a runtime can outlive it.
class ServiceHost {
 public:
  static constexpr const char* ObjectName = "GameServices";

  // The current runtime's T, created on first use. T is a default-constructible component.
  template <class T> static T& Get() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    assert(runtime && "a game service needs a live runtime");
    static Engine::Ref<T> cached;
    if (T* t = cached.Get(); t && &t->runtime() == runtime) return *t;
    Engine::Object& host = HostObject(*runtime);
    T* found = host.GetComponent<T>();
    if (!found) found = &host.AddComponent<T>();
    cached = found;
    return *found;
  }

 private:
  static Engine::Object& HostObject(Engine::Runtime& runtime) {
    if (Engine::Object* o = runtime.persistentScene().Find(ObjectName); o && !o->pendingDestroy()) return *o;
    Engine::Object& o = runtime.CreateObject(ObjectName);
    runtime.DontDestroyOnLoad(o);
    return o;
  }
};
