#pragma once
// The chat benchmarks' scene: a generated episode on disk and the chat scene over a stored history
// of it. Shared by the desktop benchmarks (ChatPlayerBench.cpp) and the web page's (app/web/).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

namespace ChatBench {

constexpr const char* Girl = "Aira";

inline std::string Line(int i) {
  return i % 2 == 0 ? "spawnChat(LeftChat;\"Message number " + std::to_string(i) + " of the evening\")"
                    : "spawnChat(RightChat;\"You\";\"A reply to " + std::to_string(i) + "\")";
}

// A content folder with one episode of `episodeSteps` bubbles, removed at the end.
class BenchContent {
 public:
  explicit BenchContent(int episodeSteps) {
    root_ = std::filesystem::temp_directory_path() / ("swoonix_chat_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::path file = root_ / "Room/SwoonixChat" / Girl / "id" / "Episode 1.txt";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < episodeSteps; ++i) out << Line(i) << "\n";
  }
  ~BenchContent() { std::filesystem::remove_all(root_); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// The chat scene with a pool large enough for the whole replay, and a stored history of
// `entries` bubbles whose last `episode` belong to the current episode. `gamePool`: the pool the
// game's scene has, grown on demand.
struct ChatBenchScene {
  ChatBenchScene(const std::filesystem::path& content, int entries, int episode, bool gamePool = false) {
    Engine::RuntimeConfig config;
    config.contentRoot = content;
    runtime = std::make_unique<Engine::Runtime>(std::move(config));
    Engine::Prefs& prefs = runtime->prefs();
    for (int i = 0; i < entries; ++i) prefs.SetString(ChatKeys::HistoryEntry(Girl, i), Line(i));
    prefs.SetInt(ChatKeys::HistoryAmount(Girl), entries);
    prefs.SetInt(ChatKeys::EpisodeBeginning(Girl), entries - episode);
    prefs.SetInt(ChatKeys::StepNumber(Girl), episode);
    prefs.SetString(ChatKeys::EpisodeSelected(Girl), "Episode 1");
    prefs.Save();
    int shown = episode + SwoonixChattingSystem::HistoryWindow;
    runtime->scenes().Register("SwoonixMainmenu", [this, shown, gamePool](Engine::Scene&) {
      Engine::Object& canvas = Engine::Canvas::Create(*runtime, "Canvas").gameObject();
      hub = &canvas.CreateChild("Hub").AddComponent<SwoonixChattingManager>();
      panels = &canvas.CreateChild("Panels");
      panels->rect().Stretch();
      hub->chattingPanelContainer = panels;
      ChatPoolAmounts amounts;
      if (!gamePool) amounts.chatLeft = amounts.chatRight = shown / 2 + 10;
      Engine::Object& pool = runtime->Instantiate(MakeChatPool(amounts), &canvas, "ChatPool");
      hub->swoonixObjectPoolManger = pool.GetComponent<SwoonixObjectPoolManger>();
    });
    runtime->LoadSceneImmediate("SwoonixMainmenu");
    runtime->Tick(Engine::Time::Frame60Micros);
  }

  // A panel not yet shown: its start loads, replays and restores.
  SwoonixChattingSystem& NewPanel() {
    Engine::Object& o = runtime->Instantiate(MakeChatPanel(), panels, Girl);
    auto& panel = *o.GetComponent<SwoonixChattingSystem>();
    hub->SetupCharacterChatting(Girl, panel, nullptr);
    return panel;
  }
  void Dispose(SwoonixChattingSystem& panel) {
    panel.SetChattingItemToPool(-1);
    runtime->DestroyImmediate(panel.gameObject());
    runtime->Tick(Engine::Time::Frame60Micros);
  }

  std::unique_ptr<Engine::Runtime> runtime;
  SwoonixChattingManager* hub = nullptr;
  Engine::Object* panels = nullptr;
};

inline void QuietLog() {
  Engine::Log::SetVerbose(false);
  Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
}

}  // namespace ChatBench
