#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/scenes/Scenes.h"

namespace {

std::string Name(int i) { return "Girl" + std::to_string(100 + i).substr(1); }

// A cast of `count` matched profiles, each with one episode that has just sent her away.
class CastContent {
 public:
  explicit CastContent(int count) {
    root_ = std::filesystem::temp_directory_path() /
            ("swoonix_hub_bench_" + std::to_string(getpid()) + "_" + std::to_string(count));
    std::filesystem::remove_all(root_);
    for (int i = 0; i < count; ++i) {
      Write("Room/Swoonix/" + Name(i) + ".json",
            R"({"listOrder": )" + std::to_string(i) + R"(, "matched": 1, "age": 22, "unlocked": 1,)" +
                R"( "descriptionProfile": "Suka kopi dan senja.", "descriptionProfileEN": "Loves coffee."})");
      Write("Room/SwoonixChat/" + Name(i) + "/id/Episode 1.txt",
            "spawnChat(LeftChat;\"See you soon\")\nsetCooldown(1000000;10C)\n"
            "spawnChat(LeftChat;\"" + Name(i) + "\";\"I am back!\")\n");
    }
  }
  ~CastContent() { std::filesystem::remove_all(root_); }
  const std::filesystem::path& root() const { return root_; }

 private:
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::path file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::filesystem::path root_;
};

void QuietLog() {
  Engine::Log::SetVerbose(false);
  Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
}

// The real chat app after a visit in which every girl of the cast went away for a long cooldown:
// the chat list shows them all, and with `chatOpen` the first one's chat is open on her countdown.
struct HubScene {
  HubScene(const std::filesystem::path& content, int count, bool chatOpen) {
    Engine::RuntimeConfig config;
    config.contentRoot = content;
    runtime = std::make_unique<Engine::Runtime>(std::move(config));
    RegisterScenes(runtime->scenes());
    Engine::Prefs& prefs = runtime->prefs();
    prefs.SetInt(std::string(ChatKeys::FirstChatting), 1);
    for (int i = 0; i < count; ++i) {
      const std::string n = Name(i);
      prefs.SetString(ChatKeys::EpisodeSelected(n), "Episode 1");
      prefs.SetInt(ChatKeys::StepNumber(n), 2);
      prefs.SetString(ChatKeys::HistoryEntry(n, 0), "spawnChat(LeftChat;\"See you soon\")");
      prefs.SetInt(ChatKeys::HistoryAmount(n), 1);
      prefs.SetFloat(ChatKeys::CharacterCooldown(n), 1000000);
      prefs.SetInt(ChatKeys::NotificationSended(n), 0);
    }
    runtime->LoadSceneImmediate("SwoonixMainmenu");
    Tick(2);
    hub = runtime->FindFirst<SwoonixChattingManager>(true);
    hub->SetButtonPanel(true);
    hub->SetBottomPanel(false);
    if (chatOpen) hub->SelectCharacterToChat(Name(0), true);
    // The fader uncovers, the panel starts and replays, every tween of the opening ends.
    Tick(120);
  }
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) runtime->Tick(Engine::Time::Frame60Micros);
  }
  int Counting() const {
    int n = 0;
    for (const CharacterChatting& record : hub->characterChatData) n += !record.done && record.cooldownTime > 0;
    return n;
  }

  std::unique_ptr<Engine::Runtime> runtime;
  SwoonixChattingManager* hub = nullptr;
};

// One whole frame of the chat app. Arguments: the cast's size, and 1 with a chat open.
void ChatHubFrame(benchmark::State& state) {
  QuietLog();
  const int count = static_cast<int>(state.range(0));
  CastContent content(count);
  HubScene scene(content.root(), count, state.range(1) != 0);
  for (auto _ : state) scene.runtime->Tick(Engine::Time::Frame60Micros);
  state.counters["counting"] = scene.Counting();
  state.counters["components"] = static_cast<double>(scene.runtime->componentCount());
}
BENCHMARK(ChatHubFrame)->Args({13, 0})->Args({13, 1})->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMicrosecond);

// The share of a frame that lays the scene out again (the UI system rebuilds every layout once
// per frame, changed or not).
void ChatHubLayout(benchmark::State& state) {
  QuietLog();
  const int count = static_cast<int>(state.range(0));
  CastContent content(count);
  HubScene scene(content.root(), count, state.range(1) != 0);
  for (auto _ : state) scene.runtime->ui().RebuildLayout();
}
BENCHMARK(ChatHubLayout)->Args({13, 0})->Args({13, 1})->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMicrosecond);

// The hub's own share: every countdown for one frame, the open one writing its text.
void ChatHubCountdowns(benchmark::State& state) {
  QuietLog();
  const int count = static_cast<int>(state.range(0));
  CastContent content(count);
  HubScene scene(content.root(), count, state.range(1) != 0);
  for (auto _ : state) scene.hub->UpdateTimer();
}
BENCHMARK(ChatHubCountdowns)->Args({13, 1})->Args({50, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
