#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {

class FrameSystem;
class RoutineScheduler;
class TweenManager;
class InputSystem;
class UiSystem;
class Prefs;
class PrefsBackend;
class Resources;
class AudioSystem;
class AudioBackend;
class HttpClient;
class HttpTransport;

/// What a runtime is made of. Every backend is optional: the defaults are the headless
/// ones (in-memory preferences, silent audio, a transport that refuses every request).
struct RuntimeConfig {
  std::unique_ptr<PrefsBackend> prefsBackend;
  std::unique_ptr<AudioBackend> audioBackend;
  std::unique_ptr<HttpTransport> httpTransport;
  std::filesystem::path contentRoot;
  uint64_t seed = 1;
  /// Real seconds since start; defaults to the virtual clock.
  std::function<double()> realClock;
  /// Reference resolution of canvases.
  float referenceWidth = 1080, referenceHeight = 1920;
  /// The platform's way to open an outside page (a browser); none: the request is only logged.
  std::function<void(const std::string&)> openUrl;
  RuntimeConfig();
  ~RuntimeConfig();
  RuntimeConfig(RuntimeConfig&&) noexcept;
  RuntimeConfig& operator=(RuntimeConfig&&) noexcept;
};

/// Owns the clock, the loaded scene, persistent objects and every engine service.
/// `Tick` is the only thing that advances time. One frame:
///   clock → FrameStart → Start calls → BeforeUpdate (input) → Update → AfterUpdate
///   (routines, then tweens) → LateUpdate → Layout → EndOfFrame (end-of-frame routines)
///   → Layout → deferred destroys → pending scene load → FrameEnd (prefs commit).
class Runtime {
 public:
  explicit Runtime(RuntimeConfig config = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The runtime most recently constructed and still alive (for code with no component at hand).
  static Runtime* Current();

  /// Opens an outside page through the platform (RuntimeConfig::openUrl); without one it logs.
  void OpenUrl(const std::string& url);

  /// Advances one frame by `deltaMicros` of unscaled time.
  void Tick(int64_t deltaMicros);
  void TickSeconds(double seconds) { Tick(static_cast<int64_t>(seconds * Time::MicrosPerSecond + 0.5)); }
  /// How many of the next frames of `deltaMicros` (at most `limit`) would change nothing: every
  /// routine waits for a time, no tween runs, no input, load, start or destroy is pending, and
  /// every component that updates waits for a change. 0 on the real clock.
  int64_t IdleFrames(int64_t deltaMicros, int64_t limit) const;
  /// Advances the clock over `frames` frames that IdleFrames said are idle, as `Tick` would
  /// (frame count, scaled and unscaled time), without running them.
  void SkipIdleFrames(int64_t frames, int64_t deltaMicros);

  const Time& time() const { return time_; }
  Time& time() { return time_; }
  Random& random() { return random_; }

  // Objects.
  /// A new active root object in the current scene.
  Object& CreateObject(std::string name);
  /// Builds a prefab under `parent` (null: a scene root). Its components awake after the
  /// whole prefab is built, in build order, when it is active in the hierarchy.
  Object& Instantiate(const Prefab& prefab, Object* parent = nullptr, std::string name = "");
  /// Deferred to the end of the frame.
  void Destroy(Object& object);
  void Destroy(Component& component);
  /// Now, for builders and tests; never from inside the object's own callbacks.
  void DestroyImmediate(Object& object);
  /// Moves a root object out of the scene so it survives scene loads.
  void DontDestroyOnLoad(Object& object);
  Scene& persistentScene() { return *persistent_; }

  // Scenes.
  SceneRegistry& scenes() { return registry_; }
  Scene& activeScene() { return *scene_; }
  /// How many scenes were loaded so far: a change means the active scene is a new one.
  uint64_t sceneLoads() const { return sceneLoads_; }
  const std::string& activeSceneName() const { return scene_->name(); }
  /// Loads at the end of this frame; an unregistered name is logged and ignored (false).
  bool LoadScene(const std::string& name);
  /// Loads now (start-up, tests).
  bool LoadSceneImmediate(const std::string& name);
  /// Search the active scene, then persistent objects.
  template <class T> T* FindFirst(bool includeInactive = false) const {
    if (T* t = scene_->FindFirst<T>(includeInactive)) return t;
    return persistent_->FindFirst<T>(includeInactive);
  }
  Object* Find(std::string_view path) const;

  /// Calls OnApplicationQuit on every live component, then saves the preferences.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  /// Batches Awake calls until the outermost scope ends (scene builds, prefabs).
  class BuildScope {
   public:
    explicit BuildScope(Runtime& r) : runtime_(r) { ++runtime_.buildDepth_; }
    ~BuildScope() { runtime_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Runtime& runtime_;
  };

  // Services.
  RoutineScheduler& routines() { return *routines_; }
  TweenManager& tweens() { return *tweens_; }
  InputSystem& input() { return *input_; }
  UiSystem& ui() { return *ui_; }
  /// Objects were added, removed, moved or (de)activated: layout is due, and what was
  /// gathered from the hierarchy before (a layout group's children) is out of date.
  void HierarchyChanged(Object* parent, Object* child);
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  Prefs& prefs() { return *prefs_; }
  Resources& resources() { return *resources_; }
  AudioSystem& audio() { return *audio_; }
  HttpClient& http() { return *http_; }
  float referenceWidth() const { return referenceWidth_; }
  float referenceHeight() const { return referenceHeight_; }

  /// Components in update order (nulls for destroyed ones until the end of the frame).
  size_t componentCount() const;

 private:
  friend class Object;
  friend class Component;
  void Register(Component& c);
  void Unregister(Component& c);
  void AwakeComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void HandleActivation(std::vector<Object*>& changed);
  void EndBuild();
  void RunStarts();
  void ProcessDestroys();
  void DestroyNow(Object& object);
  void DestroyComponentNow(Component& c);
  void UnloadScene();
  void CompactComponents();
  void ForEachSystem(void (FrameSystem::*phase)());

  Time time_;
  Random random_;
  std::function<double()> realClock_;
  std::function<void(const std::string&)> openUrl_;
  float referenceWidth_, referenceHeight_;
  SceneRegistry registry_;
  std::unique_ptr<Scene> scene_;
  uint64_t sceneLoads_ = 0;
  std::unique_ptr<Scene> persistent_;
  std::string pendingScene_;
  bool quitRequested_ = false;
  int buildDepth_ = 0;
  uint64_t nextOrder_ = 1;
  std::vector<Component*> components_;
  uint64_t hierarchyVersion_ = 0;
  // The components that do something in Update / LateUpdate: one whose callback is the base's
  // no-op leaves its list the first time it is called, so idle items cost nothing per frame.
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  // Whether each entry of the lists above was started: the many never started (parts of pooled
  // or hidden items) are passed over without reading the component itself.
  std::vector<char> updaterStarted_, lateUpdaterStarted_;
  size_t liveComponents_ = 0;
  bool needsCompaction_ = false;
  bool needsListCompaction_ = false;
  // Holes in components_, updaters_ and lateUpdaters_: a list is closed up once a quarter of it
  // is holes, so a destroy far up a long list does not move every entry after it each frame.
  size_t componentHoles_ = 0, updaterHoles_ = 0, lateUpdaterHoles_ = 0;
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;

  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<InputSystem> input_;
  std::unique_ptr<UiSystem> ui_;
  std::vector<FrameSystem*> systems_;
  Runtime* previousCurrent_ = nullptr;
};

}  // namespace Engine
