// The chat player on arbitrary scripts: the input (up to its first NUL byte) is a character's
// episode in a content folder of its own, played headless in the chat scene as the hub lays it
// out; the bytes after the NUL are the player's taps and choices. A step may not stay in
// `chatting` (typing, timing, a bubble on its way) longer than MaxChattingSeconds.
// SWOONIX_FUZZ_TRACE=1 prints the panel's state at every action (for reproducing a finding).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "fuzz/FuzzSupport.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/ChatPanelPrefab.h"
#include "game/chat/SwoonixChatButton.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixChoiceBox.h"
#include "game/chat/SwoonixObjectPoolManger.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/GameMasterPrefab.h"
#include "game/economy/ToastPanel.h"
#include "game/shared/Currency.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* Girl = "Aira";
constexpr const char* PanelPath = "Canvas/Panels/Aira";
// A quarter second a frame: the player's timers are seconds long.
constexpr int64_t FrameMicros = Engine::Time::MicrosPerSecond / 4;
constexpr double FrameSeconds = 0.25;
// The longest a step may keep the panel busy: a typing delay, the reading pause, a picture's
// settling and the scroll, with room to spare.
constexpr double MaxChattingSeconds = 30;
// When to stop a script that loops through taps: this many player actions, or frames.
constexpr int MaxActions = 64;
constexpr int MaxFrames = 2000;

// The content every input shares: a photo record and a voice clip of Aira. Each input replaces
// the two episode files (hard links to one file, so that "Episode 2" can be jumped to).
struct Content {
  fs::path root;
  fs::path episode;
};

void WriteVoiceClip(const fs::path& file) {
  // A silent 8 kHz mono WAV of a tenth of a second.
  const uint32_t rate = 8000, data = 800;
  std::string wav = "RIFF";
  auto u32 = [&](uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
  u32(36 + data);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate);
  u16(1);
  u16(8);
  wav += "data";
  u32(data);
  wav.append(data, '\x80');
  Fuzz::WriteFile(file, wav);
}

const Content& TheContent() {
  static const Content content = [] {
    Content c;
    c.root = Fuzz::ScratchFolder() / "chat-content";
    fs::path folder = c.root / "Room/SwoonixChat" / Girl / "id";
    c.episode = folder / "Episode 1.txt";
    Fuzz::WriteFile(c.episode, "");
    fs::create_hard_link(c.episode, folder / "Episode 2.txt");
    Fuzz::WriteFile(c.root / "Room/Album/1.json",
                    R"({"photoComponent": {"unlocked": 0, "photoID": 1, "girlID": "Aira",)"
                    R"( "image": "Room/AlbumImage/Aira/beach_01"}, "forFlirt": false})");
    WriteVoiceClip(c.root / "Room/SwoonixVoiceChat" / Girl / "hello.wav");
    return c;
  }();
  return content;
}

// The player's choices: one byte each, then always the first option once the bytes run out.
class Actions {
 public:
  explicit Actions(std::string_view bytes) : bytes_(bytes) {}
  uint8_t Next() {
    ++used_;
    if (at_ >= bytes_.size()) return 0;
    return static_cast<uint8_t>(bytes_[at_++]);
  }
  int used() const { return used_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  int used_ = 0;
};

class ChatScene {
 public:
  explicit ChatScene(const fs::path& contentRoot) {
    Engine::RuntimeConfig config;
    config.contentRoot = contentRoot;
    config.seed = 7;
    runtime_ = std::make_unique<Engine::Runtime>(std::move(config));
    Engine::Prefs& prefs = runtime_->prefs();
    // Enough of every currency that paid replies, pictures and cooldown skips go through.
    prefs.SetInt(CurrencyController::BalanceKey(Currency::Coin), 1000000);
    prefs.SetInt(CurrencyController::BalanceKey(Currency::Diamond), 1000000);
    runtime_->scenes().Register("SwoonixMainmenu", [this](Engine::Scene&) { Build(); });
    runtime_->LoadSceneImmediate("SwoonixMainmenu");
    if (!DialogController::instance) runtime_->Instantiate(MakeGameMaster(), nullptr, "GameMaster");
    Frame();
  }

  Engine::Runtime& runtime() { return *runtime_; }
  SwoonixChattingSystem* panel() {
    Engine::Object* o = runtime_->Find(PanelPath);
    return o ? o->GetComponent<SwoonixChattingSystem>() : nullptr;
  }
  bool Shown(const std::string& child) {
    Engine::Object* o = runtime_->Find(std::string(PanelPath) + "/" + child);
    return o && o->activeInHierarchy();
  }

  void Frame() { runtime_->Tick(FrameMicros); }

