#pragma once
// The UI/input helper completes this file; the injection and polling API below is fixed.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvents.h"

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
///
/// Routing: a Down hit-tests the topmost raycast-target graphic and sends OnPointerDown to
/// the nearest down handler above it (the press object; else the nearest click handler).
/// Moving past the dead zone cancels the click and begins a drag on the nearest drag
/// handler (a press object that is not the drag object then gets OnPointerUp at once).
/// An Up sends OnPointerUp, then OnPointerClick when the click was not cancelled and the
/// click handler under the release point is the press object, then OnEndDrag.
class InputSystem : public FrameSystem {
 public:
  /// Screen units the pointer may stray from its press point and still click.
  static constexpr float DragDeadZone = 10;

  explicit InputSystem(Runtime& runtime) : runtime_(runtime) {}

  /// Queued samples are applied at the next frame's input phase.
  void QueuePointer(PointerSample sample) { queue_.push_back(sample); }
  void QueueKey(Key key, bool down) { keyQueue_.push_back({key, down}); }

  /// Polled state of the primary pointer (pointerId 0) for the current frame.
  bool GetPointerDown() const { return pointerDown_; }
  bool GetPointer() const { return pointerHeld_; }
  bool GetPointerUp() const { return pointerUp_; }
  Vec2 pointerPosition() const { return pointerPosition_; }
  bool GetKeyDown(Key) const { return backDown_; }
  bool GetKey(Key) const { return backHeld_; }
  bool GetKeyUp(Key) const { return backUp_; }

  float dragDeadZone = DragDeadZone;
  /// While set, each key sample is offered to it first; one it takes (returns true) never
  /// reaches the polled state. A full-screen overlay above the game (an advert) owns the keys.
  std::function<bool(Key, bool down)> keyCapture;
  /// The press a pointer is in, or null while it is up.
  const PointerEventData* pressOf(int pointerId) const;

  void BeforeUpdate() override;

 private:
  struct KeySample {
    Key key;
    bool down;
  };
  struct PointerState {
    bool down = false;
    PointerEventData data;
  };
  void Apply(const PointerSample& sample);
  void Moved(PointerState& state, Vec2 position);
  void Release(PointerState& state, bool allowClick);

  Runtime& runtime_;
  std::vector<PointerSample> queue_;
  std::vector<KeySample> keyQueue_;
  bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
  Vec2 pointerPosition_;
  bool backDown_ = false, backHeld_ = false, backUp_ = false;
  std::map<int, PointerState> pointers_;
};

}  // namespace Engine
