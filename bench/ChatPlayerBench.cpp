#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/ChatBenchScene.h"
#include "bench/ProcessMemory.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/ChatPanelPrefab.h"
#include "game/chat/SwoonixChatScript.h"
#include "game/chat/SwoonixChattingItem.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixObjectPoolManger.h"

namespace {

using namespace ChatBench;

// The frame in which a panel first shows: the script file read, 10,000 entries loaded, the
// current episode's 2,000 bubbles and 25 earlier ones placed and sized, the last step restored,
// and the frame's layout of all of them. Arguments: entries, current episode, and 1 for a pool
// whose bubbles were never shown (the first opening in a session: every bubble awakes too).
void OpenPanelWithLongHistory(benchmark::State& state) {
  QuietLog();
  const int entries = static_cast<int>(state.range(0));
  const int episode = static_cast<int>(state.range(1));
  const bool freshPool = state.range(2) != 0;
  BenchContent content(episode);
  auto scene = std::make_unique<ChatBenchScene>(content.root(), entries, episode);
  size_t shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (freshPool) scene = std::make_unique<ChatBenchScene>(content.root(), entries, episode);
    SwoonixChattingSystem& panel = scene->NewPanel();
    panel.gameObject().SetActive(true);
    state.ResumeTiming();
    scene->runtime->Tick(Engine::Time::Frame60Micros);
    state.PauseTiming();
    shown = panel.chattingItemTemp.size();
    if (!freshPool) scene->Dispose(panel);
    state.ResumeTiming();
  }
  state.counters["bubbles"] = static_cast<double>(shown);
}
BENCHMARK(OpenPanelWithLongHistory)
    ->Args({10000, 2000, 0})
    ->Args({10000, 2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame of an open chat of N bubbles, scrolled to the newest, with nothing happening.
void FrameWithLongChatOnScreen(benchmark::State& state) {
  QuietLog();
  const int bubbles = static_cast<int>(state.range(0));
  BenchContent content(bubbles);
  // The game's pool: parked bubbles need no items of their own.
  ChatBenchScene scene(content.root(), bubbles, bubbles, true);
  SwoonixChattingSystem& panel = scene.NewPanel();
  panel.gameObject().SetActive(true);
  for (int i = 0; i < 30; ++i) scene.runtime->Tick(Engine::Time::Frame60Micros);
  for (auto _ : state) scene.runtime->Tick(Engine::Time::Frame60Micros);
  state.counters["bubbles"] = static_cast<double>(panel.chattingItemTemp.size());
}
BENCHMARK(FrameWithLongChatOnScreen)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One bubble appended to an open chat of N bubbles, and the frame that lays it out. Between
// iterations, untimed, the bubble goes back to the pool, so the chat keeps its length.
void AppendBubbleToLongChat(benchmark::State& state) {
  QuietLog();
  const int bubbles = static_cast<int>(state.range(0));
  BenchContent content(bubbles);
  ChatBenchScene scene(content.root(), bubbles, bubbles);
  SwoonixChattingSystem& panel = scene.NewPanel();
  panel.gameObject().SetActive(true);
  for (int i = 0; i < 30; ++i) scene.runtime->Tick(Engine::Time::Frame60Micros);
  const ChatStep step = SwoonixChatScript::ReadStep(Line(bubbles), bubbles, Girl);
  for (auto _ : state) {
    panel.CommandSpawnChat(step, true);
    scene.runtime->Tick(Engine::Time::Frame60Micros);
    state.PauseTiming();
    if (SwoonixChattingItem* item = panel.chattingItemTemp.back().Get()) item->BackToPoolContainer();
    panel.chattingItemTemp.pop_back();
    scene.runtime->Tick(Engine::Time::Frame60Micros);
    state.ResumeTiming();
  }
  state.counters["bubbles"] = static_cast<double>(panel.chattingItemTemp.size());
}
BENCHMARK(AppendBubbleToLongChat)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Storing history entry n: one entry and the count, whatever n is.
void StoreHistoryEntry(benchmark::State& state) {
  QuietLog();
  const int entries = static_cast<int>(state.range(0));
  BenchContent content(10);
  ChatBenchScene scene(content.root(), entries - 1, 0);
  SwoonixChattingSystem& panel = scene.NewPanel();
  panel.gameObject().SetActive(true);
  scene.runtime->Tick(Engine::Time::Frame60Micros);
  const std::string line = Line(entries);
  Engine::Prefs& prefs = scene.runtime->prefs();
  for (auto _ : state) {
    panel.SetHistoryData(line);
    state.PauseTiming();
    panel.historyConversation.pop_back();
    prefs.Save();
    state.ResumeTiming();
  }
}
BENCHMARK(StoreHistoryEntry)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What a played bubble stores: its history entry and the count, then the fingerprint of the step
// the position stands on. Against StoreHistoryEntry: the fingerprint's share of a step.
void StoreHistoryEntryAndStepFingerprint(benchmark::State& state) {
  QuietLog();
  const int entries = static_cast<int>(state.range(0));
  BenchContent content(10);
  ChatBenchScene scene(content.root(), entries - 1, 0);
  SwoonixChattingSystem& panel = scene.NewPanel();
  panel.gameObject().SetActive(true);
  scene.runtime->Tick(Engine::Time::Frame60Micros);
  panel.conversationStepNum = 5;
  const std::string line = Line(entries);
  Engine::Prefs& prefs = scene.runtime->prefs();
  for (auto _ : state) {
    panel.SetHistoryData(line);
    panel.SaveStepFingerprint();
    state.PauseTiming();
    panel.historyConversation.pop_back();
    prefs.Save();
    state.ResumeTiming();
  }
  if (!prefs.HasKey(ChatKeys::StepFingerprint(Girl))) state.SkipWithError("no fingerprint stored");
}
BENCHMARK(StoreHistoryEntryAndStepFingerprint)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What an open chat keeps per message: the heap the panel holds once N history entries of the
// current episode are on screen (opened: replayed at once; played: shown one by one as the
// player sees them, at 10 fps, with nothing tapped), divided by N. The scene and the store are
// there before the measure starts; the played run's store grows with the chat and counts.
// Arguments: N, and 1 to play instead of opening.
void ChatMemoryPerMessage(benchmark::State& state) {
  QuietLog();
  const int messages = static_cast<int>(state.range(0));
  const bool played = state.range(1) != 0;
  BenchContent content(messages);
  double bytes = 0;
  double trees = 0;
  for (auto _ : state) {
    auto scene =
        std::make_unique<ChatBenchScene>(content.root(), played ? 0 : messages, played ? 0 : messages, true);
    const double before = HeapInUseBytes();
    SwoonixChattingSystem& panel = scene->NewPanel();
    panel.gameObject().SetActive(true);
    if (played) {
      panel.StartAndContinueChatting();
      constexpr int64_t Frame10Fps = 100000;
      // About 3 s of game time a message; the bound only stops a chat that no longer plays.
      for (int64_t frame = 0; static_cast<int>(panel.historyConversation.size()) < messages && frame < messages * 100LL;
           ++frame)
        scene->runtime->Tick(Frame10Fps);
    }
    for (int i = 0; i < 10; ++i) scene->runtime->Tick(Engine::Time::Frame60Micros);
    bytes = (HeapInUseBytes() - before) / messages;
    const SwoonixObjectPoolManger& pool = *scene->hub->swoonixObjectPoolManger;
    trees = static_cast<double>(pool.pooledSwoonixChatLeft.size() + pool.pooledSwoonixChatRight.size());
    benchmark::DoNotOptimize(panel.chattingItemTemp.size());
  }
  state.counters["bytes_per_message"] = bytes;
  state.counters["bubble_trees"] = trees;
}
BENCHMARK(ChatMemoryPerMessage)
    ->Args({2000, 0})
    ->Args({10000, 0})
    ->Args({2000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
