/*
 * Takes coroutines from their first run to the destruction of their frames. A start wraps the
 * handle in a heap-held entry and resumes it at once; each co_await then notes in the promise what
 * is awaited, and the two frame passes resume the entries whose wait is over, in start order. A
 * routine that ends or is stopped is just flagged, and Sweep frees it once it is not running.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Engine {

void Routine::promise_type::unhandled_exception() {
  // Exceptions never cross a frame boundary: the routine just ends.
  try {
    // Rethrown so the handlers can see its type. After this function returns, the coroutine
    // reaches its final suspension, so Resume finds it done and wakes a waiting parent as after a
    // normal end.
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine ended by exception: {}", e.what());
  } catch (...) {
    Log::Error("routine ended by unknown exception");
  }
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  RoutineScheduler& s = *p.scheduler;
  p.wait = kind;
  // Ready compares against this frame, so Wait(0) made in frame 10 resumes in frame 11 at the
  // earliest.
  p.suspendFrame = s.Frame();
  p.predicate = {};
  switch (kind) {
    case Routine::WaitKind::Seconds:
      p.until = s.NowMicros() + static_cast<int64_t>(seconds * Time::MicrosPerSecond + 0.5);
      break;
    case Routine::WaitKind::Realtime:
      p.until = s.NowUnscaledMicros() + static_cast<int64_t>(seconds * Time::MicrosPerSecond + 0.5);
      break;
    case Routine::WaitKind::Frames:
      p.until = s.Frame() + frames;
      break;
    case Routine::WaitKind::Predicate:
      p.predicate = std::move(predicate);
      break;
    default:
      break;
  }
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& pp = parent.promise();
  RoutineScheduler& s = *pp.scheduler;
  // The child inherits the parent's owner, so deactivating the owner stops both.
  pp.wait = WaitKind::Child;
  // Zero matches no entry, since ids start at 1. A child that ends during its first run therefore
  // does not find this parent in Resume, which would otherwise resume a coroutine still in the
  // middle of suspending.
  pp.child = 0;
  RoutineHandle child = s.StartChild(std::move(routine), pp.id);
  if (!child || !s.IsRunning(child)) {
    pp.wait = WaitKind::None;
    return false;  // finished synchronously: carry on at once
  }
  pp.child = child.id;
  return true;
}

RoutineScheduler::RoutineScheduler(Runtime& runtime) : runtime_(runtime) {}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

int64_t RoutineScheduler::NowMicros() const { return runtime_.time().timeMicros(); }
int64_t RoutineScheduler::NowUnscaledMicros() const { return runtime_.time().unscaledMicros(); }
int64_t RoutineScheduler::Frame() const { return runtime_.time().frameCount(); }

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) const {
  for (auto& e : entries_)
    if (e->id == id) return e.get();
  return nullptr;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  return StartWith(std::move(routine), owner, owner != nullptr, 0);
}

RoutineHandle RoutineScheduler::StartChild(Routine routine, uint64_t parentId) {
  Entry* parent = FindEntry(parentId);
  if (!parent) return {};
  return StartWith(std::move(routine), parent->owner.Get(), parent->hasOwner, parentId);
}

RoutineHandle RoutineScheduler::StartWith(Routine routine, Component* owner, bool hasOwner, uint64_t parent) {
  // Ownership leaves the Routine here: from now on the handle must be destroyed or stored in an
  // entry.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (hasOwner && !owner) {
    h.destroy();
    return {};
  }
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->handle = h;
  entry->owner = owner;
  entry->ownerKey = owner;
  entry->hasOwner = hasOwner;
  entry->parent = parent;
  // Awaiters reach the scheduler through the promise, so this must be set before the first Resume.
  h.promise().scheduler = this;
  h.promise().id = entry->id;
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  // Copied before resuming, because the Sweep below frees the entry if the routine ends in its
  // first run.
  RoutineHandle handle{e.id};
  Resume(e);
  if (depth_ == 0) Sweep();
  return handle;
}

void RoutineScheduler::Resume(Entry& entry) {
  if (entry.stopped || !entry.handle || entry.handle.done()) return;
  uint64_t id = entry.id;
  // Keeps Sweep from destroying this frame if the routine stops itself while executing.
  entry.running = true;
  ++depth_;
  entry.handle.resume();
  --depth_;
  // The vector may have grown while the routine ran; entries are heap-held, so `entry` stays valid.
  entry.running = false;
  if (entry.stopped) return;
  if (entry.handle.done()) {
    entry.stopped = true;
    // A parent waiting on this child continues in the same pass.
    for (auto& p : entries_) {
      if (!p->stopped && p->handle && !p->handle.done() && p->handle.promise().wait == Routine::WaitKind::Child &&
          p->handle.promise().child == id) {
        // If the parent ends as well, its own Resume wakes the grandparent, so a finished chain
        // unwinds in one pass. The loop must be left afterwards, since the resumed code may start
        // routines and invalidate its iterators.
        p->handle.promise().wait = Routine::WaitKind::None;
        p->handle.promise().child = 0;
        Resume(*p);
        break;
      }
    }
  }
}

// Child and EndOfFrame waits answer false because they are resumed elsewhere, by Resume and by the
// end-of-frame pass.
bool RoutineScheduler::Ready(const Entry& e) const {
  const auto& p = e.handle.promise();
  int64_t frame = Frame();
  switch (p.wait) {
    case Routine::WaitKind::Seconds:
      return frame > p.suspendFrame && NowMicros() >= p.until;
    case Routine::WaitKind::Realtime:
      return frame > p.suspendFrame && NowUnscaledMicros() >= p.until;
    case Routine::WaitKind::Frames:
      return frame >= p.until;
    case Routine::WaitKind::Predicate:
      return frame > p.suspendFrame && (!p.predicate || p.predicate());
    default:
      return false;
  }
}

// Counts the coming frames in which no routine would resume, given the clock steps per frame, up
// to limit; a routine that could wake sooner lowers it.
int64_t RoutineScheduler::IdleFrames(int64_t scaledMicros, int64_t unscaledMicros, int64_t limit) const {
  // Frames before the first one in which `now + k * step` reaches `until`.
  auto before = [](int64_t now, int64_t until, int64_t step, int64_t most) {
    if (until <= now) return int64_t{0};
    if (step <= 0) return most;
    // With now 0, until 50,000 and step 16,000 this gives 4 - 1 = 3: three frames reach 48,000 and
    // the fourth wakes the routine.
    return std::min(most, (until - now + step - 1) / step - 1);
  };
  const int64_t frame = Frame();
  for (const auto& owned : entries_) {
    const Entry& e = *owned;
    if (e.stopped || !e.handle || e.handle.done()) continue;
    // AfterUpdate still has to stop this one, so no frame may be skipped.
    if (e.hasOwner && !e.owner) return 0;
    const auto& p = e.handle.promise();
    switch (p.wait) {
      case Routine::WaitKind::Seconds:
        limit = before(NowMicros(), p.until, scaledMicros, limit);
        break;
      case Routine::WaitKind::Realtime:
        limit = before(NowUnscaledMicros(), p.until, unscaledMicros, limit);
        break;
      case Routine::WaitKind::Frames:
        limit = std::min(limit, std::max<int64_t>(0, p.until - frame - 1));
        break;
      case Routine::WaitKind::Child:
        break;  // wakes when its child ends: the child's own wait counts
      default:
        return 0;  // a condition or the end of a frame: not a time the clock can jump to
    }
    if (limit <= 0) return 0;
  }
  return limit;
}

void RoutineScheduler::AfterUpdate() {
  // Routines started during the pass lie beyond n; they have already had their first run.
  size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.stopped || !e.handle || e.handle.done()) continue;
    if (e.hasOwner && !e.owner) {
      StopEntry(e);
      continue;
    }
    if (Ready(e)) Resume(e);
  }
  Sweep();
}

void RoutineScheduler::EndOfFrame() {
  size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.stopped || !e.handle || e.handle.done()) continue;
    if (e.handle.promise().wait == Routine::WaitKind::EndOfFrame) Resume(e);
  }
  Sweep();
}

void RoutineScheduler::StopEntry(Entry& e) {
  if (e.stopped) return;
  e.stopped = true;
  // A routine awaiting a child takes the child with it.
  if (e.handle && !e.handle.done() && e.handle.promise().wait == Routine::WaitKind::Child)
    if (Entry* c = FindEntry(e.handle.promise().child)) StopEntry(*c);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (Entry* e = FindEntry(handle.id)) StopEntry(*e);
  if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll(Component& owner) {
  for (auto& e : entries_)
    if (e->hasOwner && e->ownerKey == &owner) StopEntry(*e);
  if (depth_ == 0) Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  Entry* e = FindEntry(handle.id);
  return e && !e->stopped && e->handle && !e->handle.done();
}

size_t RoutineScheduler::count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](auto& e) { return !e->stopped && e->handle && !e->handle.done(); }));
}

void RoutineScheduler::Sweep() {
  // Frames are destroyed only here, never while the routine itself is executing.
  auto dead = [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running; };
  // Handles are taken out and entries erased before a frame is destroyed: destroying one runs the
  // destructors of its locals, which may call back into the scheduler and must find a consistent
  // list.
  std::vector<Routine::Handle> toDestroy;
  for (auto& e : entries_)
    if (dead(e) && e->handle) toDestroy.push_back(std::exchange(e->handle, {}));
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
  for (auto h : toDestroy) h.destroy();
}

}  // namespace Engine
