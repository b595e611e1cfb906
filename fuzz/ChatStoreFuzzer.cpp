// The chat app on an arbitrary saved store: the input is a store, one entry a line, and the real
// scene "SwoonixMainmenu" is played on it with the sample content: a few frames of the hub, then
// a chat opened and tapped through, then back to the list. No crash, no hang, no frame over a
// second, a log that does not grow with what is stored, memory within libFuzzer's limit.
//
// A line is `TYPE KEY=VALUE`:
//   i KEY=123        an int (any; digits beyond the range give INT_MIN or INT_MAX)
//   f KEY=1.5        a float ("inf", "nan", "3e38" too)
//   s KEY=text       a string; "\n", "\\" and "\xHH" are escapes
//   r KEY=N text     a string of N bytes (at most 1 MiB): the text repeated
//   o N              the chat to open: the Nth button of the list (default 0)
//   x N, y N         the (N/4)th stored int (float) in key order set to an end of its range:
//                    INT_MAX, INT_MIN, -1, 2e9 (inf, nan, 3e38, -inf) by N % 4
// Keys are the game's own, taken from the seeds (the stores of the kill test) and the dictionary.
// SWOONIX_FUZZ_LOG=1 prints what the game logged, SWOONIX_FUZZ_TRACE=1 what was tapped.
#include <algorithm>
#include <charconv>
#include <climits>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <limits>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "fuzz/FuzzSupport.h"
#include "game/scenes/Scenes.h"

