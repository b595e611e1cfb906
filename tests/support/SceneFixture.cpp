/*
 * Drives an engine runtime from a test by advancing it one fixed-length tick at a time. Loading a
 * scene, waiting and pointer gestures all act on the one runtime held in `runtime_`. Path-based
 * gestures find the object, rebuild the layout and pass its screen centre to the coordinate-based
 * versions, which queue a sample and then tick.
 */
#include "tests/support/SceneFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"

SceneFixture::SceneFixture() { Reset(DefaultConfig()); }

SceneFixture::~SceneFixture() { runtime_.reset(); }

Engine::RuntimeConfig SceneFixture::DefaultConfig() {
  Engine::RuntimeConfig config;
  config.contentRoot = TestData() / "content";
  config.seed = 12345;
  return config;
}

void SceneFixture::Reset(Engine::RuntimeConfig config) {
  // The old runtime goes before its successor is built, so two never coexist. References taken
  // from it dangle afterwards, while `calls` and `frameMicros` keep their values.
  runtime_.reset();
  runtime_ = std::make_unique<Engine::Runtime>(std::move(config));
}

void SceneFixture::LoadScene(const std::string& name, Engine::SceneBuilder builder) {
  runtime_->scenes().Register(name, std::move(builder));
  // A failed assertion returns from this function only; the calling test carries on.
  ASSERT_TRUE(runtime_->LoadSceneImmediate(name));
}

void SceneFixture::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->Tick(frameMicros);
}

void SceneFixture::RunFor(double seconds) {
  // Adding 0.5 rounds to the nearest microsecond instead of truncating. The last tick may
  // overshoot the target.
  int64_t target = runtime_->time().unscaledMicros() + static_cast<int64_t>(seconds * Engine::Time::MicrosPerSecond + 0.5);
  while (runtime_->time().unscaledMicros() < target) runtime_->Tick(frameMicros);
}

bool SceneFixture::RunUntil(const std::function<bool()>& pred, double maxSeconds, const std::string& what) {
  int64_t limit = runtime_->time().unscaledMicros() + static_cast<int64_t>(maxSeconds * Engine::Time::MicrosPerSecond);
  // Testing `pred` before the limit means a condition met by the final tick still passes, and one
  // already true costs no frames.
  while (!pred()) {
    if (runtime_->time().unscaledMicros() >= limit) {
      ADD_FAILURE() << "RunUntil timed out after " << maxSeconds << " s waiting for " << what;
      return false;
    }
    runtime_->Tick(frameMicros);
  }
  return true;
}

Engine::Object& SceneFixture::Get(const std::string& path) {
  Engine::Object* o = runtime_->Find(path);
  if (!o) {
    ADD_FAILURE() << "no object at '" << path << "'";
    // The failure is non-fatal and a reference can't be null, so a placeholder object lets the
    // test continue.
    return runtime_->CreateObject("missing:" + path);
  }
  return *o;
}

std::string SceneFixture::CallsJoined() const {
  std::string out;
  for (auto& c : calls) {
    if (!out.empty()) out += ' ';
    out += c;
  }
  return out;
}

namespace {
void QueuePointer(Engine::Runtime& runtime, Engine::PointerSample::Type type, Engine::Vec2 at) {
  runtime.input().QueuePointer({type, at, 0});
}
}  // namespace

void SceneFixture::Click(const std::string& path) {
  Engine::Object& o = Get(path);
  // Positions are read from the layout, which a just-built scene has not had yet.
  runtime_->ui().RebuildLayout();
  Tap(Engine::ScreenCenter(o));
}

void SceneFixture::Tap(Engine::Vec2 screen) {
  QueuePointer(*runtime_, Engine::PointerSample::Type::Down, screen);
  // Ticking between the samples puts press and release in separate frames.
  RunFrames(1);
  QueuePointer(*runtime_, Engine::PointerSample::Type::Up, screen);
  RunFrames(1);
}

void SceneFixture::Drag(const std::string& path, Engine::Vec2 delta, double seconds) {
  Engine::Object& o = Get(path);
  runtime_->ui().RebuildLayout();
  Drag(Engine::ScreenCenter(o), delta, seconds);
}

void SceneFixture::Drag(Engine::Vec2 from, Engine::Vec2 delta, double seconds) {
  double frameSeconds = static_cast<double>(frameMicros) / Engine::Time::MicrosPerSecond;
  // At 60 Hz, 0.2 s gives 12 moves, plus one frame each for press and release. The minimum of 1
  // prevents division by zero below.
  int steps = std::max(1, static_cast<int>(std::lround(seconds / frameSeconds)));
  QueuePointer(*runtime_, Engine::PointerSample::Type::Down, from);
  RunFrames(1);
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    // Offsets are measured from the start, so rounding doesn't build up: step 3 of 12 is a quarter
    // of `delta`.
    QueuePointer(*runtime_, Engine::PointerSample::Type::Move, from + delta * t);
    RunFrames(1);
  }
  QueuePointer(*runtime_, Engine::PointerSample::Type::Up, from + delta);
  RunFrames(1);
}
