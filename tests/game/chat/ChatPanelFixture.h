#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/chat/ChatPanelPrefab.h"
#include "game/chat/SwoonixChatBox.h"
#include "game/chat/SwoonixChatButton.h"
#include "game/chat/SwoonixChatImage.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixChoiceBox.h"
#include "game/chat/SwoonixObjectPoolManger.h"
#include "game/chat/SwoonixTittleChat.h"
#include "game/chat/SwoonixVoiceChat.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/shared/Toast.h"
#include "game/infra/UITransition.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/SwoonixMainmenuScene.h"
#include "tests/support/SceneFixture.h"

// The real chat app scene "SwoonixMainmenu" on a content folder of the test's own: its characters'
// profiles, scripts, photo records and voice clips are written there. Her chat opens as a player
// opens it, from the chat tab and her button in the list.
class ChatPanelFixture : public SceneFixture {
 public:
  static constexpr const char* Girl = "Aira";
  static constexpr const char* Scene = "SwoonixMainmenu";
  static constexpr const char* PanelPath = "Canvas/Panels/Aira";

  ChatPanelFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = std::filesystem::temp_directory_path() / ("swoonix_chat_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = root_;
    Reset(std::move(config));
  }
  ~ChatPanelFixture() override {
    runtime_.reset();
    std::filesystem::remove_all(root_);
  }

