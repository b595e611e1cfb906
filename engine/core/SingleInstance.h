#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Engine {

/// What a losing copy removes: its whole object (the usual case) or only itself (when it
/// shares a persistent object with other services).
enum class SingleInstanceLoser { DestroyObject, DestroyComponent };

/// The "first instance wins" rule behind a static `instance` field. Call first in Awake:
/// returns false when another live instance already holds the field, after scheduling this
/// copy's destruction; the caller then returns at once.
template <class T>
bool ClaimSingleInstance(T*& instance, T& self, SingleInstanceLoser loser = SingleInstanceLoser::DestroyObject) {
  if (instance && instance != &self) {
    if (loser == SingleInstanceLoser::DestroyObject)
      self.runtime().Destroy(self.gameObject());
    else
      self.runtime().Destroy(self);
    return false;
  }
  instance = &self;
  return true;
}

/// Call in OnDestroy: clears the field only if this copy holds it.
template <class T>
void ReleaseSingleInstance(T*& instance, T& self) {
  if (instance == &self) instance = nullptr;
}

}  // namespace Engine
