#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/net/FakeHttpTransport.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "game/chat/SwoonixChatBox.h"
#include "game/chat/SwoonixChatButton.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/shared/ConfigController.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/infra/WallClock.h"
#include "game/matching/MatchSwoonix.h"
#include "game/scenes/Scenes.h"
#include "game/shared/DateTimeText.h"
#include "tests/support/SceneFixture.h"

// The real chat app scene "SwoonixMainmenu" as the game registers it, on a content root (the game's
// own unless a test gives one), with the time service answered by a scripted transport and the
// device's clock pinned at t0.
class ChatAppSceneFixture : public SceneFixture {
 public:
  static constexpr const char* Scene = "SwoonixMainmenu";
  static constexpr const char* TimeUrl = "https://time.test/gettime.php";
  const int64_t t0 = *DateTimeText::Parse("2024-05-01 12:00:00");
  Engine::FakeHttpTransport* http = nullptr;

  ChatAppSceneFixture() { UseContent(ContentRoot()); }

  void UseContent(const std::filesystem::path& root) {
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = root;
    auto transport = std::make_unique<Engine::FakeHttpTransport>();
    http = transport.get();
    config.httpTransport = std::move(transport);
    Reset(std::move(config));
    RegisterScenes(runtime().scenes());
    GameConfig settings;
    settings.timeServiceHost = "https://time.test";
    ConfigController::SetConfig(settings);
    WallClock::SetNow(t0);
    AnswerAt(t0);
  }

  // Every later request for the time is answered with `unixSeconds`, `framesDelay` frames after it.
  void AnswerAt(int64_t unixSeconds, int framesDelay = 0) {
    http->Respond(TimeUrl, Engine::FakeHttpTransport::Ok(DateTimeText::Format(unixSeconds)), framesDelay);
  }
  // Loads the chat app now, as a scene change would (its fader still covers it).
  void Load(const std::string& sceneBefore = "mainMenu") {
    prefs().SetString("Scene_Before", sceneBefore);
    ASSERT_TRUE(runtime().LoadSceneImmediate(Scene));
  }
  // Loads the chat app and lets its fader uncover it.
  void Open(const std::string& sceneBefore = "mainMenu") {
    Load(sceneBefore);
    RunFor(0.6);
  }
  // Not the first visit: the header and both bars show.
  void Visited() { prefs().SetInt("Swoonix_First_Chatting", 1); }

  Engine::Prefs& prefs() { return runtime().prefs(); }
  SwoonixChattingManager& hub() { return *runtime().FindFirst<SwoonixChattingManager>(true); }
  MatchSwoonix& deck() { return *runtime().FindFirst<MatchSwoonix>(true); }
  CharacterChatting& Record(const std::string& name) { return *hub().FindCharacter(name); }
  SwoonixChattingSystem& Panel(const std::string& name) { return *Record(name).characterPanelObject; }
  std::string PanelPath(const std::string& name) { return "Canvas/Panels/" + name; }
  std::string ButtonPath(const std::string& name) { return "Canvas/ChatList/Viewport/Content/" + name; }
  bool Shown(const std::string& path) { return Get(path).activeInHierarchy(); }
  std::string Text(const std::string& path) { return Get(path).GetComponent<Engine::Label>()->text(); }

  void PressBack() {
    runtime().input().QueueKey(Engine::Key::Back, true);
    RunFrames(1);
    runtime().input().QueueKey(Engine::Key::Back, false);
    RunFrames(1);
  }
  // From the deck's chat tab to her chat, as a player taps them.
  void OpenChat(const std::string& name) {
    Click("Canvas/BottomBar/ChatTab");
    Click(ButtonPath(name));
    RunFrames(1);
  }

  // The text bubbles of her panel, oldest first.
  std::vector<std::string> Bubbles(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& ref : Panel(name).chattingItemTemp) {
      if (auto* box = dynamic_cast<SwoonixChatBox*>(ref.Get()); box && box->gameObject().activeSelf())
        out.push_back(box->chatSentence);
    }
    return out;
  }
  // The senders of the banners on screen.
  std::vector<std::string> Banners() {
    std::vector<std::string> out;
    Engine::Object& area = Get("Canvas/Notifications");
    for (size_t i = 0; i < area.childCount(); ++i) {
      if (!area.child(i)->pendingDestroy()) out.push_back(area.child(i)->name());
    }
    return out;
  }
  // The type of the dialog on top, -1 for none.
  int ShownDialog() {
    Dialog* dialog = DialogController::instance ? DialogController::instance->current() : nullptr;
    return dialog ? static_cast<int>(dialog->dialogType) : -1;
  }
  void CloseDialog() {
    if (DialogController::instance) DialogController::instance->CloseCurrentDialog();
    RunFor(0.5);
  }
  float HeaderAlpha() { return Get("Canvas/Header").GetComponent<Engine::CanvasGroup>()->alpha; }
};
