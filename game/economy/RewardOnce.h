#pragma once
#include <map>
#include <string>

#include "game/shared/ServiceHost.h"

// One rewarded video pays once per kind of payment, however many components subscribed to its
// reward: the first handler of a video claims it (by the controller's reward serial).
class RewardOnce {
 public:
  static bool Claim(const std::string& kind, int serial) {
    int& last = ServiceHost::Get<State>().last[kind];
    if (serial <= last) return false;
    last = serial;
    return true;
  }

 private:
  struct State : Engine::Component {
    std::map<std::string, int> last;
  };
};