  void Write(const std::string& path, const std::string& text) const {
    std::filesystem::path file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // One episode file of Aira; the language defaults to the app's default, Indonesian.
  void Script(const std::string& episode, const std::string& text, const std::string& lang = "id") const {
    Write("Room/SwoonixChat/" + std::string(Girl) + "/" + lang + "/" + episode + ".txt", text);
  }
  // Photo record `number` of Aira whose picture is named `spriteName`.
  void Photo(int number, const std::string& spriteName) const {
    Write("Room/Album/" + std::to_string(number) + ".json",
          R"({"photoComponent": {"unlocked": 0, "photoID": )" + std::to_string(number) +
              R"(, "girlID": "Aira", "image": "Room/AlbumImage/Aira/)" + spriteName + R"("}, "forFlirt": false})");
  }
  // A silent 8 kHz mono WAV of `seconds`.
  void VoiceClip(const std::string& clipName, double seconds) const {
    std::filesystem::path file = root_ / "Room/SwoonixVoiceChat" / Girl / (clipName + ".wav");
    std::filesystem::create_directories(file.parent_path());
    uint32_t rate = 8000;
    uint32_t data = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out.write("data", 4);
    u32(data);
    out << std::string(data, '\x80');
  }

  // Loads the chat app as the game builds it, on this folder's characters: Aira first, then
  // `others` in order, each matched, so her button and panel are the hub's own. `configure` sets
  // Aira's panel up before it is first shown; `amounts` size the bubble pool.
  void LoadChatScene(ChatPoolAmounts amounts = {}, std::function<void(SwoonixChattingSystem&)> configure = {},
                     std::vector<std::string> others = {}) {
    others.insert(others.begin(), Girl);
    for (size_t i = 0; i < others.size(); ++i) {
      Write("Room/Swoonix/" + others[i] + ".json",
            R"({"listOrder": )" + std::to_string(i) + R"(, "matched": 1, "unlocked": 1, "age": 21})");
    }
    RegisterScenes(runtime().scenes());
    LoadScene(Scene, [amounts](Engine::Scene& scene) { BuildSwoonixMainmenu(scene, amounts); });
    // The hub makes the panels when it starts; none has been shown yet.
    RunFrames(1);
    SwoonixChattingSystem& aira = panel();
    aira.randMin = aira.randMax = 0.5f;
    if (configure) configure(aira);
    // The scene takes taps once its fader has uncovered it. Nothing in the fade needs 60 Hz
    // frames: a tenth of a second each keeps the many tests quick.
    UITransition* fader = runtime().FindFirst<UITransition>(true);
    ASSERT_TRUE(fader);
    const int64_t frame = frameMicros;
    frameMicros = Engine::Time::MicrosPerSecond / 10;
    RunUntil([fader] { return !fader->isFading(); }, 2, "the fader to uncover the scene");
    frameMicros = frame;
  }

  SwoonixChattingManager& hub() { return *Get("Canvas/ChatHub").GetComponent<SwoonixChattingManager>(); }
  SwoonixChattingSystem& panel() { return *Get(PanelPath).GetComponent<SwoonixChattingSystem>(); }
  SwoonixObjectPoolManger& pool() { return *Get("Canvas/ChatPool").GetComponent<SwoonixObjectPoolManger>(); }
  Engine::Prefs& prefs() { return runtime().prefs(); }
  std::string Panel(const std::string& child) const { return std::string(PanelPath) + "/" + child; }

  static std::string ButtonPath(const std::string& name = Girl) { return "Canvas/ChatList/Viewport/Content/" + name; }
  // The deck is the first screen: the chat tab shows the list, whose buttons start a frame later.
  void ShowChatList() {
    if (Get("Canvas/ChatList").activeInHierarchy()) return;
    Click("Canvas/BottomBar/ChatTab");
    RunFrames(1);
  }
  // Her button in the list; the panel starts on the next frame.
  void OpenChat() {
    ShowChatList();
    Click(ButtonPath());
    RunFrames(1);
  }
  void TapToContinue() { Click(Panel("ChatView/ClickToContinue")); }
  void CloseChat() { Click(Panel("Header/BackButton")); }
  bool Shown(const std::string& child) { return Get(Panel(child)).activeInHierarchy(); }
  bool Waiting() { return panel().chatState == ChatState::waitchat; }
  bool Idle() { return Waiting() || panel().chatState == ChatState::chatplayed; }

  // What the screen shows, oldest first: "L:text", "R:text", "T:title", "P:<L|R>:photo", "V:clip".
  std::vector<std::string> Screen() {
    std::vector<std::string> out;
    for (const auto& ref : panel().chattingItemTemp) {
      SwoonixChattingItem* item = ref.Get();
      if (!item || !item->gameObject().activeSelf()) continue;
      if (auto* box = dynamic_cast<SwoonixChatBox*>(item)) {
        out.push_back((box->gameObject().name() == "ChatRight" ? "R:" : "L:") + box->chatSentence);
      } else if (auto* title = dynamic_cast<SwoonixTittleChat*>(item)) {
        out.push_back("T:" + title->chatSentence);
      } else if (auto* image = dynamic_cast<SwoonixChatImage*>(item)) {
        out.push_back(std::string("P:") + (image->gameObject().name() == "ChatPhotoLeft" ? "L:" : "R:") +
                      image->photoName);
      } else if (auto* voice = dynamic_cast<SwoonixVoiceChat*>(item)) {
        out.push_back("V:" + voice->voiceName);
      }
    }
    return out;
  }
  // The texts of the choice boxes on screen.
  std::vector<std::string> Choices() {
    std::vector<std::string> out;
    for (const auto& box : panel().choice) {
      if (box && !box->gameObject().pendingDestroy()) out.push_back(box->chatSentenceText->text());
    }
    return out;
  }
  // Taps an object wherever it is (objects of one name cannot be told apart by path).
  void TapObject(Engine::Object& o) {
    runtime().ui().RebuildLayout();
    Tap(Engine::ScreenCenter(o));
  }
  // The chat list from the top.
  std::vector<std::string> ChatList() {
    std::vector<std::string> out;
    Engine::Object& list = Get("Canvas/ChatList/Viewport/Content");
    for (size_t i = 0; i < list.childCount(); ++i) out.push_back(list.child(i)->name());
    return out;
  }
  void TapChoice(size_t index) {
    // Boxes share one name: tap by position.
    Engine::Object& o = panel().choice.at(index)->gameObject();
    runtime().ui().RebuildLayout();
    Tap(Engine::ScreenCenter(o));
  }
  int Coins() { return CurrencyController::GetBalance(0); }
  int Diamonds() { return CurrencyController::GetBalance(1); }
  void SetCoins(int n) { prefs().SetInt(CurrencyController::BalanceKey(0), n); }
  void SetDiamonds(int n) { prefs().SetInt(CurrencyController::BalanceKey(1), n); }
  // The type of the dialog on top, -1 for none.
  int ShownDialog() {
    Dialog* dialog = DialogController::instance ? DialogController::instance->current() : nullptr;
    return dialog ? static_cast<int>(dialog->dialogType) : -1;
  }
  std::string ToastText() {
    return Toast::instance && Toast::instance->toastText ? Toast::instance->toastText->text() : "";
  }

  // Runs until the panel waits for the player (a tap, a choice or the end of the file).
  void RunUntilWaiting(double maxSeconds = 60) {
    RunUntil([this] { return Waiting(); }, maxSeconds, "the chat to wait");
  }
  std::vector<std::string> StoredHistory(const std::string& id = Girl) {
    std::vector<std::string> out;
    int n = prefs().GetInt(id + "Temp_Amount_History_Conversation_Data", 0);
    for (int i = 0; i < n; ++i) out.push_back(prefs().GetString(id + "History_Conversation_Data_" + std::to_string(i)));
    return out;
  }

 private:
  std::filesystem::path root_;
};
