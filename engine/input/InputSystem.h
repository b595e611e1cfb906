#pragma once
// The UI/input helper completes this file; the injection and polling API below is fixed.
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"

namespace Engine {

class Runtime;

/// A raw pointer sample in screen space (canvas reference units, top-left origin, y down).
struct PointerSample {
  enum class Type { Down, Move, Up };
  Type type = Type::Move;
  Vec2 position;
  int pointerId = 0;
};

enum class Key { Back };

/// Routes queued pointer samples to widgets by hit-testing (in BeforeUpdate, in queue
/// order) and keeps polled pointer and key state for components that read it every frame.
class InputSystem : public FrameSystem {
 public:
  explicit InputSystem(Runtime& runtime) : runtime_(runtime) {}

  /// Queued samples are applied at the next frame's input phase.
  void QueuePointer(PointerSample sample) { queue_.push_back(sample); }
  void QueueKey(Key key, bool down) { keyQueue_.push_back({key, down}); }

  /// Polled state of the primary pointer for the current frame.
  bool GetPointerDown() const { return pointerDown_; }
  bool GetPointer() const { return pointerHeld_; }
  bool GetPointerUp() const { return pointerUp_; }
  Vec2 pointerPosition() const { return pointerPosition_; }
  bool GetKeyDown(Key) const { return backDown_; }
  bool GetKey(Key) const { return backHeld_; }
  bool GetKeyUp(Key) const { return backUp_; }

 private:
  struct KeySample {
    Key key;
    bool down;
  };
  Runtime& runtime_;
  std::vector<PointerSample> queue_;
  std::vector<KeySample> keyQueue_;
  bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
  Vec2 pointerPosition_;
  bool backDown_ = false, backHeld_ = false, backUp_ = false;
};

}  // namespace Engine
