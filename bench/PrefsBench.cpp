#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ProcessMemory.h"
#include "engine/core/Limits.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsBackend.h"

namespace {

namespace fs = std::filesystem;

constexpr int SetsPerFrame = 10000;

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < SetsPerFrame; ++i) keys.push_back("SwoonixChatProgress_" + std::to_string(i));
  return keys;
}

void SetAllThenCommit(benchmark::State& state, Engine::Prefs& prefs) {
  const std::vector<std::string> keys = Keys();
  int round = 0;
  for (auto _ : state) {
    // New values every round so that every key is dirty at the frame's end.
    ++round;
    for (int i = 0; i < SetsPerFrame; ++i) prefs.SetInt(keys[i], round * SetsPerFrame + i);
    prefs.FrameEnd();
  }
  state.SetItemsProcessed(state.iterations() * SetsPerFrame);
}

// 10,000 sets land in memory, then one SQLite transaction commits them at the frame's end.
void BM_PrefsTenThousandSetsThenOneSqliteCommit(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "swoonix-prefs-bench-XXXXXX").string();
  fs::path dir = mkdtemp(pattern.data());
  {
    Engine::Prefs prefs(std::make_unique<Engine::SqlitePrefsBackend>(dir / "prefs.db"));
    SetAllThenCommit(state, prefs);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsTenThousandSetsThenOneSqliteCommit)->Unit(benchmark::kMillisecond);

// The same frame against the in-memory backend: the store's own share of the cost.
void BM_PrefsTenThousandSetsThenOneMemoryCommit(benchmark::State& state) {
  Engine::Prefs prefs(std::make_unique<Engine::MemoryPrefsBackend>());
  SetAllThenCommit(state, prefs);
}
BENCHMARK(BM_PrefsTenThousandSetsThenOneMemoryCommit)->Unit(benchmark::kMillisecond);

// Starting the game on a store at its key limit (1,000,000 keys, as a save of ten chats at their
// history limit could be): the load before the first frame, and the heap it takes.
void BM_PrefsLoadAStoreAtItsKeyLimit(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "swoonix-prefs-bench-XXXXXX").string();
  fs::path dir = mkdtemp(pattern.data());
  {
    Engine::Prefs prefs(std::make_unique<Engine::SqlitePrefsBackend>(dir / "prefs.db"));
    std::string key = "Laras_SwoonixHistory_";
    for (size_t i = 0; i < Engine::Limits::MaxStoredKeys; ++i)
      prefs.SetString(key + std::to_string(i), "Aku sudah di darat lagi. Tebak aku nemu apa");
    prefs.Save();
  }
  double heap = 0;
  for (auto _ : state) {
    double before = HeapInUseBytes();
    Engine::Prefs prefs(std::make_unique<Engine::SqlitePrefsBackend>(dir / "prefs.db"));
    heap = HeapInUseBytes() - before;
    benchmark::DoNotOptimize(prefs.keyCount());
  }
  state.counters["heap_MB"] = heap / 1e6;
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsLoadAStoreAtItsKeyLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
