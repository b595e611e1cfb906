// The talking scene with the sample content: one line's expression (six face parts looked up and
// queued, the blink restarted, the body action set), opening "TalkingScene" (template list, her
// composed figure, a conversation drawn and read, the tables loaded) and loading the tables alone.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/room/Expressions.h"
#include "game/room/Talking.h"
#include "game/scenes/Scenes.h"

namespace {

struct Talk {
  Engine::Runtime runtime{[] {
    Engine::RuntimeConfig config;
    config.contentRoot = SWOONIX_CONTENT_DIR;
    return config;
  }()};
  Talk() {
    Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
    RegisterScenes(runtime.scenes());
    runtime.prefs().SetString("Character_Selected", "Sekar");
    // The rig loads once per run, as in the game.
    Open();
  }
  ~Talk() { Engine::Log::SetSink({}); }
  void Open() {
    runtime.LoadSceneImmediate("TalkingScene");
    // Start, then the line player's first update (idle, queue, the panel opening).
    runtime.Tick(Engine::Time::Frame60Micros);
    runtime.Tick(Engine::Time::Frame60Micros);
  }
  DialogueManager* lines() {
    Engine::Object* o = runtime.Find("Canvas/Stage/Talk");
    return o ? o->GetComponent<DialogueManager>() : nullptr;
  }
};

void TalkLineExpression(benchmark::State& state) {
  Talk talk;
  DialogueManager* lines = talk.lines();
  if (!lines || !lines->manager || !lines->manager->skinManager || !lines->tables) {
    state.SkipWithError("no girl to talk with");
    return;
  }
  const std::pair<std::string, std::string> faces[] = {
      {"face-shyblush21", "Action/Shy"}, {"face-cry5", " "}, {"face-angry", "Action/Dislike"}, {"face-neutral", ""}};
  size_t i = 0;
  for (auto _ : state) {
    const auto& [expression, action] = faces[i++ % 4];
    lines->SetAnimation(expression, action);
  }
}
BENCHMARK(TalkLineExpression)->Unit(benchmark::kMicrosecond);

void TalkingSceneOpen(benchmark::State& state) {
  Talk talk;
  for (auto _ : state) talk.Open();
  DialogueManager* lines = talk.lines();
  if (!lines || lines->dialogueLists.empty()) state.SkipWithError("no conversation was read");
}
BENCHMARK(TalkingSceneOpen)->Unit(benchmark::kMillisecond);

void ExpressionTablesLoad(benchmark::State& state) {
  Talk talk;
  for (auto _ : state) benchmark::DoNotOptimize(ExpressionTables::Load(talk.runtime.resources()));
}
BENCHMARK(ExpressionTablesLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
