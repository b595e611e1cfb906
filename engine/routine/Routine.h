#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace Engine {

class RoutineScheduler;

/// Identifies a running routine; empty when a start was refused.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// A routine: a C++20 coroutine owned by a component and resumed by the runtime's scheduler.
/// Write routines as member functions returning Routine that take parameters BY VALUE
/// (references and lambda captures dangle after the first suspension), and suspend with
/// `co_await Wait(s)`, `WaitRealtime(s)`, `NextFrame()`, `EndOfFrame()`, `WaitUntil(pred)`
/// or `co_await OtherRoutine(...)` (runs it as a child and resumes when it ends).
class Routine {
 public:
  enum class WaitKind { None, Seconds, Realtime, Frames, EndOfFrame, Predicate, Child };

  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint64_t id = 0;
    WaitKind wait = WaitKind::None;
    int64_t until = 0;         // micros of scaled or unscaled time, or a frame number
    int64_t suspendFrame = 0;  // resumption never happens in the frame of suspension
    std::function<bool()> predicate;
    uint64_t child = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  /// Awaiting a routine runs it as a child of the awaiting one.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct Routine::ChildAwaiter {
  Routine routine;
  bool await_ready() const noexcept { return !routine; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

/// Suspension points. Each is resumed by the scheduler after Update of a later frame.
struct WaitAwaiter {
  WaitAwaiter(Routine::WaitKind k, double s = 0, int f = 0, std::function<bool()> p = {})
      : kind(k), seconds(s), frames(f), predicate(std::move(p)) {}
  Routine::WaitKind kind;
  double seconds = 0;
  int frames = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Waits scaled seconds: resumes in the first frame whose time reaches start + seconds.
inline WaitAwaiter Wait(double seconds) { return {Routine::WaitKind::Seconds, seconds}; }
/// Waits unscaled seconds.
inline WaitAwaiter WaitRealtime(double seconds) { return {Routine::WaitKind::Realtime, seconds}; }
/// Resumes in the next frame.
inline WaitAwaiter NextFrame() { return {Routine::WaitKind::Frames, 0, 1}; }
/// Resumes after `frames` frames.
inline WaitAwaiter WaitFrames(int frames) { return {Routine::WaitKind::Frames, 0, frames < 1 ? 1 : frames}; }
/// Resumes at the end of this frame, after layout.
inline WaitAwaiter EndOfFrame() { return {Routine::WaitKind::EndOfFrame}; }
/// Resumes in the first later frame where the predicate holds (checked after Update).
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {Routine::WaitKind::Predicate, 0, 0, std::move(predicate)};
}
inline WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  return WaitUntil([p = std::move(predicate)] { return !p(); });
}

}  // namespace Engine
