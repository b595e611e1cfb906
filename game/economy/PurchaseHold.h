#pragma once
#include <cstdint>
#include <limits>
#include <map>

#include "engine/core/Time.h"

// One payment per press of a paid button. Once a press of an item paid, further presses of that
// item are refused for HoldSeconds of unscaled time: a double tap (two presses in one frame, or
// a second one while the first purchase still plays out) pays once, and a deliberate second
// purchase after the hold pays again. Items are numbered by the owner (a shop row's index).
class PurchaseHold {
 public:
  static constexpr double HoldSeconds = 0.25;
  static constexpr int64_t HoldMicros = 250'000;

  // Whether a press of `item` may pay now.
  bool Free(const Engine::Time& time, int item = 0) const {
    auto it = until_.find(item);
    return it == until_.end() || time.unscaledMicros() >= it->second;
  }
  // Starts the hold of `item`; call when a press paid.
  void Take(const Engine::Time& time, int item = 0) { until_[item] = time.unscaledMicros() + HoldMicros; }

 private:
  std::map<int, int64_t> until_;
};
