// The story runtime: reading and checking a long episode (the writers' tool runs this on every
// file), and one frame of a story scene with three figures on stage and a line being typed.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/flowchart/EpisodeCheck.h"
#include "engine/flowchart/EpisodeReader.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "game/scenes/Scenes.h"
#include "game/story/StoryLayout.h"
#include "game/story/StoryMethods.h"
#include "game/scenes/StoryScene.h"

namespace {

namespace fs = std::filesystem;

// An episode of `commands` commands in blocks of 50: lines of dialogue (tagged), portrait and
// view commands, variables, if chains, calls, preferences and invokes; and its "en" table.
struct LongEpisode {
  std::string text, english;
  explicit LongEpisode(int commands) {
    text = "var int score = 0\nvar string mood = \"calm\"\nvar bool met = false\n";
    int n = 0, block = 0;
    while (n < commands) {
      text += "== Part" + std::to_string(block) + "\n";
      // A block ends only between two if chains, so that every chain is closed.
      for (int i = 0; i < 50 && (n < commands || i % 10 != 0); ++i, ++n) {
        std::string id = fmt::format("l{}", n);
        switch (i % 10) {
          case 0: text += "portrait show Nadia happy at left\n"; break;
          case 1: text += "Nadia (happy): Halo, ini baris nomor " + std::to_string(n) + " {$mood}. #line:" + id + "\n";
                  english += id + ": Hello, this is line number " + std::to_string(n) + " {$mood}.\n"; break;
          case 2: text += "set score += 2\n"; break;
          case 3: text += "if score > 10 and not met\n"; break;
          case 4: text += "  Bima: Kita lanjut? #line:" + id + "\n"; english += id + ": Shall we go on?\n"; break;
          case 5: text += "elseif mood == \"calm\"\n"; break;
          case 6: text += "  setpref \"Bench_{$mood}\" = score\n"; break;
          case 7: text += "end\n"; break;
          case 8: text += "view move close 0.5\n"; break;
          case 9: text += "invoke Toast Toast.ShowMessage(\"Tersimpan\", 2.0, ToastType.toast_Green) #line:" + id + "\n";
                  english += id + ": Saved\n"; break;
        }
      }
      // Every block is reached from the one before it.
      text += "jump Part" + std::to_string(block + 1) + "\n";
      ++n;
      ++block;
    }
    text += "== Part" + std::to_string(block) + "\n: Tamat. #line:end\n";
    english += "end: The end.\n";
  }
};

void StoryReadAndCheck(benchmark::State& state) {
  LongEpisode episode(static_cast<int>(state.range(0)));
  Engine::StoryWorld world;
  world.views = {"wide", "close"};
  world.positions = {"left", "right"};
  world.characters = {{"Nadia", {"default", "happy"}}, {"Bima", {"default"}}};
  world.objects = StorySceneObjects();
  size_t findings = 0;
  for (auto _ : state) {
    auto read = Engine::ReadEpisode(episode.text, "bench.txt");
    std::vector<Engine::EpisodeDiagnostic> diagnostics;
    std::unordered_map<std::string, int> lines;
    Engine::LineTable en = Engine::ReadLineTable(episode.english, "en.txt", diagnostics, {}, &lines);
    auto found = Engine::CheckEpisode(read.episode, world, &StoryMethods(), {{"en", "en.txt", &en, &lines}});
    findings = read.diagnostics.size() + diagnostics.size() + found.size();
    benchmark::DoNotOptimize(found.data());
  }
  if (findings != 0) state.SkipWithError("the generated episode has findings");
  state.counters["commands"] = static_cast<double>(state.range(0));
}
BENCHMARK(StoryReadAndCheck)->Arg(10000)->Unit(benchmark::kMillisecond);

// A content folder with one story scene: three skeletal figures on stage (the heroine rig of the
// game's content, copied with its images), one dimmed, the say dialog typing a long line.
struct StageContent {
  fs::path root = fs::temp_directory_path() / ("swoonix_story_bench_" + std::to_string(::getpid()));
  StageContent() {
    fs::path content = fs::path(SWOONIX_CONTENT_DIR);
    fs::create_directories(root / "Story" / "BenchStage");
    fs::create_directories(root / "Room" / "Prefabs");
    fs::create_directories(root / "Room" / "Rigs");
    fs::copy(content / "Room" / "Prefabs" / "Heroine_Rig.json", root / "Room" / "Prefabs" / "Heroine_Rig.json");
    fs::copy(content / "Room" / "Rigs" / "girls.json", root / "Room" / "Rigs" / "girls.json");
    fs::copy(content / "Room" / "Rigs" / "girls", root / "Room" / "Rigs" / "girls", fs::copy_options::recursive);
    std::ofstream(root / "Story" / "BenchStage" / "episode.txt")
        << "== Start\nportrait show Nadia at left\nportrait show Sari at center\nportrait show Dewi at right\n"
           "portrait dim Sari\nNadia: " << std::string(400, 'a') << "\n";
    std::ofstream(root / "Story" / "BenchStage" / "lines.en.txt") << "# nothing to translate\n";
    auto rig = [](const char* who, const char* hair, const char* outfit) {
      return std::string(R"({"name": ")") + who + R"(", "rig": {"template": "Room/Prefabs/Heroine_Rig", "id": 1,
        "baseSkin": "Front/Ulva/Body/Base", "eyeSkin": "Front/Ulva/Eyes/Base", "browSkin": "Front/Ulva/Brows/Base",
        "hairSkin": "Front/Ulva/Hair/)" + hair + R"(", "outfitSkin": "Front/Ulva/Outfit/)" + outfit + R"(",
        "pantsSkin": "Front/Ulva/Pants/Casual", "animationName": "Action/Idle", "loop": true,
        "blinkAnimationName": "Eye/You/Blink", "mouthName": "Mouth/Default/Confident", "scale": 0.95}})";
    };
    std::ofstream(root / "Story" / "BenchStage" / "layout.json")
        << R"({"positions": [{"name": "left", "x": -300, "y": -40}, {"name": "center", "x": 0, "y": -40},
                             {"name": "right", "x": 300, "y": -40}],
               "views": [{"name": "wide"}], "writingSpeed": 1, "characters": [)"
        << rig("Nadia", "Long", "Casual") << "," << rig("Sari", "Bob", "School") << "," << rig("Dewi", "Wavy", "Dress")
        << "]}";
  }
  ~StageContent() { fs::remove_all(root); }
};

void StorySceneFrame(benchmark::State& state) {
  StageContent content;
  Engine::RuntimeConfig config;
  config.contentRoot = content.root;
  Engine::Runtime runtime(std::move(config));
  // The bench content has no localisation table: its complaint is not what is measured.
  Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
  RegisterScenes(runtime.scenes());
  RegisterStoryScenes(runtime);
  runtime.LoadSceneImmediate("BenchStage");
  for (int i = 0; i < 60; ++i) runtime.Tick(Engine::Time::Frame60Micros);
  bool drawList = state.range(0) != 0;
  size_t figures = 0;
  for (auto* view : runtime.activeScene().FindAll<Engine::UiSkeletonView>())
    if (view->gameObject().activeInHierarchy() && view->skeleton()) ++figures;
  if (figures != 3) state.SkipWithError("the three figures are not on stage");
  for (auto _ : state) {
    runtime.Tick(Engine::Time::Frame60Micros);
    if (drawList) benchmark::DoNotOptimize(Engine::BuildDrawList(runtime).commands.size());
  }
  Engine::Log::SetSink({});
}
BENCHMARK(StorySceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
