#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"

namespace Engine {

class Object;

/// Named states with durations on the virtual clock. A state may drive a property track
/// (called every frame with the state's normalized time in [0, 1]) and may move on to a
/// `next` state when it ends. The first state added plays at Start unless one was played.
class Animator : public Component {
 public:
  using Track = std::function<void(Object& object, float normalizedTime)>;
  struct Clip {
    std::string name;
    float duration = 1;
    bool loop = false;
    Track track;
    /// Played when this (non-looping) state ends; empty: hold the last frame.
    std::string next;
  };

  /// Adds a state; a name already present is replaced in place.
  Clip& AddState(std::string name, float duration, Track track = {}, bool loop = false, std::string next = "");
  /// Starts a state from `normalizedTime`; an unknown name is logged and ignored (false).
  bool Play(std::string_view state, float normalizedTime = 0);
  void Stop() { current_ = -1; }

  /// Empty when nothing plays.
  const std::string& currentState() const;
  /// Elapsed over duration: clamped to 1 for a non-looping state, growing past 1 with every
  /// loop of a looping one.
  float normalizedTime() const;
  bool IsPlaying(std::string_view state) const { return current_ >= 0 && currentState() == state; }
  /// States in the order they were added.
  const std::vector<Clip>& Clips() const { return clips_; }
  /// The state's name when a non-looping state reaches its end.
  Signal<std::string> onStateEnd;
  float speed = 1;

  /// Tracks for the common properties of the animated object.
  static Track ScaleTrack(Vec3 from, Vec3 to);
  /// Graphic alpha, else canvas-group alpha, of the object.
  static Track AlphaTrack(float from, float to);
  static Track PositionTrack(Vec2 fromAnchored, Vec2 toAnchored);

  void Start() override;
  void Update() override;
  /// A held last frame, or nothing playing: Update does nothing.
  bool WaitsForChange() const override { return current_ < 0 || ended_; }

 private:
  void Apply();
  std::vector<Clip> clips_;
  int current_ = -1;
  float elapsed_ = 0;
  bool ended_ = false;
};

}  // namespace Engine
