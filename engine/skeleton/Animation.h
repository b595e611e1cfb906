#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/skeleton/Timeline.h"

namespace Engine {

/// A named, keyed animation. Its duration is the time of its last key.
class Animation {
 public:
  Animation(std::string name, std::vector<Timeline> timelines);

  const std::string& name() const { return name_; }
  float duration() const { return duration_; }
  int64_t durationMicros() const { return durationMicros_; }
  const std::vector<Timeline>& timelines() const { return timelines_; }
  /// Replaces every timeline at once (the duration stays what the file said). Entries playing
  /// the animation pick the change up at their next apply.
  void setTimelines(std::vector<Timeline> timelines);
  /// Grows with every setTimelines.
  uint64_t revision() const { return revision_; }
  /// The empty animation that setEmptyAnimation plays.
  static const Animation& Empty();

 private:
  std::string name_;
  std::vector<Timeline> timelines_;
  float duration_ = 0;
  int64_t durationMicros_ = 0;
  uint64_t revision_ = 0;
};

}  // namespace Engine
