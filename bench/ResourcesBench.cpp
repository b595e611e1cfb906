/*
 * Times listing a folder of 1,000 JSON files through the resource loader. The files are made in a
 * temporary directory before the timed loop and removed when the benchmark function ends.
 */
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 1000;

// A content root with one folder of 1,000 record files (plus hidden files and a subfolder to skip).
class ThousandFiles {
 public:
  ThousandFiles() {
    std::string pattern = (fs::temp_directory_path() / "swoonix-resources-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "Items" / "Nested");
    for (int i = 0; i < FileCount; ++i) {
      // Written in an order unlike the sorted one.
      int n = (i * 7919) % FileCount;
      // 7919 shares no factor with 1,000, so each number from 0 to 999 comes up once: i = 1 gives
      // aItem0919.json, i = 2 gives BItem0838.json. The prefixes mix upper and lower case.
      std::ofstream(root_ / "Items" / fmt::format("{}Item{:04}.json", n % 2 ? "a" : "B", n)) << "{}";
    }
    for (int i = 0; i < 10; ++i) std::ofstream(root_ / "Items" / fmt::format(".hidden{}", i)) << "";
  }
  ~ThousandFiles() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

void BM_ResourcesListFolderOfThousandFiles(benchmark::State& state) {
  ThousandFiles files;
  Engine::Resources resources(files.root());
  for (auto _ : state) {
    auto names = resources.List("Items", ".json");
    // A hidden file or the subfolder slipping into the result would change the count and mark the
    // run as failed.
    if (names.size() != FileCount) state.SkipWithError("wrong listing");
    benchmark::DoNotOptimize(names);
  }
  state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_ResourcesListFolderOfThousandFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
