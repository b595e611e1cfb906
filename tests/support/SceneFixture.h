#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

/// A fresh runtime per test: in-memory preferences, the test content root, a seeded random
/// source, silent audio, no network unless a transport is given, nothing drawn.
class SceneFixture : public ::testing::Test {
 public:
  SceneFixture();
  ~SceneFixture() override;

  /// Replace the runtime, e.g. with a different content root or transport. Call before use.
  void Reset(Engine::RuntimeConfig config);
  static Engine::RuntimeConfig DefaultConfig();
  static std::filesystem::path TestData() { return SWOONIX_TEST_DATA; }
  static std::filesystem::path ContentRoot() { return std::filesystem::path(SWOONIX_SOURCE_DIR) / "content"; }

  Engine::Runtime& runtime() { return *runtime_; }
  Engine::Scene& scene() { return runtime_->activeScene(); }

  /// Registers a scene built by `builder` and loads it now.
  void LoadScene(const std::string& name, Engine::SceneBuilder builder);

  void RunFrames(int frames);
  /// Runs whole 60 Hz frames until at least `seconds` of unscaled time passed.
  void RunFor(double seconds);
  /// Runs frames until `pred` holds; fails the test (and returns false) after maxSeconds.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 30, const std::string& what = "condition");

  /// Object by path in the active scene or persistent objects ("Canvas/ChatList/Aira").
  Engine::Object& Get(const std::string& path);

  // Pointer input, sent through InputSystem::QueuePointer (never to handlers directly);
  // screen space: canvas reference units, top-left origin, y down.
  /// Press and release at the object's screen centre: one frame each.
  void Click(const std::string& path);
  /// Press at `screen`, release a frame later.
  void Tap(Engine::Vec2 screen);
  /// Press at the object's centre, move by `delta` over `seconds` of frames, release.
  void Drag(const std::string& path, Engine::Vec2 delta, double seconds = 0.2);
  void Drag(Engine::Vec2 from, Engine::Vec2 delta, double seconds = 0.2);

  /// Ordered record of lifecycle calls and callbacks.
  std::vector<std::string> calls;
  void Record(std::string entry) { calls.push_back(std::move(entry)); }
  std::string CallsJoined() const;

  int64_t frameMicros = Engine::Time::Frame60Micros;

 protected:
  std::unique_ptr<Engine::Runtime> runtime_;
};

/// A component that records its lifecycle into the fixture's call log as "name.Event".
class ProbeComponent : public Engine::Component {
 public:
  ProbeComponent(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {}
  void Awake() override { log_.push_back(label_ + ".Awake"); if (onAwake) onAwake(); }
  void OnEnable() override { log_.push_back(label_ + ".OnEnable"); }
  void Start() override { log_.push_back(label_ + ".Start"); if (onStart) onStart(); }
  void Update() override { log_.push_back(label_ + ".Update"); if (onUpdate) onUpdate(); }
  void LateUpdate() override { if (logLate) log_.push_back(label_ + ".LateUpdate"); }
  void OnDisable() override { log_.push_back(label_ + ".OnDisable"); }
  void OnDestroy() override { log_.push_back(label_ + ".OnDestroy"); }
  void OnApplicationQuit() override { log_.push_back(label_ + ".OnApplicationQuit"); }
  std::function<void()> onAwake, onStart, onUpdate;
  bool logLate = false;

 private:
  std::vector<std::string>& log_;
  std::string label_;
};
