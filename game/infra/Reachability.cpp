/*
 * Answers whether the network is reachable: an override kept in a ServiceHost component wins,
 * otherwise the configuration decides.
 */
#include "game/infra/Reachability.h"

#include <optional>

#include "game/shared/ConfigController.h"
#include "game/shared/ServiceHost.h"

namespace {
struct State : Engine::Component {
  // Empty until SetReachable runs; a stored false counts as set.
  std::optional<bool> reachable;
};
}  // namespace

bool Reachability::IsReachable() {
  const State& s = ServiceHost::Get<State>();
  return s.reachable.value_or(ConfigController::Config().networkReachable);
}

void Reachability::SetReachable(bool reachable) { ServiceHost::Get<State>().reachable = reachable; }
