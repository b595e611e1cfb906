#include "tests/support/SceneFixture.h"

#include "engine/core/Scene.h"

SceneFixture::SceneFixture() { Reset(DefaultConfig()); }

SceneFixture::~SceneFixture() { runtime_.reset(); }

Engine::RuntimeConfig SceneFixture::DefaultConfig() {
  Engine::RuntimeConfig config;
  config.contentRoot = TestData() / "content";
  config.seed = 12345;
  return config;
}

void SceneFixture::Reset(Engine::RuntimeConfig config) {
  runtime_.reset();
  runtime_ = std::make_unique<Engine::Runtime>(std::move(config));
}

void SceneFixture::LoadScene(const std::string& name, Engine::SceneBuilder builder) {
  runtime_->scenes().Register(name, std::move(builder));
  ASSERT_TRUE(runtime_->LoadSceneImmediate(name));
}

void SceneFixture::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->Tick(frameMicros);
}

void SceneFixture::RunFor(double seconds) {
  int64_t target = runtime_->time().unscaledMicros() + static_cast<int64_t>(seconds * Engine::Time::MicrosPerSecond + 0.5);
  while (runtime_->time().unscaledMicros() < target) runtime_->Tick(frameMicros);
}

bool SceneFixture::RunUntil(const std::function<bool()>& pred, double maxSeconds, const std::string& what) {
  int64_t limit = runtime_->time().unscaledMicros() + static_cast<int64_t>(maxSeconds * Engine::Time::MicrosPerSecond);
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
