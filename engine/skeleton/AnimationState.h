#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/TrackEntry.h"

namespace Engine {

/// Plays animations on numbered tracks (0..MaxTracks-1): set (replacing what plays, cross-
/// fading over the new entry's mixDuration), queue, fade to empty. Higher tracks pose over lower
/// ones with their entry's alpha. `update` advances time and raises the signals (start,
/// interrupt, end, complete once per loop, events as playback passes them), in order, after the
/// time step, so a listener may set, queue, subscribe or unsubscribe freely; `apply` poses a
/// skeleton from its setup pose.
class AnimationState {
 public:
  static constexpr int MaxTracks = 32;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }

  /// Replaces what the track plays. Unknown name or track: logged, nothing changes, null.
  std::shared_ptr<TrackEntry> setAnimation(int track, std::string_view name, bool loop);
  std::shared_ptr<TrackEntry> setAnimation(int track, const Animation& animation, bool loop);
  /// Queues after what the track plays (or plays at once, after `delay`, on an empty track).
  std::shared_ptr<TrackEntry> addAnimation(int track, std::string_view name, bool loop, float delay);
  std::shared_ptr<TrackEntry> addAnimation(int track, const Animation& animation, bool loop, float delay);
  /// Fades what the track plays out to the setup pose over `mixDuration` seconds.
  std::shared_ptr<TrackEntry> setEmptyAnimation(int track, float mixDuration);
  std::shared_ptr<TrackEntry> addEmptyAnimation(int track, float mixDuration, float delay);
  /// Ends everything on the track at once.
  void clearTrack(int track);
  /// Drops what is queued after the track's current entry (which plays on).
  void clearQueue(int track);
  void clearTracks();
  /// What the track plays now (null: nothing).
  std::shared_ptr<TrackEntry> getCurrent(int track) const;
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  void update(float seconds);
  /// The step in whole microseconds of the engine clock.
  void updateMicros(int64_t micros);
  /// Poses the skeleton: bones from the setup pose, slot colours from the setup colours, then
  /// every track in order. Attachment keys set slots; deform keys fill slot deforms.
  void apply(Skeleton& skeleton);

  /// Multiplies every entry's time scale.
  float timeScale = 1;
  /// The mixDuration given to an entry that replaces or follows another.
  float defaultMix = 0.2f;

  Signal<TrackEntry&> start, interrupt, end, complete;
  Signal<TrackEntry&, const SkeletonEvent&> event;

 private:
  enum class EventType { Start, Interrupt, End, Complete, Event };
  struct Pending {
    EventType type;
    std::shared_ptr<TrackEntry> entry;
    SkeletonEvent payload;
  };
  std::shared_ptr<TrackEntry> MakeEntry(int track, const Animation& animation, bool loop);
  bool ValidTrack(int track) const;
  void SetCurrent(int track, std::shared_ptr<TrackEntry> entry, bool interrupted);
  void EndEntry(const std::shared_ptr<TrackEntry>& entry);
  void UpdateTrack(int track, int64_t micros);
  void UpdateMixingFrom(TrackEntry& to, int64_t micros);
  void QueueTimedEvents(const std::shared_ptr<TrackEntry>& entry, int64_t before, int64_t after);
  void ApplyEntry(TrackEntry& entry, Skeleton& skeleton, float alpha, const TrackEntry* heldBy, float heldAlpha);
  void ResetAttachments(const TrackEntry& entry, Skeleton& skeleton);
  void Drain();

  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::deque<Pending> pending_;
  std::vector<std::shared_ptr<TrackEntry>> resetQueue_;
  bool draining_ = false;
};

}  // namespace Engine
