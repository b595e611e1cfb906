#pragma once
#include <cstdint>

namespace Engine {

class Component;
class Object;

/// A per-frame engine service (routines, tweens, input, layout, audio, network, prefs).
/// The runtime calls its systems in a fixed registration order at each phase of a frame.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  /// After the clock advanced, before Start calls.
  virtual void FrameStart() {}
  /// After Start calls, before Update (input dispatch).
  virtual void BeforeUpdate() {}
  /// After Update, before LateUpdate (routines, tweens).
  virtual void AfterUpdate() {}
  /// After LateUpdate (layout rebuild).
  virtual void Layout() {}
  /// End of frame (end-of-frame routines).
  virtual void EndOfFrame() {}
  /// After deferred destroys and scene loads (prefs commit).
  virtual void FrameEnd() {}
  /// A component stopped being active in the hierarchy or is being destroyed.
  virtual void ComponentDeactivated(Component&) {}
  virtual void ApplicationQuit() {}
  /// For the headless clock's jump: how many of the next frames (each advancing the clock by
  /// `scaledMicros` / `unscaledMicros`) would pass with this system doing nothing anyone sees;
  /// `limit` when it does not wake by itself. Unknown is 0: the frames are played.
  virtual int64_t IdleFrames(int64_t /*scaledMicros*/, int64_t /*unscaledMicros*/, int64_t /*limit*/) const {
    return 0;
  }
  /// The clock jumped over one such idle frame.
  virtual void FrameSkipped() {}
};

}  // namespace Engine