  // A press and a release through the input system, a frame each.
  void TapAt(Engine::Vec2 at) {
    runtime_->input().QueuePointer({Engine::PointerSample::Type::Down, at, 0});
    Frame();
    runtime_->input().QueuePointer({Engine::PointerSample::Type::Up, at, 0});
    Frame();
  }
  // Taps the object where a tap reaches it (a picture on top takes a tap at the centre, as it
  // would from a player's finger); false when nothing of it can be reached.
  bool Tap(Engine::Object* o) {
    if (!o || !o->activeInHierarchy()) return false;
    runtime_->ui().RebuildLayout();
    Engine::Rect area = Engine::ScreenRect(*o);
    std::vector<Engine::Vec2> points = {Engine::ScreenCenter(*o)};
    for (int row = 1; row < 8; ++row) {
      for (int column = 1; column < 4; ++column) {
        points.push_back({area.x + area.width * static_cast<float>(column) / 4,
                          area.y + area.height * static_cast<float>(row) / 8});
      }
    }
    for (Engine::Vec2 at : points) {
      Engine::Object* hit = Engine::RaycastUi(*runtime_, at);
      if (hit && (hit == o || hit->IsChildOf(*o))) {
        TapAt(at);
        return true;
      }
    }
    return false;
  }
  bool Tap(const std::string& path) { return Tap(runtime_->Find(path)); }
  bool TapPanel(const std::string& child) { return Tap(std::string(PanelPath) + "/" + child); }

 private:
  void Build() {
    Engine::Runtime& r = *runtime_;
    Engine::Object& canvas = Engine::Canvas::Create(r, "Canvas").gameObject();
    Engine::Object& hubObject = canvas.CreateChild("Hub");
    auto& hub = hubObject.AddComponent<SwoonixChattingManager>();
    hub.voiceChatPlayer = &hubObject.AddComponent<Engine::AudioSource>();
    Engine::Object& list = canvas.CreateChild("ChatList");
    list.rect().Stretch();
    list.AddComponent<Engine::VerticalLayoutGroup>().childForceExpandHeight = false;
    hub.scrollableChattingContainer = &list;
    auto* button = r.Instantiate(MakeChatButton(), &list, Girl).GetComponent<SwoonixChatButton>();
    Engine::Object& panels = canvas.CreateChild("Panels");
    panels.rect().Stretch();
    panels.SetActive(false);
    hub.chattingPanelContainer = &panels;
    auto* panel = r.Instantiate(MakeChatPanel(), &panels, Girl).GetComponent<SwoonixChattingSystem>();
    panel->randMin = 0.25f;
    panel->randMax = 1;
    Engine::Object& pool = r.Instantiate(MakeChatPool(), &canvas, "ChatPool");
    hub.swoonixObjectPoolManger = pool.GetComponent<SwoonixObjectPoolManger>();
    Engine::Object& viewer = r.Instantiate(MakeFullscreenViewer(), &canvas, "Viewer");
    hub.fullscreenPanel = &viewer;
    hub.imagePreview = viewer.Find("Picture")->GetComponent<Engine::Image>();
    Engine::Ref<SwoonixChattingManager> hubRef(&hub);
    viewer.Find("CloseButton")->GetComponent<Engine::Button>()->onClick.Connect([hubRef] {
      if (hubRef) hubRef->SetFullScreen(false);
    });
    r.Instantiate(MakeToastPanel(), &canvas, "Toast");
    hub.SetupCharacterChatting(Girl, *panel, button);
  }

