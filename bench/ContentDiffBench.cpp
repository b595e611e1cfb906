// `content diff` between two versions of the sample content: the shipped folder, and a copy in
// which every chat file has a line more at its top and one answer's text changed (every saved
// place moves, some break), as a writer's release would.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "game/infra/ContentDiff.h"

namespace fs = std::filesystem;

namespace {

class EditedContent {
 public:
  EditedContent() {
    root_ = fs::temp_directory_path() / ("swoonix_diff_bench_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::copy(SWOONIX_CONTENT_DIR, root_, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "Room/SwoonixChat")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      in.close();
      std::string edited = "spawnDialog(\"Baru\")\n" + text.str();
      if (size_t at = edited.find("spawnChoice("); at != std::string::npos) edited.insert(at + 12, "Choice;");
      std::ofstream(entry.path(), std::ios::binary) << edited;
    }
  }
  ~EditedContent() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

void DiffSampleContent(benchmark::State& state) {
  Engine::Log::SetVerbose(false);
  Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
  EditedContent edited;
  size_t findings = 0;
  for (auto _ : state) {
    ContentDiffReport report = DiffContent(SWOONIX_CONTENT_DIR, edited.root());
    findings = report.findings.size();
    benchmark::DoNotOptimize(report);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(DiffSampleContent)->Unit(benchmark::kMillisecond);

}  // namespace
