#pragma once
#include <cstdint>

#include "engine/core/Ref.h"

namespace Engine {

class Object;
class Runtime;
class RectTransform;
class Routine;
struct RoutineHandle;
class Time;

/// Base of every scene component.
///
/// Lifecycle (see docs/architecture.md, "Lifecycle"):
/// - `Awake` once, when the object is first active in the hierarchy and no scene build or
///   prefab instantiation is under way (so fields set by the builder are in place); then
///   `OnEnable` when enabled.
/// - `Start` once, at the start of the first frame after the component was first enabled,
///   i.e. after every synchronous call the enabling code makes on it.
/// - `Update` / `LateUpdate` every frame while started, enabled and active in hierarchy.
/// - `OnDisable` when it stops being active and enabled; object deactivation also stops its
///   routines and the tweens it owns. Fields are kept.
/// - `OnDestroy` at the end of the frame of `Destroy`, only for components that were awoken.
/// - `OnApplicationQuit` for every live awoken component when the application quits.
/// Components of one scene are called in scene build order (creation order).
class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

  Object& gameObject() const { return *object_; }
  RectTransform& rect() const;
  Runtime& runtime() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  /// Enables or disables this component alone (OnEnable/OnDisable as appropriate).
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  /// Creation sequence number: the scene build order.
  uint64_t order() const { return order_; }

  /// Runs a routine owned by this component, synchronously up to its first suspension.
  /// Refused (logged, empty handle) when the object is not active in the hierarchy.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  template <class T> T* GetComponent() const;

 private:
  friend class Object;
  friend class Runtime;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  uint64_t order_ = 0;
  size_t slot_ = 0;  // index in the runtime's component list
  size_t updateSlot_ = 0, lateSlot_ = 0;  // and in its Update / LateUpdate lists
  bool noUpdate_ = false, noLateUpdate_ = false;  // the base's no-op was called
};

}  // namespace Engine
