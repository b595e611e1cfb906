#pragma once
#include <cstdint>

namespace Engine {

/// The virtual clock. Only Runtime::Tick advances it; everything is kept in integer
/// microseconds so that N frames of a fixed step sum exactly.
class Time {
 public:
  static constexpr int64_t MicrosPerSecond = 1'000'000;
  /// One 60 Hz frame, rounded up so that 60 frames reach a whole second.
  static constexpr int64_t Frame60Micros = 16'667;

  float deltaTime() const { return static_cast<float>(deltaMicros_) / MicrosPerSecond; }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaMicros_) / MicrosPerSecond; }
  /// Scaled seconds since start.
  double time() const { return static_cast<double>(timeMicros_) / MicrosPerSecond; }
  double unscaledTime() const { return static_cast<double>(unscaledMicros_) / MicrosPerSecond; }
  /// Seconds since start by the real clock (equals unscaledTime on the virtual clock).
  double realtimeSinceStartup() const { return realtime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  int64_t frameCount() const { return frameCount_; }

  int64_t timeMicros() const { return timeMicros_; }
  int64_t unscaledMicros() const { return unscaledMicros_; }
  int64_t deltaMicros() const { return deltaMicros_; }
  int64_t unscaledDeltaMicros() const { return unscaledDeltaMicros_; }

  /// Advances one frame. Called by Runtime only.
  void Advance(int64_t unscaledDeltaMicros, double realtime) {
    unscaledDeltaMicros_ = unscaledDeltaMicros;
    deltaMicros_ = static_cast<int64_t>(static_cast<double>(unscaledDeltaMicros) * timeScale_ + 0.5);
    unscaledMicros_ += unscaledDeltaMicros_;
    timeMicros_ += deltaMicros_;
    realtime_ = realtime;
    ++frameCount_;
  }

 private:
  int64_t deltaMicros_ = 0, unscaledDeltaMicros_ = 0, timeMicros_ = 0, unscaledMicros_ = 0;
  double realtime_ = 0;
  float timeScale_ = 1;
  int64_t frameCount_ = 0;
};

}  // namespace Engine
