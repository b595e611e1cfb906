/*
 * Takes an animation's length from the latest last key among its timelines, once, at construction,
 * and counts timeline replacements so that playing entries can notice them.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Animation::Animation(std::string name, std::vector<Timeline> timelines)
    : name_(std::move(name)), timelines_(std::move(timelines)) {
  for (const Timeline& t : timelines_)
    if (!t.times.empty()) duration_ = std::max(duration_, t.times.back());
  durationMicros_ = std::llround(static_cast<double>(duration_) * 1e6);
}

void Animation::setTimelines(std::vector<Timeline> timelines) {
  timelines_ = std::move(timelines);
  ++revision_;
}

const Animation& Animation::Empty() {
  static const Animation empty("<empty>", {});
  return empty;
}

}  // namespace Engine
