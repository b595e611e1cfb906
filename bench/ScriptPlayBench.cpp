#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/Playthrough.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample content whose Kirana has one long English episode: her lines and his in
// turn, a pause for a tap every tenth line.
class LongStory {
 public:
  explicit LongStory(int lines) {
    root_ = fs::temp_directory_path() / ("swoonix_play_bench_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::copy(ContentRoot(AppOptions{}), root_, fs::copy_options::recursive);
    fs::path folder = root_ / "Room/SwoonixChat/Kirana/en";
    for (const auto& f : fs::directory_iterator(folder)) fs::remove(f.path());
    std::ofstream out(folder / "Episode 1.txt", std::ios::binary);
    for (int i = 0; i < lines; ++i) {
      if (i % 2 == 0)
        out << "spawnChat(LeftChat;\"Message number " << i << " of the evening\")\n";
      else
        out << "spawnChat(RightChat;\"You\";\"A reply to " << i << "\")\n";
      if (i % 10 == 9) out << "waitForClick()\n";
    }
  }
  ~LongStory() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// `swoonix script play` of one chat of N lines, per line: the bot's looks, the chat's frames and
// layout; flat when nothing grows with the length of the chat.
void ScriptPlayPerLine(benchmark::State& state) {
  Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
  const int lines = static_cast<int>(state.range(0));
  LongStory story(lines);
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  int code = 0;
  for (auto _ : state)
    code = RunPlaythroughCommand({"--content", story.root().string(), "--character", "Kirana",
                                  "--lang", "en", "--fps", "10"});
  std::cout.rdbuf(old);
  if (code != 0) state.SkipWithError(("script play failed: " + sink.str()).c_str());
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["ms_per_line"] =
      benchmark::Counter(static_cast<double>(lines) / 1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(ScriptPlayPerLine)->Arg(500)->Arg(5000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
