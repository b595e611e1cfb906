/*
 * Runs the frame loop and the life cycle of scenes, objects and components. Tick takes the systems
 * and components through fixed phases, then carries out what was queued along the way: destroys, a
 * scene load and the closing up of lists. Components enter through Register, directly or when a
 * build ends, and pass Awake, OnEnable and Start before their first Update. Callbacks may create,
 * disable or destroy things at almost any point, so queues hold Refs, loops go by index, and list
 * entries are nulled rather than erased until the frame's work is done.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/audio/Audio.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/net/Http.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

namespace {
// A function-local static is initialised on first use, so the order of static initialisation
// across files does not matter. It returns a reference so that the constructor and destructor can
// assign through it.
Runtime*& CurrentRuntime() {
  static Runtime* current = nullptr;
  return current;
}

// The first started entry at or after `i` (`n` when none): long runs of never-started ones are
// skipped a block at a time.
size_t NextStarted(const std::vector<char>& started, size_t i, size_t n) {
  // The search is for the byte value 1, so flags must be exactly 0 or 1. Callers pass i < n, which
  // keeps the unsigned n - i from wrapping.
  const void* next = std::memchr(started.data() + i, 1, n - i);
  return next ? static_cast<size_t>(static_cast<const char*>(next) - started.data()) : n;
}
}  // namespace

// Defaulted here, not in the header: destroying a unique_ptr needs the complete backend type, and
// the header only forward-declares the backends.
RuntimeConfig::RuntimeConfig() = default;
RuntimeConfig::~RuntimeConfig() = default;
RuntimeConfig::RuntimeConfig(RuntimeConfig&&) noexcept = default;
RuntimeConfig& RuntimeConfig::operator=(RuntimeConfig&&) noexcept = default;

Runtime::Runtime(RuntimeConfig config)
    : random_(config.seed),
      realClock_(std::move(config.realClock)),
      openUrl_(std::move(config.openUrl)),
      referenceWidth_(config.referenceWidth),
      referenceHeight_(config.referenceHeight) {
  // Set before any service is built, so Current() already answers while their constructors run.
  // The old value is kept for the destructor to put back.
  previousCurrent_ = CurrentRuntime();
  CurrentRuntime() = this;
  scene_ = std::make_unique<Scene>(*this, "");
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
  prefs_ = std::make_unique<Prefs>(std::move(config.prefsBackend));
  resources_ = std::make_unique<Resources>(config.contentRoot);
  audio_ = std::make_unique<AudioSystem>(*this, std::move(config.audioBackend));
  http_ = std::make_unique<HttpClient>(*this, std::move(config.httpTransport));
  routines_ = std::make_unique<RoutineScheduler>(*this);
  tweens_ = std::make_unique<TweenManager>(*this);
  input_ = std::make_unique<InputSystem>(*this);
  ui_ = std::make_unique<UiSystem>(*this);
  // Registration order is call order within each phase.
  systems_ = {http_.get(), input_.get(), routines_.get(), tweens_.get(), ui_.get(), audio_.get(), prefs_.get()};
}

Runtime::~Runtime() {
  // Everything alive is destroyed with the usual callbacks, scene first.
  UnloadScene();
  while (persistent_->rootCount() > 0) DestroyNow(*persistent_->root(persistent_->rootCount() - 1));
  // Released by hand, after the objects but before the other services. Left to member order, the
  // UI, input and tweens would be gone first, being declared later.
  routines_.reset();
  if (CurrentRuntime() == this) CurrentRuntime() = previousCurrent_;
}

Runtime* Runtime::Current() { return CurrentRuntime(); }

void Runtime::OpenUrl(const std::string& url) {
  // Only a secure web page: an address from content never starts a program or opens a file.
  if (!url.starts_with("https://") || url.size() > 2048 || url.find_first_of(" \t\r\n\"'") != std::string::npos) {
    // The prefix test is case-sensitive, and a length of 2048 still passes while 2049 does not.
    // Only the first 200 characters are logged, so a huge address cannot flood the log.
    Log::Warn("outside page refused: '{}' is not an https:// address", url.substr(0, 200));
    return;
  }
  if (openUrl_) openUrl_(url);
  else Log::Info("outside page not opened (no platform to open it): {}", url);
}

void Runtime::HierarchyChanged(Object* parent, Object* child) {
  // Counted even while ui_ is still null during construction, so anything comparing versions sees
  // the change whether or not layout can be marked.
  ++hierarchyVersion_;
  if (!ui_) return;
  // The parent's layout places its children; what is under the child may need laying out.
  if (parent) ui_->MarkLayoutDirty(*parent, false);
  if (child) ui_->MarkLayoutDirty(*child, true);
  if (!parent && !child) ui_->MarkLayoutDirty();
}

size_t Runtime::componentCount() const { return liveComponents_; }

void Runtime::ForEachSystem(void (FrameSystem::*phase)()) {
  for (FrameSystem* s : systems_) (s->*phase)();
}

void Runtime::Tick(int64_t deltaMicros) {
  // A negative step counts as zero: the frame still runs, but time does not go backwards by it.
  if (deltaMicros < 0) deltaMicros = 0;
  double real = realClock_ ? realClock_() : time_.unscaledTime() + static_cast<double>(deltaMicros) / Time::MicrosPerSecond;
  time_.Advance(deltaMicros, real);

  ForEachSystem(&FrameSystem::FrameStart);
  // The only place Start is called. A component enabled later in this frame, say from an Update,
  // gets its Start and first Update in the next one.
  RunStarts();
  ForEachSystem(&FrameSystem::BeforeUpdate);

  // The count is fixed up front. Components registered by an Update are appended beyond it, and
  // the push may reallocate the vector, hence indexes instead of iterators.
  size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!updaterStarted_[i]) {
      // With flags 1,0,0,0,1 the loop goes from index 1 straight to 4.
      i = NextStarted(updaterStarted_, i, n);
      if (i >= n) break;
    }
    Component* c = updaters_[i];
    // The started flag stays 1 when a component is disabled or its object hidden, so activity has
    // to be asked for on each frame.
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    c->Update();
    // Still in its slot: not destroyed by its own Update.
    if (updaters_[i] == c && c->noUpdate_) {
      // Nulled, not erased: erasing would shift later entries under this loop and make their
      // stored slots wrong.
      updaters_[i] = nullptr;
      updaterStarted_[i] = 0;
      ++updaterHoles_;
      needsListCompaction_ = true;
    }
  }
  ForEachSystem(&FrameSystem::AfterUpdate);
  n = lateUpdaters_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!lateUpdaterStarted_[i]) {
      i = NextStarted(lateUpdaterStarted_, i, n);
      if (i >= n) break;
    }
    Component* c = lateUpdaters_[i];
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    c->LateUpdate();
    if (lateUpdaters_[i] == c && c->noLateUpdate_) {
      lateUpdaters_[i] = nullptr;
      lateUpdaterStarted_[i] = 0;
      ++lateUpdaterHoles_;
      needsListCompaction_ = true;
    }
  }
  ForEachSystem(&FrameSystem::Layout);
  ForEachSystem(&FrameSystem::EndOfFrame);
  ForEachSystem(&FrameSystem::Layout);

  ProcessDestroys();
  if (!pendingScene_.empty()) {
    // Emptied before loading, so a LoadScene call made while the new scene builds or awakes is
    // kept for the next frame instead of being wiped.
    std::string name = std::exchange(pendingScene_, {});
    LoadSceneImmediate(name);
  }
  // Moving entries is possible here because the update loops above have finished with their
  // indexes.
  CompactComponents();
  ForEachSystem(&FrameSystem::FrameEnd);
}

int64_t Runtime::IdleFrames(int64_t deltaMicros, int64_t limit) const {
  // With a real clock, time passes independently of deltaMicros, so no frame can be predicted.
  // Queued work of any kind also means the next frame would do something.
  if (limit <= 0 || deltaMicros <= 0 || realClock_ || buildDepth_ > 0 || quitRequested_ || !pendingScene_.empty() ||
      !pendingAwake_.empty() || !pendingStart_.empty() || !destroyQueue_.empty() || !destroyComponentQueue_.empty())
    return 0;
  // Never-started entries (hidden and pooled parts) are skipped a block at a time, as in Tick.
  auto waiting = [](const std::vector<Component*>& list, const std::vector<char>& started) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      if (!started[i]) {
        i = NextStarted(started, i, n);
        if (i >= n) break;
      }
      const Component* c = list[i];
      if (c && c->started_ && c->isActiveAndEnabled() && !c->WaitsForChange()) return false;
    }
    return true;
  };
  if (!waiting(updaters_, updaterStarted_) || !waiting(lateUpdaters_, lateUpdaterStarted_)) return 0;
  // Rounds to the nearest microsecond: 16667 at a time scale of 0.5 gives 8333.5, plus 0.5 is
  // 8334.
  const auto scaled = static_cast<int64_t>(static_cast<double>(deltaMicros) * time_.timeScale() + 0.5);
  for (const FrameSystem* s : systems_) {
    // Each system is asked with the limit already narrowed by those before it: from 100, an answer
    // of 40 makes 40 the most the next can grant.
    limit = std::min(limit, s->IdleFrames(scaled, deltaMicros, limit));
    if (limit <= 0) return 0;
  }
  return limit;
}

void Runtime::SkipIdleFrames(int64_t frames, int64_t deltaMicros) {
  for (int64_t i = 0; i < frames; ++i) {
    // Stepped one frame at a time with the same formula as Tick, because one large floating-point
    // step could round differently from many small ones.
    time_.Advance(deltaMicros, time_.unscaledTime() + static_cast<double>(deltaMicros) / Time::MicrosPerSecond);
    for (FrameSystem* s : systems_) s->FrameSkipped();
    for (Component* c : updaters_)
      if (c && c->started_ && c->isActiveAndEnabled()) c->FrameSkipped();
  }
}

// ---- objects ----

Object& Runtime::CreateObject(std::string name) {
  auto owned = std::make_unique<Object>(*this, std::move(name));
  // Moving the unique_ptr into the scene's list does not move the object itself, so this reference
  // stays valid.
  Object& o = *owned;
  o.scene_ = scene_.get();
  scene_->roots_.push_back(std::move(owned));
  return o;
}

Object& Runtime::Instantiate(const Prefab& prefab, Object* parent, std::string name) {
  // Ends as the function returns, so in an outermost call the Awakes run before the caller gets
  // the object; fields set by the caller afterwards come too late for them. Inside another build
  // they wait for the outer scope.
  BuildScope scope(*this);
  Object& o = parent ? parent->CreateChild(std::move(name)) : CreateObject(std::move(name));
  if (prefab) prefab(o);
  return o;
}

void Runtime::Register(Component& c) {
  c.order_ = nextOrder_++;
  // The stored slots let Unregister clear all three lists without searching; CompactComponents
  // must update them whenever it moves an entry.
  c.slot_ = components_.size();
  components_.push_back(&c);
  c.updateSlot_ = updaters_.size();
  updaters_.push_back(&c);
  updaterStarted_.push_back(0);
  c.lateSlot_ = lateUpdaters_.size();
  lateUpdaters_.push_back(&c);
  lateUpdaterStarted_.push_back(0);
  ++liveComponents_;
  if (buildDepth_ > 0) {
    // Queued even when the object is inactive; EndBuild decides by the state the finished tree
    // has. Outside a build, an inactive component awakes later through HandleActivation.
    pendingAwake_.push_back(&c);
  } else if (c.object_->activeInHierarchy()) {
    AwakeComponent(c);
  }
}

void Runtime::Unregister(Component& c) {
  if (c.slot_ < components_.size() && components_[c.slot_] == &c) {
    components_[c.slot_] = nullptr;
    ++componentHoles_;
    needsCompaction_ = true;
    --liveComponents_;
  }
  // The slot may be stale: a component that left this list after a no-op Update keeps its old
  // number, which another component may hold after compaction. Comparing the pointer keeps that
  // one in place.
  if (c.updateSlot_ < updaters_.size() && updaters_[c.updateSlot_] == &c) {
    updaters_[c.updateSlot_] = nullptr;
    updaterStarted_[c.updateSlot_] = 0;
    ++updaterHoles_;
    needsListCompaction_ = true;
  }
  if (c.lateSlot_ < lateUpdaters_.size() && lateUpdaters_[c.lateSlot_] == &c) {
    lateUpdaters_[c.lateSlot_] = nullptr;
    lateUpdaterStarted_[c.lateSlot_] = 0;
    ++lateUpdaterHoles_;
    needsListCompaction_ = true;
  }
}

void Runtime::EndBuild() {
  // The depth is already 0 while the queue is worked through. An Instantiate inside an Awake
  // therefore ends its own build in a nested pass, which handles the rest of the queue and clears
  // it; the outer loop then finds size 0 and stops.
  if (--buildDepth_ > 0) return;
  // Awake in build order, once the whole tree exists with its fields set.
  for (size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i].Get();
    if (c && !c->awoken_ && !c->destroyed_ && c->object_->activeInHierarchy()) AwakeComponent(*c);
  }
  pendingAwake_.clear();
}

void Runtime::AwakeComponent(Component& c) {
  // Set before the callback, so a nested build end or activation inside Awake does not awake it a
  // second time.
  c.awoken_ = true;
  c.Awake();
  // Awake may have disabled or destroyed the component or hidden its object, so all three are
  // checked afresh.
  if (c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy()) EnableComponent(c);
}

void Runtime::EnableComponent(Component& c) {
  if (c.enabledCalled_) return;
  // This flag pairs the callbacks: OnEnable is not repeated without an OnDisable between, and a
  // component never enabled gets no OnDisable.
  c.enabledCalled_ = true;
  c.OnEnable();
  if (!c.started_) pendingStart_.push_back(&c);
}

void Runtime::DisableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void Runtime::HandleActivation(std::vector<Object*>& changed) {
  // `changed` is pre-order; flags were already updated for the whole subtree.
  for (size_t i = 0; i < changed.size(); ++i) {
    Ref<Object> o = changed[i];
    if (!o) continue;
    bool active = o->activeInHierarchy_;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component& c = *o->components_[k];
      if (c.destroyed_) continue;
      if (active) {
        // A callback may have hidden the object again. That change went through its own pass, so
        // enabling the remaining components here would contradict it.
        if (o->activeInHierarchy_ != active) break;
        if (buildDepth_ > 0 && !c.awoken_) continue;  // awakes when the build ends
        if (!c.awoken_)
          AwakeComponent(c);
        else if (c.enabled_)
          EnableComponent(c);
      } else {
        if (!c.awoken_) continue;
        DisableComponent(c);
        // Told for awoken components even if their own enabled flag was off, when DisableComponent
        // does nothing.
        for (FrameSystem* s : systems_) s->ComponentDeactivated(c);
      }
      if (!o) break;
    }
  }
}

void Runtime::RunStarts() {
  // Starts requested while starting run in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].Get();
    // An inactive entry is dropped with the queue, not lost: started_ is still false, so
    // EnableComponent queues it again. The started_ test also covers one queued twice by toggling
    // before its Start.
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    // Makes the component visible to the update loops, beginning with this same frame.
    if (c->updateSlot_ < updaters_.size() && updaters_[c->updateSlot_] == c) updaterStarted_[c->updateSlot_] = 1;
    if (c->lateSlot_ < lateUpdaters_.size() && lateUpdaters_[c->lateSlot_] == c) lateUpdaterStarted_[c->lateSlot_] = 1;
    c->Start();
  }
  pendingStart_.clear();
}

void Runtime::Destroy(Object& object) {
  if (object.pendingDestroy_) return;
  object.pendingDestroy_ = true;
  // Lists of the parent's live children no longer hold it.
  if (object.parent_) object.parent_->ChildrenChanged(static_cast<size_t>(object.siblingIndex()));
  destroyQueue_.push_back(&object);
}

void Runtime::Destroy(Component& component) {
  if (component.destroyed_) return;
  // Not marked, so it can be queued twice; the first destruction expires its Refs and the second
  // entry reads as null.
  destroyComponentQueue_.push_back(&component);
}

void Runtime::DestroyImmediate(Object& object) { DestroyNow(object); }

void Runtime::ProcessDestroys() {
  // OnDestroy may destroy more; loop until quiet.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    // Taken into a local because OnDestroy may push to the member during the loop. The clear is
    // needed since a moved-from vector has no specified content.
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto& c : comps)
      if (c) DestroyComponentNow(*c);
    // Taken only after the components are done, so objects their OnDestroy queued go in this same
    // round.
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& o : objs)
      if (o) DestroyNow(*o);
  }
}

void Runtime::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  // A component that never awoke gets no OnDestroy either.
  if (c.awoken_) {
    if (c.object_->activeInHierarchy()) DisableComponent(c);
    for (FrameSystem* s : systems_) s->ComponentDeactivated(c);
    c.OnDestroy();
  }
  c.destroyed_ = true;
  Unregister(c);
  c.ExpireRefs();
  // Fetched before the erase below, which frees the component and leaves `c` dangling.
  Object& o = *c.object_;
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

void Runtime::DestroyNow(Object& object) {
  // Collect the subtree first: callbacks must not see a half-torn tree.
  std::vector<Ref<Object>> subtree;
  object.Visit([&](Object& o) {
    o.pendingDestroy_ = true;
    subtree.push_back(&o);
    return true;
  });
  // The whole subtree is disabled before the first OnDestroy, so no OnDestroy meets a sibling or
  // child that is still enabled from before.
  for (auto& ref : subtree) {
    Object* o = ref.Get();
    if (!o) continue;
    for (auto& c : o->components_) {
      if (c->destroyed_ || !c->awoken_) continue;
      if (o->activeInHierarchy()) DisableComponent(*c);
      for (FrameSystem* s : systems_) s->ComponentDeactivated(*c);
    }
  }
  for (auto& ref : subtree) {
    Object* o = ref.Get();
    if (!o) continue;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component& c = *o->components_[k];
      if (c.destroyed_) continue;
      if (c.awoken_) c.OnDestroy();
      c.destroyed_ = true;
      Unregister(c);
      c.ExpireRefs();
    }
  }
  // Relies on Visit handing over the object itself before its descendants. Null means a callback
  // already destroyed it, leaving nothing to free. The raw pointer must be taken before the Refs
  // expire below.
  Object* self = subtree.front().Get();
  if (!self) return;
  for (auto& ref : subtree)
    if (Object* o = ref.Get()) o->ExpireRefs();
  std::unique_ptr<Object> owned = self->DetachFromOwner();
  owned.reset();
}

void Runtime::DontDestroyOnLoad(Object& object) {
  if (object.parent_) {
    Log::Warn("DontDestroyOnLoad: '{}' is not a root object", object.Path());
    return;
  }
  if (object.scene_ == persistent_.get()) return;
  std::unique_ptr<Object> owned = object.DetachFromOwner();
  owned->scene_ = persistent_.get();
  persistent_->roots_.push_back(std::move(owned));
}

Object* Runtime::Find(std::string_view path) const {
  // A match in the active scene hides a persistent object with the same path.
  if (Object* o = scene_->Find(path)) return o;
  return persistent_->Find(path);
}

// ---- scenes ----

bool Runtime::LoadScene(const std::string& name) {
  if (!registry_.Has(name)) {
    Log::Error("scene '{}' is not a built-in scene; not loaded", name);
    return false;
  }
  // A later call in the same frame replaces the name, so only the last requested scene is loaded.
  pendingScene_ = name;
  return true;
}

void Runtime::UnloadScene() {
  while (scene_->rootCount() > 0) DestroyNow(*scene_->root(scene_->rootCount() - 1));
  // Finishes what the callbacks above queued, persistent objects included, before a new scene
  // takes over.
  ProcessDestroys();
}

bool Runtime::LoadSceneImmediate(const std::string& name) {
  // Looked up before anything is unloaded, so an unknown name leaves the current scene as it was.
  const SceneBuilder* builder = registry_.Find(name);
  if (!builder) {
    Log::Error("scene '{}' is not a built-in scene; not loaded", name);
    return false;
  }
  Log::Info("loading scene '{}'", name);
  UnloadScene();
  // Replaced only after the unload, so OnDestroy callbacks still see the old scene as the active
  // one.
  scene_ = std::make_unique<Scene>(*this, name);
  ++sceneLoads_;
  {
    // The inner block ends the build before the return, so a load not nested in another build has
    // run its Awakes by then.
    BuildScope scope(*this);
    (*builder)(*scene_);
  }
  return true;
}

void Runtime::Quit() {
  // Set first, so the callbacks below can already see it through quitRequested().
  quitRequested_ = true;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->awoken_ && !c->destroyed_) c->OnApplicationQuit();
  }
  // Systems follow the components, with prefs_ last among them, so preferences set in
  // OnApplicationQuit come before its turn.
  for (FrameSystem* s : systems_) s->ApplicationQuit();
}

void Runtime::CompactComponents() {
  if (!needsCompaction_ && !needsListCompaction_) return;
  // Cleared even if no list is due. The hole counts remain, and the next new hole raises a flag
  // and has them weighed again.
  needsCompaction_ = needsListCompaction_ = false;
  // Every list skips its holes; closing one up moves the entries after its first hole, worth it
  // once a quarter of it is holes (and at once for a short one). Order is kept.
  auto due = [](size_t holes, size_t size) { return holes > 0 && (size < 64 || holes * 4 >= size); };
  // A list of 400 waits for its 100th hole (100 * 4 >= 400); one of 63 closes at the first.
  if (due(componentHoles_, components_.size())) {
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
      if (!components_[r]) continue;
      components_[r]->slot_ = w;
      components_[w++] = components_[r];
    }
    components_.resize(w);
    componentHoles_ = 0;
  }
  auto compact = [&](std::vector<Component*>& list, std::vector<char>& started, size_t Component::*slot,
                     size_t& holes) {
    if (!due(holes, list.size())) return;
    // Entries before the first hole keep their slots. From there `kept` never passes `r`, so no
    // unread entry is overwritten: A,null,B,C becomes A,B,C with B's slot going from 2 to 1.
    size_t kept = static_cast<size_t>(std::find(list.begin(), list.end(), nullptr) - list.begin());
    for (size_t r = kept; r < list.size(); ++r) {
      Component* c = list[r];
      if (!c) continue;
      c->*slot = kept;
      // The flag must travel with its component, or Tick would skip a started one and visit
      // another in its place.
      started[kept] = started[r];
      list[kept++] = c;
    }
    list.resize(kept);
    started.resize(kept);
    holes = 0;
  };
  compact(updaters_, updaterStarted_, &Component::updateSlot_, updaterHoles_);
  compact(lateUpdaters_, lateUpdaterStarted_, &Component::lateSlot_, lateUpdaterHoles_);
}

}  // namespace Engine
