/*
 * Plays keyed animations on numbered tracks and poses a skeleton from them. Setting or queueing an
 * animation only links entries: `next` holds the queue, `mixingFrom` the entries fading out
 * underneath. Signals wait in `pending_`. `updateMicros` moves the tracks' clocks, crossfades and
 * queues in whole microseconds, then drains the signals once the tracks have stepped. `apply`
 * moves no clock: it rebuilds the pose from the setup pose, blending each track's chain from
 * oldest to newest. Ended entries pass through `resetQueue_`, so the next `apply` can undo their
 * attachment changes.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "engine/core/Log.h"

namespace Engine {

const std::string& SkeletonEvent::name() const {
  // Static, so a reference can be returned when the event has no data.
  static const std::string none;
  return data ? data->name : none;
}

TrackEntry::TrackEntry(const Animation* animation, int trackIndex, bool loopFlag)
    : loop(loopFlag), animation_(animation), trackIndex_(trackIndex) {}

// Negative track time is a delay still running and reads as 0. With a 2 s animation at 5 s, a loop
// gives 1 s and a single play holds at 2 s. A zero duration returns early, before the modulo.
float TrackEntry::animationTime() const {
  int64_t d = animation_->durationMicros();
  int64_t t = std::max<int64_t>(trackMicros_, 0);
  if (d <= 0) return 0;
  if (loop) return static_cast<float>(t % d) / 1e6f;
  return static_cast<float>(std::min(t, d)) / 1e6f;
}

bool TrackEntry::isComplete() const { return !loop && trackMicros_ >= animation_->durationMicros(); }

float Curve::Apply(float t) const {
  if (type == Type::Linear) return t;
  // Zero progress holds the earlier key's value until the next key is reached.
  if (type == Type::Stepped) return 0;
  // x(s) is monotonic for 0 <= cx <= 1: find s with x(s) = t by bisection, then y(s).
  float lo = 0, hi = 1, s = t;
  // Eighteen halvings narrow `s` to about 0.000004, with no special case for flat curves.
  for (int i = 0; i < 18; ++i) {
    s = (lo + hi) / 2;
    float u = 1 - s;
    // A cubic Bezier from (0,0) to (1,1): the start point's term is zero and the end point's is
    // just s cubed.
    float x = 3 * u * u * s * cx1 + 3 * u * s * s * cx2 + s * s * s;
    if (x < t) lo = s;
    else hi = s;
  }
  s = (lo + hi) / 2;
  float u = 1 - s;
  return 3 * u * u * s * cy1 + 3 * u * s * s * cy2 + s * s * s;
}

namespace {

int64_t ToMicros(double seconds) {
  // The bounds keep `llround` within int64 and within the whole numbers a double holds exactly.
  // The negated test catches NaN, which fails every comparison.
  double m = seconds * 1e6;
  if (!(m > -9e15)) return -9'000'000'000'000'000;  // NaN and huge negatives
  if (m > 9e15) return 9'000'000'000'000'000;
  return std::llround(m);
}

// Index of the last key at or before `t` (t >= times[0]), starting from the cursor.
uint32_t FindKey(const std::vector<float>& times, float t, uint32_t& cursor) {
  // `times` must not be empty, or `n - 1` wraps around.
  uint32_t n = static_cast<uint32_t>(times.size());
  uint32_t c = std::min(cursor, n - 1);
  if (times[c] <= t) {
    // Playback usually moves on by a key or so, so this walks up to seven keys from the cursor and
    // leaves longer jumps to the binary search.
    int steps = 0;
    while (c + 1 < n && times[c + 1] <= t && ++steps < 8) ++c;
    if (c + 1 < n && times[c + 1] <= t)
      c = static_cast<uint32_t>(std::upper_bound(times.begin() + c, times.end(), t) - times.begin() - 1);
  } else {
    // Time went back, as when a loop wraps. Key `c` lies after `t`, so only the keys before it are
    // searched; `t >= times[0]` keeps the result from falling below 0.
    c = static_cast<uint32_t>(std::upper_bound(times.begin(), times.begin() + c, t) - times.begin() - 1);
  }
  cursor = c;
  return c;
}

// The key before `t` and the eased fraction towards the next (0 at or after the last key).
struct Sample {
  uint32_t key;
  float fraction;
  bool hasNext;
};

Sample SampleAt(const Timeline& tl, float t, uint32_t& cursor) {
  uint32_t k = FindKey(tl.times, t, cursor);
  if (k + 1 >= tl.times.size()) return {k, 0, false};
  float t0 = tl.times[k], t1 = tl.times[k + 1];
  // With keys at 1 s and 3 s, t = 1.5 gives 0.25 before easing. The test avoids dividing by zero
  // for keys at the same time.
  float f = t1 > t0 ? Clamp01((t - t0) / (t1 - t0)) : 1;
  return {k, tl.curves[k].Apply(f), true};
}

// Values lie flat, `stride` numbers per key: component 1 of key 3 with stride 2 is at index 7.
float Value(const Timeline& tl, const Sample& s, size_t stride, size_t i) {
  float a = tl.values[s.key * stride + i];
  if (!s.hasNext) return a;
  float b = tl.values[(s.key + 1) * stride + i];
  return a + (b - a) * s.fraction;
}

// Brings an angle into -180..180 so that blends turn the short way: a difference of 340 becomes
// -20.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// How far `e` has faded in over its `mixingFrom`: 0 at the start, 1 when done. No duration means
// an instant switch.
float MixFactor(const TrackEntry& e) {
  if (e.mixDuration <= 0) return 1;
  return Clamp01(e.mixTime() / e.mixDuration);
}

uint64_t PropertyKey(const Timeline& t) {
  // Two attachments in one slot deform independently, so deforms are told apart by attachment
  // rather than by slot. The kind goes into the low bits, which keeps bone 3 and slot 3 apart.
  uint64_t index = t.kind == TimelineKind::Deform ? reinterpret_cast<uintptr_t>(t.attachment.get())
                   : t.boneIndex >= 0             ? static_cast<uint64_t>(t.boneIndex)
                                                  : static_cast<uint64_t>(t.slotIndex);
  return (index << 4) ^ static_cast<uint64_t>(t.kind);
}

// Cursors are indexed by timeline, so a replaced timeline list needs a fresh set. Starting again
// from 0 costs only a search.
void EnsureCursors(TrackEntry& e, std::vector<uint32_t>& cursors, uint64_t& revision) {
  const Animation& a = e.animation();
  if (revision != a.revision() || cursors.size() != a.timelines().size()) {
    cursors.assign(a.timelines().size(), 0);
    revision = a.revision();
  }
}

}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  // Only a starting size; `SetCurrent` grows the list up to `MaxTracks`.
  tracks_.resize(4);
}

bool AnimationState::ValidTrack(int track) const { return track >= 0 && track < MaxTracks; }

std::shared_ptr<TrackEntry> AnimationState::MakeEntry(int track, const Animation& animation, bool loop) {
  auto e = std::make_shared<TrackEntry>(&animation, track, loop);
  // Read when the entry starts or mixes, not here, so a caller may still change it on the returned
  // entry.
  e->mixDuration = defaultMix;
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::setAnimation(int track, std::string_view name, bool loop) {
  const Animation* a = data_->findAnimation(name);
  if (!a) {
    Log::Warn("skeleton {}: no animation \"{}\"; track {} unchanged", data_->name(), name, track);
    return nullptr;
  }
  return setAnimation(track, *a, loop);
}

std::shared_ptr<TrackEntry> AnimationState::setAnimation(int track, const Animation& animation, bool loop) {
  if (!ValidTrack(track)) {
    Log::Warn("skeleton {}: no track {} (0 to {})", data_->name(), track, MaxTracks - 1);
    return nullptr;
  }
  auto e = MakeEntry(track, animation, loop);
  // Signals are only queued here, so the caller can connect to the returned entry before the next
  // update raises its start.
  SetCurrent(track, e, true);
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
  const Animation* a = data_->findAnimation(name);
  if (!a) {
    Log::Warn("skeleton {}: no animation \"{}\"; track {} unchanged", data_->name(), name, track);
    return nullptr;
  }
  return addAnimation(track, *a, loop, delay);
}

// A positive delay counts from the start of the entry ahead. Zero or less counts from that entry's
// end, less the new entry's mixDuration, so the crossfade finishes as the old one ends.
std::shared_ptr<TrackEntry> AnimationState::addAnimation(int track, const Animation& animation, bool loop,
                                                         float delay) {
  if (!ValidTrack(track)) {
    Log::Warn("skeleton {}: no track {} (0 to {})", data_->name(), track, MaxTracks - 1);
    return nullptr;
  }
  if (!std::isfinite(delay)) delay = 0;
  delay = std::clamp(delay, -3600.f, 3600.f);
  auto e = MakeEntry(track, animation, loop);
  e->delay = delay;
  std::shared_ptr<TrackEntry> last = getCurrent(track);
  if (!last) {
    SetCurrent(track, e, false);
    // The delay is a negative clock counting up to 0; until then `apply` skips the entry. The
    // event mark sits one microsecond earlier so that, with no delay, a key at time 0 is still
    // raised.
    e->trackMicros_ = -ToMicros(std::max(delay, 0.f));
    e->lastEventMicros_ = e->trackMicros_ - 1;
    return e;
  }
  bool lastIsCurrent = true;
  while (last->next) {
    last = last->next;
    lastIsCurrent = false;
  }
  last->next = e;
  if (delay <= 0) {
    e->relativeDelay_ = true;
    int64_t d = last->animation().durationMicros();
    int64_t lastEnd = d;
    // A loop already playing ends at its next boundary: 1 s long and now at 2.5 s, it ends at 3 s.
    // An entry still waiting in the queue counts as ending after one pass.
    if (lastIsCurrent && last->loop && d > 0 && last->trackMicros_ > 0) lastEnd = (last->trackMicros_ / d + 1) * d;
    e->queuedEndMicros_ = lastEnd;
  }
  return e;
}

// The empty entry keys nothing, so what fades out beneath it sinks towards the setup pose or the
// lower tracks. `UpdateTrack` empties the track when the fade is over.
std::shared_ptr<TrackEntry> AnimationState::setEmptyAnimation(int track, float mixDuration) {
  auto e = setAnimation(track, Animation::Empty(), false);
  if (e) e->mixDuration = std::isfinite(mixDuration) ? std::clamp(mixDuration, 0.f, 3600.f) : 0;
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::addEmptyAnimation(int track, float mixDuration, float delay) {
  auto e = addAnimation(track, Animation::Empty(), false, delay);
  // Setting this after queueing is early enough, since `UpdateTrack` works out the start time from
  // it on each step.
  if (e) e->mixDuration = std::isfinite(mixDuration) ? std::clamp(mixDuration, 0.f, 3600.f) : 0;
  return e;
}

std::shared_ptr<TrackEntry> AnimationState::getCurrent(int track) const {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
  return tracks_[track];
}

void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry, bool interrupted) {
  if (track >= static_cast<int>(tracks_.size())) tracks_.resize(track + 1);
  std::shared_ptr<TrackEntry> current = std::move(tracks_[track]);
  if (current) {
    // What was queued behind the replaced entry never plays.
    current->next = nullptr;
    if (interrupted) pending_.push_back({EventType::Interrupt, current, {}});
    // Still waiting out its delay, the entry was never posed, so there is nothing to fade from.
    if (current->trackMicros_ < 0) {
      EndEntry(current);
    } else {
      // Keep at most a few entries fading out under one another.
      int depth = 0;
      for (TrackEntry* e = current.get(); e->mixingFrom; e = e->mixingFrom.get()) {
        // Keeps the current entry and two beneath it; with the new one on top the chain is four
        // long. The cut entry ends along with all below it.
        if (++depth >= 3) {
          EndEntry(e->mixingFrom);
          e->mixingFrom = nullptr;
          break;
        }
      }
      entry->mixingFrom = current;
    }
  }
  tracks_[track] = entry;
  pending_.push_back({EventType::Start, entry, {}});
}

// The flag makes this safe to repeat: End is raised once per entry. Recursing first raises End for
// the oldest entry before those above it.
void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& entry) {
  if (!entry || entry->ended_) return;
  entry->ended_ = true;
  if (entry->mixingFrom) {
    EndEntry(entry->mixingFrom);
    entry->mixingFrom = nullptr;
  }
  pending_.push_back({EventType::End, entry, {}});
  resetQueue_.push_back(entry);
}

void AnimationState::clearTrack(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return;
  std::shared_ptr<TrackEntry> current = std::move(tracks_[track]);
  // Queued entries are dropped without signals, as they never started. The End signal waits for
  // the next update.
  current->next = nullptr;
  EndEntry(current);
}

void AnimationState::clearQueue(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return;
  tracks_[track]->next = nullptr;
}

void AnimationState::clearTracks() {
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) clearTrack(i);
}

void AnimationState::update(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) {
    // A paused or invalid step still delivers waiting signals, such as the start of an animation
    // just set.
    Drain();
    return;
  }
  updateMicros(ToMicros(std::min(seconds, 3600.f)));
}

void AnimationState::updateMicros(int64_t micros) {
  micros = std::clamp<int64_t>(micros, 0, 3'600'000'000);
  for (int i = 0; i < static_cast<int>(tracks_.size()); ++i)
    if (tracks_[i]) UpdateTrack(i, micros);
  Drain();
}

// Order matters: the current entry's events are queued before a switch to the next one, so
// listeners hear its last keys before its interrupt.
void AnimationState::UpdateTrack(int track, int64_t micros) {
  std::shared_ptr<TrackEntry> current = tracks_[track];
  double scale = static_cast<double>(timeScale) * current->timeScale;
  if (!std::isfinite(scale) || scale < 0) scale = 0;
  // Microseconds go to seconds and back: a 16,000 step at scale 0.5 adds 8,000. A negative or
  // non-finite scale freezes the entry.
  int64_t delta = ToMicros(static_cast<double>(micros) * scale / 1e6);
  current->trackMicros_ += delta;
  QueueTimedEvents(current, current->lastEventMicros_, current->trackMicros_);
  current->lastEventMicros_ = std::max(current->lastEventMicros_, current->trackMicros_);
  if (current->mixingFrom) UpdateMixingFrom(*current, micros);

  if (std::shared_ptr<TrackEntry> next = current->next) {
    // With a queued end at 3 s, delay 0 and a mix of 0.2 s, the next entry starts at 2.8 s.
    int64_t startAt = next->relativeDelay_
                          ? next->queuedEndMicros_ + ToMicros(next->delay) - ToMicros(std::max(next->mixDuration, 0.f))
                          : ToMicros(next->delay);
    startAt = std::max<int64_t>(startAt, 0);
    if (current->trackMicros_ >= startAt) {
      // Time past the start point goes to the new entry, so switches do not drift with frame
      // length: 2.81 s against 2.8 s starts it at 0.01 s.
      int64_t leftover = current->trackMicros_ - startAt;
      current->next = nullptr;
      SetCurrent(track, next, true);
      next->trackMicros_ = leftover;
      // `SetCurrent` has queued the start already, so it comes before these events. From -1, a key
      // at time 0 counts.
      QueueTimedEvents(next, -1, leftover);
      next->lastEventMicros_ = leftover;
      return;
    }
  }
  // A track faded out to empty with nothing queued is empty again.
  if (current->isEmptyAnimation() && !current->mixingFrom && !current->next && current->trackMicros_ >= 0) {
    tracks_[track] = nullptr;
    EndEntry(current);
  }
}

// Steps the whole fading chain, oldest first. Fading entries keep moving at their own speed but
// raise no events or completes.
void AnimationState::UpdateMixingFrom(TrackEntry& to, int64_t micros) {
  std::shared_ptr<TrackEntry> from = to.mixingFrom;
  if (from->mixingFrom) UpdateMixingFrom(*from, micros);
  double scale = static_cast<double>(timeScale) * from->timeScale;
  if (!std::isfinite(scale) || scale < 0) scale = 0;
  from->trackMicros_ += ToMicros(static_cast<double>(micros) * scale / 1e6);
  double toScale = static_cast<double>(timeScale) * to.timeScale;
  if (!std::isfinite(toScale) || toScale < 0) toScale = 0;
  // The fade runs on the incoming entry's clock: at timeScale 2, a 0.2 s mix is over after 0.1 s.
  to.mixMicros_ += ToMicros(static_cast<double>(micros) * toScale / 1e6);
  if (to.mixDuration <= 0 || to.mixMicros_ >= ToMicros(to.mixDuration)) {
    to.mixingFrom = nullptr;
    EndEntry(from);
  }
}

// Covers times after `before` up to and including `after`, so steps that meet neither miss a key
// nor raise it twice.
void AnimationState::QueueTimedEvents(const std::shared_ptr<TrackEntry>& entry, int64_t before, int64_t after) {
  if (after <= before || entry->isEmptyAnimation()) return;
  const Animation& a = entry->animation();
  const Timeline* events = nullptr;
  for (const Timeline& t : a.timelines())
    if (t.kind == TimelineKind::Event) events = &t;
  auto fire = [&](int64_t lo, int64_t hi) {
    if (!events) return;
    for (const EventKey& k : events->events) {
      if (k.timeMicros <= lo) continue;
      // Stopping here relies on the event keys being sorted by time.
      if (k.timeMicros > hi) break;
      SkeletonEvent ev;
      ev.data = &data_->events()[k.eventIndex];
      ev.time = k.time;
      ev.intValue = k.intValue;
      ev.floatValue = k.floatValue;
      ev.stringValue = k.stringValue;
      pending_.push_back({EventType::Event, entry, std::move(ev)});
    }
  };
  int64_t d = a.durationMicros();
  if (!entry->loop || d <= 0) {
    fire(before, after);
    if (before < d && d <= after) pending_.push_back({EventType::Complete, entry, {}});
    return;
  }
  int64_t k = before < 0 ? 0 : before / d;
  // A very short loop in a long step: raise the completes of a bounded number of loops.
  constexpr int64_t MaxLoops = 256;
  // A 1 ms loop stepped by 1 s spans 1000 loops: `k` jumps to 744 and 256 completes are raised.
  // Events in the skipped loops are dropped too.
  if ((after - std::max<int64_t>(before, 0)) / d > MaxLoops) k = std::max<int64_t>(k, after / d - MaxLoops);
  while (true) {
    int64_t base = k * d;
    // Times are relative to this loop's start. For a 1 s loop going from 0.9 to 1.1 s, the first
    // pass covers 0.9 to 1 s and raises a complete; the second starts at -1 to include a key at 0.
    int64_t lo = std::max<int64_t>(before - base, -1);
    int64_t hi = std::min(after - base, d);
    fire(lo, hi);
    if (after - base < d) break;
    if (lo < d) pending_.push_back({EventType::Complete, entry, {}});
    ++k;
  }
}

void AnimationState::Drain() {
  // A listener may call `update` itself. The nested call returns here and the outer loop raises
  // what it queued, keeping the order.
  if (draining_) return;
  draining_ = true;
  while (!pending_.empty()) {
    // Taken out before the listeners run, since they may add to the queue. The copy also keeps the
    // entry alive while its signals run.
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    TrackEntry& e = *p.entry;
    switch (p.type) {
      case EventType::Start:
        e.start(e);
        start(e);
        break;
      case EventType::Interrupt:
        e.interrupt(e);
        interrupt(e);
        break;
      case EventType::End:
        e.end(e);
        end(e);
        break;
      case EventType::Complete:
        e.complete(e);
        complete(e);
        break;
      case EventType::Event:
        e.event(e, p.payload);
        event(e, p.payload);
        break;
    }
  }
  draining_ = false;
}

// Puts the setup attachment back on the slots this entry keyed. `apply` does this before posing,
// so entries still playing can set them again.
void AnimationState::ResetAttachments(const TrackEntry& entry, Skeleton& skeleton) {
  for (const Timeline& t : entry.animation().timelines()) {
    if (t.kind != TimelineKind::Attachment || t.slotIndex < 0 ||
        t.slotIndex >= static_cast<int>(skeleton.slots().size()))
      continue;
    Slot& slot = skeleton.slots()[t.slotIndex];
    slot.attachment = skeleton.getAttachment(t.slotIndex, slot.data->attachmentName);
  }
}

void AnimationState::apply(Skeleton& skeleton) {
  // Timelines address bones and slots by index, which only fits a skeleton built from the same
  // data object.
  if (skeleton.dataPtr() != data_) {
    Log::Error("skeleton {}: an animation state of {} cannot pose it", skeleton.data().name(), data_->name());
    return;
  }
  // Blending accumulates on the bones, colours and deforms, so they start afresh on each call.
  // Attachments persist between calls, which is why ended entries need the reset below.
  skeleton.setBonesToSetupPose();
  for (Slot& s : skeleton.slots()) {
    s.color = s.data->color;
    s.deform.clear();
  }
  for (const auto& e : resetQueue_) ResetAttachments(*e, skeleton);
  resetQueue_.clear();
  for (const auto& current : tracks_) {
    if (!current || current->trackMicros_ < 0) continue;
    // The chain of entries fading out, oldest first, each beneath the one replacing it.
    // (SetCurrent keeps it at most four long.)
    std::array<TrackEntry*, 8> chain{};
    size_t length = 0;
    for (TrackEntry* e = current.get(); e && length < chain.size(); e = e->mixingFrom.get()) chain[length++] = e;
    for (size_t i = length; i-- > 0;) {
      TrackEntry* e = chain[i];
      // Only an entry with something beneath it is still fading in. At 0.05 s of a 0.2 s mix it
      // weighs 0.25, and the one beneath fades out at 0.75.
      float weight = e->alpha * (e->mixingFrom ? MixFactor(*e) : 1.f);
      const TrackEntry* replacing = i > 0 ? chain[i - 1] : nullptr;
      ApplyEntry(*e, skeleton, weight, replacing, replacing ? 1 - MixFactor(*replacing) : 1);
    }
  }
}

void AnimationState::ApplyEntry(TrackEntry& entry, Skeleton& skeleton, float alpha, const TrackEntry* heldBy,
                                float fadeOut) {
  const Animation& a = entry.animation();
  const auto& timelines = a.timelines();
  if (timelines.empty()) return;
  EnsureCursors(entry, entry.cursors, entry.cursorRevision);
  if (heldBy) {
    // Which of this entry's timelines the replacing entry keys too: those stay at full weight
    // beneath it (it blends over them); the rest fade out with the mix.
    uint64_t revision = a.revision() * 1'000'003u + heldBy->animation().revision();
    // Comparing property sets is costly per frame, so the result is kept until the replacing
    // animation changes or either one gets new timelines.
    if (entry.heldFor != &heldBy->animation() || entry.heldRevision != revision ||
        entry.heldByNext.size() != timelines.size()) {
      std::unordered_set<uint64_t> keyed;
      for (const Timeline& t : heldBy->animation().timelines()) keyed.insert(PropertyKey(t));
      entry.heldByNext.resize(timelines.size());
      for (size_t i = 0; i < timelines.size(); ++i) entry.heldByNext[i] = keyed.count(PropertyKey(timelines[i])) != 0;
      entry.heldFor = &heldBy->animation();
      entry.heldRevision = revision;
    }
  }
  float time = entry.animationTime();
  auto& bones = skeleton.bones();
  auto& slots = skeleton.slots();
  for (size_t i = 0; i < timelines.size(); ++i) {
    const Timeline& tl = timelines[i];
    // A timeline has no say before its first key. This also meets what `FindKey` requires: at
    // least one key, and none of the time before it.
    if (tl.times.empty() || time < tl.times.front()) continue;
    // Say both entries key a bone to 40 degrees and the mix is halfway. Held at full weight, the
    // bone stays at 40; fading both would dip it to 30.
    float w = alpha * (heldBy && !entry.heldByNext[i] ? fadeOut : 1.f);
    switch (tl.kind) {
      case TimelineKind::Rotate: {
        if (tl.boneIndex < 0 || tl.boneIndex >= static_cast<int>(bones.size()) || w <= 0) break;
        Sample s = SampleAt(tl, time, entry.cursors[i]);
        Bone& b = bones[tl.boneIndex];
        // Rotation keys are offsets from the setup angle. From 170 towards -170 at weight 0.5, the
        // bone turns the short way to 180.
        float target = b.data->rotation + Value(tl, s, 1, 0);
        b.rotation += WrapDegrees(target - b.rotation) * w;
        break;
      }
      case TimelineKind::Translate: {
        if (tl.boneIndex < 0 || tl.boneIndex >= static_cast<int>(bones.size()) || w <= 0) break;
        Sample s = SampleAt(tl, time, entry.cursors[i]);
        Bone& b = bones[tl.boneIndex];
        b.x += (b.data->x + Value(tl, s, 2, 0) - b.x) * w;
        b.y += (b.data->y + Value(tl, s, 2, 1) - b.y) * w;
        break;
      }
      case TimelineKind::Scale: {
        if (tl.boneIndex < 0 || tl.boneIndex >= static_cast<int>(bones.size()) || w <= 0) break;
        Sample s = SampleAt(tl, time, entry.cursors[i]);
        Bone& b = bones[tl.boneIndex];
        // Scale keys multiply the setup scale: setup 2 with key 1.5 aims for 3.
        b.scaleX += (b.data->scaleX * Value(tl, s, 2, 0) - b.scaleX) * w;
        b.scaleY += (b.data->scaleY * Value(tl, s, 2, 1) - b.scaleY) * w;
        break;
      }
      case TimelineKind::Color: {
        if (tl.slotIndex < 0 || tl.slotIndex >= static_cast<int>(slots.size()) || w <= 0) break;
        Sample s = SampleAt(tl, time, entry.cursors[i]);
        Color& c = slots[tl.slotIndex].color;
        // Colour keys are absolute, unlike bone keys, and replace the setup colour.
        Color target{Value(tl, s, 4, 0), Value(tl, s, 4, 1), Value(tl, s, 4, 2), Value(tl, s, 4, 3)};
        c = Color::Lerp(c, target, std::min(w, 1.f));
        break;
      }
      case TimelineKind::Attachment: {
        // Attachments cannot blend: an entry shows its keys while it weighs at least half.
        if (tl.slotIndex < 0 || tl.slotIndex >= static_cast<int>(slots.size()) || entry.alpha < 0.5f) break;
        // Only the key counts, not the fraction. The mix weight is ignored too, so during a
        // crossfade the newer entry's key wins at once, being applied last.
        Sample s = SampleAt(tl, time, entry.cursors[i]);
        Slot& slot = slots[tl.slotIndex];
        const auto& name = tl.attachmentNames[s.key];
        // A key without a name empties the slot.
        if (!name) {
          slot.attachment = nullptr;
        } else if (!slot.attachment || slot.attachment->name != *name) {
          slot.attachment = skeleton.getAttachment(tl.slotIndex, *name);
        }
        break;
      }
      case TimelineKind::Deform: {
        if (tl.slotIndex < 0 || tl.slotIndex >= static_cast<int>(slots.size()) || w <= 0) break;
        Slot& slot = slots[tl.slotIndex];
        // Offsets fit only the mesh they were made for, so the slot must be showing that very
        // object at this point.
        if (slot.attachment != tl.attachment) break;
        size_t floats = tl.attachment->vertices.size();
        if (slot.deform.size() != floats) slot.deform.assign(floats, 0);
        Sample s = SampleAt(tl, time, entry.cursors[i]);
        // Keys are sparse (offset, numbers...); blend towards their weighted sum.
        auto addKey = [&](const std::vector<float>& key, float weight) {
          if (key.empty()) return;
          // The first number is where the run starts: {4, 1, 2} adds 1 and 2 to floats 4 and 5,
          // the third vertex's x and y.
          size_t offset = static_cast<size_t>(key[0]);
          for (size_t j = 1; j < key.size() && offset + j - 1 < floats; ++j) slot.deform[offset + j - 1] += key[j] * weight;
        };
        // deform = deform + (target - deform) * w, with target = (1 - f) * a + f * b.
        for (float& v : slot.deform) v *= 1 - std::min(w, 1.f);
        float f = s.hasNext ? s.fraction : 0;
        // At w = 0.5 and f = 0.25, the old deform keeps 0.5, this key adds 0.375 and the next
        // 0.125, which sums to 1.
        addKey(tl.deforms[s.key], (1 - f) * std::min(w, 1.f));
        if (s.hasNext) addKey(tl.deforms[s.key + 1], f * std::min(w, 1.f));
        break;
      }
      // Nothing to pose; `QueueTimedEvents` raises these during the update.
      case TimelineKind::Event: break;
    }
  }
}

}  // namespace Engine
