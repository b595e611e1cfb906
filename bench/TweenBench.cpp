/*
 * Times one step of the tween manager under two loads of 500 tweens: independent ones, and the
 * same number grouped into sequences. Each benchmark builds its objects, ticks the runtime once,
 * then calls the manager directly, which keeps the rest of a frame out of the figure.
 */
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

// 500 rect tweens (moves, scales, rotations) looping forever, advanced by one frame.
void BM_Advance500RectTweens(benchmark::State& state) {
  Engine::Runtime rt;
  for (int i = 0; i < 500; ++i) {
    Engine::RectTransform& rect = rt.CreateObject(fmt::format("T{}", i)).rect();
    Engine::TweenHandle h;
    // Splits the 500 into 167 moves, 167 scales and 166 rotations.
    switch (i % 3) {
      case 0: h = Engine::Tweens::Move(rect, {300, 200}, 0.7f); break;
      case 1: h = Engine::Tweens::Scale(rect, 1.3f, 0.5f); break;
      default: h = Engine::Tweens::Rotate(rect, 90, 0.9f); break;
    }
    // Endless loops keep the load constant however many iterations the benchmark runs.
    h.SetLoops(-1, Engine::LoopType::Yoyo).SetEase(Engine::EaseType::InOutSine);
  }
  rt.Tick(Engine::Time::Frame60Micros);  // past the creation frame
  Engine::TweenManager& tweens = rt.tweens();
  for (auto _ : state) tweens.AfterUpdate();
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_Advance500RectTweens);

// The same 500 tweens inside 50 looping sequences of 10.
void BM_Advance500TweensIn50Sequences(benchmark::State& state) {
  Engine::Runtime rt;
  for (int s = 0; s < 50; ++s) {
    Engine::Sequence seq = rt.tweens().CreateSequence();
    for (int i = 0; i < 10; ++i) {
      Engine::RectTransform& rect = rt.CreateObject(fmt::format("S{}", s * 10 + i)).rect();
      // Starts are 0.05 s apart, from 0 to 0.45, and each move lasts 0.5 s, so the ten overlap and
      // one round takes 0.95 s.
      seq.Insert(0.05f * static_cast<float>(i), Engine::Tweens::MoveX(rect, 100, 0.5f));
    }
    seq.SetLoops(-1);
  }
  rt.Tick(Engine::Time::Frame60Micros);
  Engine::TweenManager& tweens = rt.tweens();
  for (auto _ : state) tweens.AfterUpdate();
}
BENCHMARK(BM_Advance500TweensIn50Sequences);

}  // namespace
