/*
 * Answers the network question from a per-runtime override, falling back to the configuration.
 */
#include "game/infra/Reachability.h"

#include <optional>

#include "game/economy/ConfigController.h"
#include "game/infra/ServiceHost.h"

namespace {
struct State : Engine::Component {
  // Empty until SetReachable is called; an explicit false also overrides the configuration.
  std::optional<bool> reachable;
};
}  // namespace

bool Reachability::IsReachable() {
  const State& s = ServiceHost::Get<State>();
  return s.reachable.value_or(ConfigController::Config().networkReachable);
}

void Reachability::SetReachable(bool reachable) { ServiceHost::Get<State>().reachable = reachable; }
