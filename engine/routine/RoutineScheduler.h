#pragma once
#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace Engine {

class Runtime;
class Component;

/// Runs routines in start order. A routine owned by a component stops when that component's
/// object is deactivated or the component is destroyed.
class RoutineScheduler : public FrameSystem {
 public:
  explicit RoutineScheduler(Runtime& runtime);
  ~RoutineScheduler() override;

  /// Runs the routine at once up to its first suspension. `owner` may be null (engine use).
  RoutineHandle Start(Routine routine, Component* owner);
  /// Runs `routine` as a child of the running routine `parentId`, with the same owner.
  RoutineHandle StartChild(Routine routine, uint64_t parentId);
  void Stop(RoutineHandle handle);
  void StopAll(Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t count() const;

  void AfterUpdate() override;
  void EndOfFrame() override;
  void ComponentDeactivated(Component& component) override { StopAll(component); }
  int64_t IdleFrames(int64_t scaledMicros, int64_t unscaledMicros, int64_t limit) const override;

  // For awaiters.
  int64_t NowMicros() const;
  int64_t NowUnscaledMicros() const;
  int64_t Frame() const;

 private:
  struct Entry {
    uint64_t id = 0;
    Routine::Handle handle;
    Ref<Component> owner;
    const Component* ownerKey = nullptr;
    bool hasOwner = false;
    bool stopped = false;
    bool running = false;
    uint64_t parent = 0;
  };
  RoutineHandle StartWith(Routine routine, Component* owner, bool hasOwner, uint64_t parent);
  Entry* FindEntry(uint64_t id) const;
  void Resume(Entry& entry);
  bool Ready(const Entry& entry) const;
  void Sweep();
  void StopEntry(Entry& entry);

  Runtime& runtime_;
  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
  int depth_ = 0;  // resumptions under way
};

}  // namespace Engine