  std::unique_ptr<Engine::Runtime> runtime_;
};

// One player action while the panel waits. False when there is nothing left to do.
bool Act(ChatScene& scene, SwoonixChattingSystem& panel, Actions& actions) {
  uint8_t b = actions.Next();
  static const bool trace = std::getenv("SWOONIX_FUZZ_TRACE") != nullptr;
  if (trace) {
    std::fprintf(stderr, "act %d: step %d of %zu, %zu bubbles, %zu choices, wait %d, overlays %d%d%d%d, continue %d\n",
                 b, panel.conversationStepNum, panel.fixedConversationStep.size(), panel.chattingItemTemp.size(),
                 panel.choice.size(), panel.wait, scene.Shown("InsufficientPanel"), scene.Shown("CooldownPanel"),
                 scene.Shown("ChangeLanguagePanel"), scene.Shown("EndChatPanel"),
                 scene.Shown("ChatView/ClickToContinue"));
  }
  switch (b % 8) {
    case 5: {
      // A tap anywhere on the screen.
      float x = static_cast<float>(actions.Next()) / 255.0f * scene.runtime().referenceWidth();
      float y = static_cast<float>(actions.Next()) / 255.0f * scene.runtime().referenceHeight();
      scene.TapAt({x, y});
      return true;
    }
    case 6:
      // Leave the chat and come back.
      if (scene.TapPanel("Header/BackButton")) scene.Frame();
      scene.Tap(std::string("Canvas/ChatList/") + Girl);
      return true;
    case 7:
      // The reset panel: play the episode again, or the whole story.
      if (!scene.TapPanel("Header/ResetButton")) break;
      if (!scene.TapPanel((b & 8) ? "ResetChatPanel/Box/RestartButton" : "ResetChatPanel/Box/ResetButton"))
        scene.TapPanel("ResetChatPanel/Box/CloseButton");
      return true;
    default:
      break;
  }
  // Go on: the overlay on top first, then a pending choice, then the tap to continue.
  if (Engine::Object* viewer = scene.runtime().Find("Canvas/Viewer"); viewer && viewer->activeInHierarchy())
    return scene.Tap("Canvas/Viewer/CloseButton");
  if (scene.Shown("InsufficientPanel")) return scene.TapPanel("InsufficientPanel/Box/CloseButton");
  if (scene.Shown("CooldownPanel")) return scene.TapPanel("CooldownPanel/Box/SkipButton");
  if (scene.Shown("ChangeLanguagePanel")) return scene.TapPanel("ChangeLanguagePanel/Box/OkButton");
  if (scene.Shown("EndChatPanel")) {
    // The end; now and then the player tries the episode again.
    if ((b & 0x30) != 0x30 || !scene.TapPanel("EndChatPanel/Box/ResetButton")) return false;
    return scene.TapPanel((b & 0x40) ? "ResetChatPanel/Box/RestartButton" : "ResetChatPanel/Box/ResetButton");
  }
  std::vector<Engine::Object*> boxes;
  for (const auto& box : panel.choice) {
    if (box && !box->gameObject().pendingDestroy() && box->gameObject().activeInHierarchy())
      boxes.push_back(&box->gameObject());
  }
  if (!boxes.empty()) return scene.Tap(boxes[(b >> 3) % boxes.size()]);
  if (scene.TapPanel("ChatView/ClickToContinue")) return true;
  // The end of a file that does not end the conversation: nothing more to play.
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  TheContent();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t nul = bytes.find('\0');
  std::string_view script = bytes.substr(0, nul);
  Actions actions(nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1));
  const Content& content = TheContent();
  Fuzz::WriteFile(content.episode, script);
  Fuzz::ResetLog();

  ChatScene scene(content.root);
  // Open the chat as the player does, from the chat list.
  scene.Tap(std::string("Canvas/ChatList/") + Girl);
  scene.Frame();

  int chattingFrames = 0;
  int idleFrames = 0;
  int reopenTries = 0;
  for (int frame = 0; frame < MaxFrames && actions.used() < MaxActions; ++frame) {
    SwoonixChattingSystem* panel = scene.panel();
    // A story scene named by the script is not registered here: the chat scene stays.
    FUZZ_CHECK(panel != nullptr);
    if (panel->chatState == ChatState::chatting) {
      if (++chattingFrames * FrameSeconds > MaxChattingSeconds) {
        std::fprintf(stderr, "chat_player: step %d (%s) stayed in chatting for %.0f s\n", panel->conversationStepNum,
                     panel->conversationStepNum >= 0 &&
                             panel->conversationStepNum < static_cast<int>(panel->fixedConversationStep.size())
                         ? panel->fixedConversationStep[static_cast<size_t>(panel->conversationStepNum)].c_str()
                         : "past the end",
                     chattingFrames * FrameSeconds);
        FUZZ_CHECK(!"a step stays in chatting");
      }
      scene.Frame();
      continue;
    }
    chattingFrames = 0;
    if (!panel->gameObject().activeInHierarchy()) {
      // Left through the back button or a random tap: the player opens the chat again.
      if (++reopenTries > 3) break;
      scene.Tap(std::string("Canvas/ChatList/") + Girl);
      scene.Frame();
      continue;
    }
    reopenTries = 0;
    if (panel->chatState == ChatState::waitchat) {
      // Let scrolls and tweens settle a little before acting, as a player would.
      if (++idleFrames < 3) {
        scene.Frame();
        continue;
      }
      idleFrames = 0;
      if (!Act(scene, *panel, actions)) break;
      continue;
    }
    idleFrames = 0;
    scene.Frame();
  }
  FUZZ_CHECK(Fuzz::Logged().bytes <= 64 * Fuzz::OutputBound(size));
  return 0;
}
