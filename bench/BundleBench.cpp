#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <random>
#include <string>

#include "engine/bundles/BundleCache.h"

namespace {

namespace fs = std::filesystem;

// 20 MB of incompressible bytes in 40 files: a bundle of the size a scene or the rigs make.
std::string TwentyMegabyteBundle() {
  std::mt19937_64 random(7);
  std::vector<Engine::BundleInput> files;
  for (int i = 0; i < 40; ++i) {
    std::string bytes(500'000, '\0');
    for (size_t j = 0; j + 8 <= bytes.size(); j += 8) {
      uint64_t v = random();
      std::memcpy(bytes.data() + j, &v, 8);
    }
    files.push_back({fmt::format("Room/Images/image{:02}.png", i), std::move(bytes)});
  }
  Engine::BundleManifest m;
  m.name = "bench";
  m.version = 1;
  m.scenes = {"Story/Bench_Mission.episode"};
  return *Engine::WriteBundle(m, files);
}

Engine::BundleSettings SettingsFor(const std::string& bytes) {
  Engine::BundleSettings s;
  s.name = "bench";
  s.url = "https://cdn.test/bench.bundle";
  s.version = 1;
  s.sha256 = Engine::ToHex(Engine::Sha256(bytes));
  s.maxBytes = 64 * 1024 * 1024;
  return s;
}

// A download's verification: the whole file's hash, the manifest, every file's hash.
void BM_BundleVerify(benchmark::State& state) {
  const std::string bytes = TwentyMegabyteBundle();
  const Engine::BundleSettings settings = SettingsFor(bytes);
  for (auto _ : state) {
    std::string copy = bytes;
    auto bundle = Engine::VerifyBundle(settings, std::move(copy), "bench", nullptr);
    if (!bundle) state.SkipWithError("refused");
    benchmark::DoNotOptimize(bundle);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BundleVerify)->Unit(benchmark::kMillisecond);

// Opening the cached copy of a 20 MB bundle: read from disk and verified whole, as every start does.
void BM_BundleOpenCached20MB(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "swoonix-bundle-bench-XXXXXX").string();
  fs::path root = mkdtemp(pattern.data());
  const std::string bytes = TwentyMegabyteBundle();
  const Engine::BundleSettings settings = SettingsFor(bytes);
  Engine::BundleCache cache(root);
  if (!cache.Store(settings, bytes)) state.SkipWithError("could not store");
  for (auto _ : state) {
    auto bundle = cache.Read(settings);
    if (!bundle) state.SkipWithError("refused");
    benchmark::DoNotOptimize(bundle);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_BundleOpenCached20MB)->Unit(benchmark::kMillisecond);

}  // namespace
