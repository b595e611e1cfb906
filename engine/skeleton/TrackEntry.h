#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/skeleton/Animation.h"

namespace Engine {

class TrackEntry;

/// An event raised by playback: the rig's event with the key's payload.
struct SkeletonEvent {
  const EventData* data = nullptr;
  const std::string& name() const;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

/// One animation on one track of an AnimationState. Held by shared pointer, so a caller may
/// keep it after it ended (it then plays nothing).
class TrackEntry {
 public:
  TrackEntry(const Animation* animation, int trackIndex, bool loop);

  const Animation& animation() const { return *animation_; }
  const std::string& animationName() const { return animation_->name(); }
  int trackIndex() const { return trackIndex_; }
  bool isEmptyAnimation() const { return animation_ == &Animation::Empty(); }

  bool loop = false;
  /// Seconds over which this entry fades in over the one it replaces (and, for an empty
  /// animation, over which the replaced one fades out).
  float mixDuration = 0;
  /// Multiplies the state's time scale for this entry.
  float timeScale = 1;
  /// How strongly the entry poses the skeleton over the tracks below it, 0..1.
  float alpha = 1;
  /// Queued entries: seconds after the previous entry's start (> 0) or relative to its end (<= 0).
  float delay = 0;

  /// Seconds since it started playing (negative while a delay is pending on an empty track).
  float trackTime() const { return static_cast<float>(trackMicros_) / 1e6f; }
  int64_t trackMicros() const { return trackMicros_; }
  /// The time within the animation (looped or held at the end).
  float animationTime() const;
  float mixTime() const { return static_cast<float>(mixMicros_) / 1e6f; }
  /// True once a non-looping entry played to its end.
  bool isComplete() const;
  /// True after its end signal.
  bool ended() const { return ended_; }

  Signal<TrackEntry&> start, interrupt, end, complete;
  Signal<TrackEntry&, const SkeletonEvent&> event;

 private:
  friend class AnimationState;
  const Animation* animation_;
  int trackIndex_;
  int64_t trackMicros_ = 0;
  int64_t mixMicros_ = 0;
  int64_t lastEventMicros_ = -1;  // events and completes are raised for times after this
  bool ended_ = false;
  bool relativeDelay_ = false;
  int64_t queuedEndMicros_ = 0;  // queued with delay <= 0: the previous entry's end it counts from
  std::shared_ptr<TrackEntry> mixingFrom;
  std::shared_ptr<TrackEntry> next;
  // Keyframe cursors per timeline (forward playback never searches) and the revision they follow.
  std::vector<uint32_t> cursors;
  uint64_t cursorRevision = ~uint64_t{0};
  // Per timeline of this entry while it fades out: whether the entry replacing it keys the
  // same property (then this one holds at full weight beneath it).
  std::vector<uint8_t> heldByNext;
  const Animation* heldFor = nullptr;
  uint64_t heldRevision = ~uint64_t{0};
};

}  // namespace Engine