namespace {

// A quarter second a frame: cooldowns, typing and the reading pause are seconds long.
constexpr int64_t FrameMicros = Engine::Time::MicrosPerSecond / 4;
constexpr auto MaxFrame = std::chrono::seconds(1);
constexpr int HubFrames = 12;
constexpr int ChatTaps = 12;
constexpr size_t MaxEntries = 4000;
constexpr size_t MaxRepeated = 1024 * 1024;
// What one run logs whatever the store holds (the scene's own lines), on top of OutputBound.
constexpr size_t LogBaseline = 512 * 1024;

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    if (c == 'n') {
      out += '\n';
    } else if (c == 'x' && i + 2 < text.size()) {
      unsigned value = 0;
      auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
      if (ec == std::errc() && end == text.data() + i + 3) {
        out += static_cast<char>(value);
        i += 2;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Digits beyond the range of an int are its end: a mutation that lengthens a number reaches
// INT_MIN and INT_MAX at once.
int ReadInt(std::string_view text) {
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) v = text.starts_with('-') ? LLONG_MIN : LLONG_MAX;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

struct Store {
  Engine::PrefsSnapshot snapshot;
  size_t open = 0;
  std::vector<size_t> intEnds, floatEnds;
};

// `x N` and `y N`: one of the stored ints (floats), picked by N among them in key order, set to
// an end of its range, so that a small mutation reaches any key of a seed.
void ApplyEnds(Store& store) {
  auto apply = [&](const std::vector<size_t>& picks, auto isType, auto value) {
    std::vector<const std::string*> keys;
    for (const auto& [key, v] : store.snapshot.values) {
      if (isType(v)) keys.push_back(&key);
    }
    if (keys.empty()) return;
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    for (size_t n : picks) store.snapshot.values[*keys[(n / 4) % keys.size()]] = value(n % 4);
  };
  apply(store.intEnds, [](const Engine::PrefsValue& v) { return std::holds_alternative<int>(v); },
        [](size_t k) -> Engine::PrefsValue {
          const int ends[] = {INT_MAX, INT_MIN, -1, 2000000000};
          return ends[k];
        });
  apply(store.floatEnds, [](const Engine::PrefsValue& v) { return std::holds_alternative<float>(v); },
        [](size_t k) -> Engine::PrefsValue {
          const float ends[] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3e38f,
                                -std::numeric_limits<float>::infinity()};
          return ends[k];
        });
}

Store ReadStore(std::string_view input) {
  Store store;
  size_t entries = 0;
  while (!input.empty() && entries < MaxEntries) {
    size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.size() < 3 || line[1] != ' ') continue;
    const char type = line[0];
    std::string_view rest = line.substr(2);
    if (type == 'o') {
      std::from_chars(rest.data(), rest.data() + rest.size(), store.open);
      continue;
    }
    if (type == 'x' || type == 'y') {
      size_t n = 0;
      std::from_chars(rest.data(), rest.data() + rest.size(), n);
      (type == 'x' ? store.intEnds : store.floatEnds).push_back(n);
      continue;
    }
    size_t eq = rest.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key = Unescape(rest.substr(0, eq));
    std::string_view value = rest.substr(eq + 1);
    ++entries;
    if (type == 'i') {
      store.snapshot.values.insert_or_assign(std::move(key), ReadInt(value));
    } else if (type == 'f') {
      float v = 0;
      std::from_chars(value.data(), value.data() + value.size(), v);
      store.snapshot.values.insert_or_assign(std::move(key), v);
    } else if (type == 's') {
      store.snapshot.values.insert_or_assign(std::move(key), Unescape(value));
    } else if (type == 'r') {
      size_t n = 0;
      auto [after, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      std::string unit = Unescape(value.substr(static_cast<size_t>(after - value.data())));
      if (unit.empty()) unit = "x";
      n = std::min(n, MaxRepeated);
      std::string text;
      text.reserve(n);
      while (text.size() < n) text.append(unit, 0, std::min(unit.size(), n - text.size()));
      store.snapshot.values.insert_or_assign(std::move(key), std::move(text));
    }
  }
  return store;
}

bool Trace() {
  static const bool trace = std::getenv("SWOONIX_FUZZ_TRACE") != nullptr;
  return trace;
}

class Game {
 public:
  explicit Game(Engine::PrefsSnapshot snapshot) {
    Engine::RuntimeConfig config;
    config.contentRoot = SWOONIX_FUZZ_CONTENT;
    config.seed = 3;
    config.prefsBackend = std::make_unique<Engine::MemoryPrefsBackend>(std::move(snapshot));
    runtime_ = std::make_unique<Engine::Runtime>(std::move(config));
    RegisterScenes(runtime_->scenes());
    Timed([&] { runtime_->LoadSceneImmediate("SwoonixMainmenu"); });
  }

  Engine::Runtime& runtime() { return *runtime_; }

  void Frame() {
    Timed([&] { runtime_->Tick(FrameMicros); });
  }
  void TapAt(Engine::Vec2 at) {
    runtime_->input().QueuePointer({Engine::PointerSample::Type::Down, at, 0});
    Frame();
    runtime_->input().QueuePointer({Engine::PointerSample::Type::Up, at, 0});
    Frame();
  }
  // A tap at the object's centre, when it is shown and a tap there reaches it.
  bool Tap(Engine::Object* o) {
    if (!o || !o->activeInHierarchy()) return false;
    runtime_->ui().RebuildLayout();
    Engine::Vec2 at = Engine::ScreenCenter(*o);
    Engine::Object* hit = Engine::RaycastUi(*runtime_, at);
    if (!hit || (hit != o && !hit->IsChildOf(*o))) {
      if (Trace()) std::fprintf(stderr, "tap on %s reaches %s\n", o->Path().c_str(), hit ? hit->Path().c_str() : "nothing");
      return false;
    }
    TapAt(at);
    return true;
  }

 private:
  template <class F> void Timed(F&& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    FUZZ_CHECK(std::chrono::steady_clock::now() - start < MaxFrame);
  }

  std::unique_ptr<Engine::Runtime> runtime_;
};

// The open panel (the one shown under "Canvas/Panels"), or null.
Engine::Object* OpenPanel(Engine::Runtime& runtime) {
  Engine::Object* panels = runtime.Find("Canvas/Panels");
  if (!panels || !panels->activeInHierarchy()) return nullptr;
  for (size_t i = 0; i < panels->childCount(); ++i) {
    if (panels->child(i)->activeSelf()) return panels->child(i);
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::ResetLog();
  Store store = ReadStore(std::string_view(reinterpret_cast<const char*>(data), size));
  ApplyEnds(store);
  {
    Game game(std::move(store.snapshot));
    for (int i = 0; i < HubFrames; ++i) game.Frame();

    // Open one chat from the list, as a finger would (on a first visit, after a like).
    if (!game.Tap(game.runtime().Find("Canvas/BottomBar/ChatTab"))) {
      game.Tap(game.runtime().Find("Canvas/Deck/LikeDislike/LikeButton"));
      // The celebration of the match takes every tap while it shows.
      for (int i = 0; i < 24; ++i) game.Frame();
      game.Tap(game.runtime().Find("Canvas/BottomBar/ChatTab"));
    }
    for (int i = 0; i < 2; ++i) game.Frame();
    if (Engine::Object* content = game.runtime().Find("Canvas/ChatList/Viewport/Content")) {
      std::vector<Engine::Object*> buttons;
      for (size_t i = 0; i < content->childCount(); ++i) {
        if (content->child(i)->activeSelf()) buttons.push_back(content->child(i));
      }
      bool opened = !buttons.empty() && game.Tap(buttons[store.open % buttons.size()]);
      if (Trace()) std::fprintf(stderr, "chat list: %zu buttons, opened: %d\n", buttons.size(), opened);
    }
    for (int tap = 0; tap < ChatTaps; ++tap) {
      Engine::Object* panel = OpenPanel(game.runtime());
      if (!panel) {
        game.Frame();
        continue;
      }
      // Whatever is there to go on with: an overlay's button, a choice, the tap to continue, or
      // just time.
      bool tapped = false;
      for (const char* button : {"ChangeLanguagePanel/Box/OkButton", "InsufficientPanel/Box/CloseButton",
                                 "CooldownPanel/Box/SkipButton"}) {
        if (!tapped) tapped = game.Tap(panel->Find(button));
      }
      if (Engine::Object* choices = panel->Find("ChoiceContainer"); !tapped && choices && choices->childCount() > 0) {
        tapped = game.Tap(choices->child(0));
      }
      if (!tapped) tapped = game.Tap(panel->Find("ChatView/ClickToContinue"));
      if (Trace()) std::fprintf(stderr, "chat %s: tapped %d\n", panel->name().c_str(), tapped);
      game.Frame();
    }
    if (Engine::Object* panel = OpenPanel(game.runtime())) game.Tap(panel->Find("Header/BackButton"));
    for (int i = 0; i < 4; ++i) game.Frame();
  }
  FUZZ_CHECK(Fuzz::Logged().bytes <= Fuzz::OutputBound(size) + LogBaseline);
  return 0;
}
