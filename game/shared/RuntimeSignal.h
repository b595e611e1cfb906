#pragma once
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "game/shared/ServiceHost.h"

// A static event whose listeners belong to the current runtime: declare it as a static member,
// connect and emit as with a Signal. `Tag` tells two events of the same signature apart.
template <class Tag, class... Args>
class RuntimeSignal {
 public:
  using Slot = typename Engine::Signal<Args...>::Slot;

  Engine::Connection Connect(Slot slot) const { return Store().Connect(std::move(slot)); }
  Engine::Connection operator+=(Slot slot) const { return Connect(std::move(slot)); }
  void Emit(Args... args) const { Store().Emit(args...); }
  void operator()(Args... args) const { Emit(args...); }
  size_t size() const { return Store().size(); }

 private:
  struct Holder : Engine::Component {
    Engine::Signal<Args...> signal;
  };
  static Engine::Signal<Args...>& Store() { return ServiceHost::Get<Holder>().signal; }
};
