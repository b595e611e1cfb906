#include "app/Playthrough.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/ScreenTargets.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Parse.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerEvents.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsBackend.h"
#include "engine/resources/FileText.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/chat/ChatEconomy.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChatLibrary.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/economy/CurrencyController.h"
#include "game/matching/MatchKeys.h"
#include "game/shared/Language.h"
#include "game/story/ChattingManager.h"
#include "game/story/ImageConversation.h"
#include "game/story/StoryHandOver.h"
#include "game/story/StoryPhoto.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage =
    "usage: swoonix script play [--content DIR] [--save FILE] [--seed N] [--fps N] [--lang id|en]\n"
    "                           [--character ID] [--verbose] [--economy] [--every-frame]\n"
    "  A bot plays every chat of the content through in the chat app, as a player would (answers\n"
    "  taken in turn, everything for sale bought, cooldowns skipped, a failed episode replayed with\n"
    "  other answers, locked cards unlocked), in each language; prints what every chat reached and\n"
    "  exits 1 if one gets stuck or cannot be reached. First it checks the economy: the coins and\n"
    "  diamonds the cheapest way through each chat needs; a chat a new player cannot afford is a\n"
    "  problem too. --economy: only that check. Where everything in the game waits for a time, the\n"
    "  clock jumps to it instead of playing the frames between; --every-frame plays them all\n"
    "  (the same frames, taps and results, only slower).\n";

constexpr const char* ChatAppScene = "SwoonixMainmenu";
constexpr const char* MainMenuScene = "mainMenu";
// Enough to buy everything: the bot tests the chats, not the economy.
constexpr int Coins = 1'000'000;
constexpr int Diamonds = 100'000;
// With nothing new this long (game time), the chat on screen is stuck: no state of the chats and
// the story scene that this language's play had not been in before. A loop (a story scene that
// hands back without its finish key, so the chat sends the player in again) repeats its states.
constexpr double StuckSeconds = 180;
// A failed episode is replayed with other answers this many times before its failure counts.
constexpr int Retries = 4;
// Game time between two looks at the screen, as a quick player.
constexpr double ThinkSeconds = 0.25;

struct Options {
  AppOptions app;
  std::vector<std::string> languages{"id", "en"};
  // Empty: everyone with scripts.
  std::string character;
  bool verbose = false;
  // Only the economy check, no play.
  bool economyOnly = false;
  // Plays idle frames too instead of jumping over them.
  bool everyFrame = false;
};

// What one chat reached in one language.
struct Played {
  std::string ending;
  std::string lastEpisode;
  int episodes = 1;
  int lines = 0;
  int replays = 0;
};

// The characters with scripts in `language`, from the content folder.
std::vector<std::string> CastWithScripts(const fs::path& content, const std::string& language) {
  std::vector<std::string> cast;
  std::error_code ec;
  fs::path root = content / "Room/SwoonixChat";
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    bool scripts = false;
    std::error_code inner;
    for (auto f = fs::directory_iterator(it->path() / language, inner); !inner && f != fs::directory_iterator();
         f.increment(inner))
      scripts = scripts || f->path().extension() == ".txt";
    if (scripts) cast.push_back(it->path().filename().string());
  }
  std::sort(cast.begin(), cast.end());
  return cast;
}

std::string ReadText(const fs::path& file) {
  return Engine::ReadFileText(file, Engine::Limits::MaxRecordFileBytes).value_or("");
}

class Bot {
 public:
  Bot(const Options& options, std::ostream& out)
      : options_(options), out_(out), frameMicros_((1'000'000 + options.app.fps - 1) / options.app.fps) {
    std::unique_ptr<Engine::PrefsBackend> prefs;
    if (options.app.save)
      prefs = std::make_unique<Engine::SqlitePrefsBackend>(*options.app.save);
    else
      prefs = std::make_unique<Engine::MemoryPrefsBackend>();
    runtime_ = std::make_unique<Engine::Runtime>(
        GameConfig(options.app, std::move(prefs), std::make_unique<Engine::SilentAudioBackend>()));
    Engine::Prefs& p = runtime_->prefs();
    p.SetInt("Currency_Balance_0", std::max(p.GetInt("Currency_Balance_0", 0), Coins));
    p.SetInt("Currency_Balance_1", std::max(p.GetInt("Currency_Balance_1", 0), Diamonds));
    // Locked cards too: every chat is to be played.
    for (const std::string& language : options.languages)
      for (const std::string& id : CastWithScripts(ContentRoot(options.app), language))
        p.SetInt(MatchKeys::Characters(id), 1);
    startCoins_ = p.GetInt("Currency_Balance_0", 0);
    startDiamonds_ = p.GetInt("Currency_Balance_1", 0);
    StartGame(*runtime_, options.app);
    Frame();
  }

  ~Bot() {
    if (runtime_) {
      runtime_->Quit();
      runtime_.reset();
    }
  }

  int Run() {
    const fs::path content = ContentRoot(options_.app);
    for (const std::string& language : options_.languages) {
      std::vector<std::string> cast = CastWithScripts(content, language);
      if (!options_.character.empty())
        std::erase_if(cast, [&](const std::string& id) { return id != options_.character; });
      if (cast.empty()) {
        Engine::Log::Error("script play: no chat scripts in {} for \"{}\"{}", (content / "Room/SwoonixChat").string(),
                           language, options_.character.empty() ? "" : " of " + options_.character);
        return 1;
      }
      CheckEconomy(language, cast);
      if (options_.character.empty() && language == options_.languages.front()) CheckStoryEconomy(content);
      if (options_.economyOnly) continue;
      if (!PlayLanguage(language, cast)) return 1;
    }
    if (!options_.economyOnly) Summary();
    return problems_ ? 1 : 0;
  }

 private:
  // --- The clock and the screen.
  void Frame() {
    runtime_->Tick(frameMicros_);
    ++frames_;
    ++ticked_;
  }
  void RunFor(double seconds) {
    auto frames = std::max<int64_t>(static_cast<int64_t>(seconds * 1e6 / static_cast<double>(frameMicros_) + 0.5), 1);
    for (int64_t i = 0; i < frames;) {
      // Whole frames in which nothing would happen pass on the clock alone.
      int64_t idle = options_.everyFrame ? 0 : runtime_->IdleFrames(frameMicros_, frames - i);
      if (idle > 0) {
        runtime_->SkipIdleFrames(idle, frameMicros_);
        frames_ += idle;
        i += idle;
        continue;
      }
      Frame();
      ++i;
    }
  }
  double GameSeconds() const { return static_cast<double>(frames_) * static_cast<double>(frameMicros_) / 1e6; }

  void Look() {
    // No frame played since the last look (the clock jumped, or nothing ran): the screen is as
    // it was, and so is what a tap reaches.
    if (lookedAt_ == ticked_ && layoutMarks_ == runtime_->ui().markCount()) return;
    lookedAt_ = ticked_;
    layoutMarks_ = runtime_->ui().markCount();
    screen_.Read(*runtime_);
  }
  bool Reachable(size_t i) { return screen_.Reachable(i); }
  const Engine::TapTarget* Reach(const std::string& path) { return screen_.Reach(path); }
  std::vector<size_t> Under(const std::string& prefix, bool reachableOnly = true) {
    return screen_.Under(prefix, reachableOnly);
  }
  bool Tap(const std::string& path, const char* why) {
    const Engine::TapTarget* t = Reach(path);
    if (!t) return false;
    TapAt(*t, path, why);
    return true;
  }
  // Like Tap, for a large widget partly under others: any point of it a tap reaches will do.
  bool TapAnywhere(const std::string& path, const char* why) {
    std::optional<Engine::TapTarget> t = screen_.ReachAnywhere(path);
    if (t) TapAt(*t, path, why);
    return t.has_value();
  }
  void TapAt(const Engine::TapTarget& t, const std::string& path, const char* why) {
    // Flushed: a watcher (the kill tests) acts on each tap as it happens.
    if (options_.verbose) out_ << fmt::format("[{:8.2f}] tap {} ({})\n", GameSeconds(), path, why) << std::flush;
    runtime_->input().QueuePointer({Engine::PointerSample::Type::Down, t.screenCenter, 0});
    Frame();
    runtime_->input().QueuePointer({Engine::PointerSample::Type::Up, t.screenCenter, 0});
    Frame();
    ++taps_;
  }

  // The character whose chat panel takes taps, if any.
  std::string OpenPanel() {
    const std::string prefix = "Canvas/Panels/";
    for (size_t i = 0; i < screen_.targets.size(); ++i) {
      if (!screen_.paths[i].starts_with(prefix) || !Reachable(i)) continue;
      size_t end = screen_.paths[i].find('/', prefix.size());
      if (end != std::string::npos) return screen_.paths[i].substr(prefix.size(), end - prefix.size());
    }
    return {};
  }

  // A story scene's own root object: looked up by name, not by a walk of the whole scene, which
  // grows with the chat on screen.
  template <class T> T* Root(const std::string& name) {
    Engine::Object* o = runtime_->activeScene().Find(name);
    T* t = o && o->activeInHierarchy() ? o->GetComponent<T>() : nullptr;
    return t && t->enabled() ? t : nullptr;
  }

  SwoonixChattingSystem* Panel(const std::string& id) {
    Engine::Object* o = runtime_->activeScene().Find("Canvas/Panels/" + id);
    return o ? o->GetComponent<SwoonixChattingSystem>() : nullptr;
  }

  // What moves when play goes on: the scene, and every chat's position and history.
  std::string Signature(const std::vector<std::string>& cast) {
    std::string s = runtime_->activeSceneName();
    if (auto* flowchart = Root<Engine::Flowchart>("Flowchart")) s += fmt::format("|story:{}", flowchart->stepsRun());
    for (const std::string& id : cast) {
      if (SwoonixChattingSystem* p = Panel(id)) {
        const ChatEpisode* e = p->currentEpisode();
        s += fmt::format("|{}:{}:{}:{}:{}", id, e ? e->name : "", p->conversationStepNum,
                         static_cast<int>(p->chatState), p->historyconversationAmount);
      }
      // A replay with other answers passes the states of the first try again.
      if (auto it = played_.find(Key(id)); it != played_.end()) s += fmt::format("r{}", it->second.replays);
    }
    return s + fmt::format("|{}", done_.size());
  }

  // --- Playing one language through.
  bool PlayLanguage(const std::string& language, const std::vector<std::string>& cast) {
    language_ = language;
    done_.clear();
    restart_.clear();
    // A chat already played (in another language or an earlier run) starts again from the
    // beginning, so that every line of this language is played.
    for (const std::string& id : cast) {
      if (runtime_->prefs().GetInt(ChatKeys::HistoryAmount(id), 0) == 0) continue;
      restart_.insert(id);
      // Her story scene is played again too, in this language.
      const std::string finishKey = runtime_->prefs().GetString(ChatKeys::FinishStoryKey(id), "");
      if (!finishKey.empty()) runtime_->prefs().SetInt(finishKey, 0);
    }
    std::set<std::string> seen;
    double since = GameSeconds();
    std::string lastScene;
    while (done_.size() < cast.size() || runtime_->activeSceneName() != MainMenuScene) {
      if (done_.size() == cast.size()) {
        // Everyone played: back to the main menu for the next language.
        Look();
        if (std::string open = OpenPanel(); !open.empty()) {
          if (!Tap("Canvas/Panels/" + open + "/Header/BackButton", "every chat played")) BackKey();
        } else {
          Tap("Canvas/Header/HomeButton", "every chat played");
        }
        RunFor(1);
        if (GameSeconds() - since > StuckSeconds) return Stuck("the chat app does not go back to the menu");
        continue;
      }
      Think(cast);
      if (seen.insert(Signature(cast)).second) {
        since = GameSeconds();
      } else if (GameSeconds() - since > StuckSeconds) {
        return Stuck("nothing new for " + fmt::format("{:g}", StuckSeconds) + " s of game time");
      }
      if (runtime_->quitRequested()) return Stuck("the game quit");
    }
    return true;
  }

  void Think(const std::vector<std::string>& cast) {
    const std::string& scene = runtime_->activeSceneName();
    Look();
    // An advert over any scene (a story's ten-minute interstitial): closed as a player would, once
    // its close button shows.
    if (Tap("AdCanvas/Backdrop/Card/Close", "close the advert")) return RunFor(ThinkSeconds);
    if (scene == MainMenuScene) {
      if (Language::Current(runtime_->prefs()) != language_) {
        if (Tap(language_ == "en" ? "Canvas/LanguagePanel/English" : "Canvas/LanguagePanel/Indonesian",
                "the language to play") ||
            Tap("Canvas/LanguageButton", "choose the language"))
          return RunFor(0.6);
      }
      if (Tap("Canvas/PlayButton", "into the chat app")) return RunFor(1.5);
      return RunFor(ThinkSeconds);
    }
    if (Root<StoryHandOver>("StoryHandOver")) return PlayStory();
    if (scene == "CostumeSelection") {
      // Dressing the hero before her story: what is free, and on through the lines.
      if (Tap("Canvas/Equip/PanelBuyItem/FreeButton", "wear what is free")) return RunFor(2);
      if (Tap("Canvas/TapArea", "on with the dressing")) return RunFor(0.6);
      return RunFor(ThinkSeconds);
    }
    if (scene != ChatAppScene) {
      // The splash, or a scene a chat led to: on to the main menu.
      if (scene != "splash") BackKey();
      return RunFor(ThinkSeconds);
    }
    // Closing takes a moment: wait it out rather than tap again.
    if (Tap("Canvas/Viewer/CloseButton", "close the picture")) return RunFor(0.6);
    if (std::string open = OpenPanel(); !open.empty()) {
      if (std::find(cast.begin(), cast.end(), open) != cast.end()) return PlayPanel(open);
      // Someone else's chat (a match on the way to hers): not this run's.
      if (!Tap("Canvas/Panels/" + open + "/Header/BackButton", "not a chat to play")) BackKey();
      return RunFor(ThinkSeconds);
    }
    // The deck first: every card is liked.
    bool cards = !Under("Canvas/Deck/CardContainer/", false).empty();
    if (cards) {
      if (Tap("Canvas/Deck/LikeDislike/LikeButton", "like her")) return RunFor(1);
      if (Tap("Canvas/BottomBar/DeckTab", "to the deck")) return RunFor(0.5);
    }
    for (const std::string& id : cast) {
      if (done_.count(id)) continue;
      if (Tap("Canvas/ChatList/Viewport/Content/" + id, "open her chat")) return RunFor(0.5);
    }
    bool listShown = !Under("Canvas/ChatList/").empty();
    if (!listShown && Tap("Canvas/BottomBar/ChatTab", "to the chat list")) return RunFor(0.5);
    // Nothing left to open, nothing left to match: who never showed cannot be reached.
    if (!cards && listShown) {
      for (const std::string& id : cast) {
        if (done_.count(id)) continue;
        Engine::Log::Error("script play: {} ({}): her chat never shows in the chat app (no card of the deck "
                           "matches her)", id, language_);
        Finish(id, "never reached", nullptr);
        ++problems_;
      }
    }
    RunFor(ThinkSeconds);
  }

  // A story scene a chat handed over to: read every line, answer the phone chat in turn, buy what
  // is for sale, take the call; the scene takes the player back to the chat at its end.
  void PlayStory() {
    const std::string chat = "Canvas/ChattingManager/";
    const std::string phone = "Canvas/ImageConversation/";
    stories_.insert(language_ + "/" + runtime_->activeSceneName());
    if (Tap(chat + "FullscreenPanel/CloseButton", "close the picture")) return RunFor(0.6);
    if (Tap(chat + "InsuficientPanel/Box/CloseButton", "out of money")) {
      Engine::Log::Error("script play: {} ({}): the bot ran out of money in the story", runtime_->activeSceneName(),
                         language_);
      ++problems_;
      return RunFor(ThinkSeconds);
    }
    for (size_t i : Under(phone)) {
      const std::string& path = screen_.paths[i];
      if (path.ends_with("/Locked/BuyButton")) {
        if (auto* paid = screen_.targets[i].object->GetComponentInParent<PaidImagePlot>()) storyPictures_.insert(paid->photoName);
        TapAt(screen_.targets[i], path, "buy her photo");
        return RunFor(0.6);
      }
    }
    for (size_t i : Under(chat + "ChattingPanel/ChatView/ChatContainer/")) {
      if (!screen_.paths[i].ends_with("/Locked/BuyButton")) continue;
      if (auto* bubble = screen_.targets[i].object->GetComponentInParent<ChatImageBehavior>())
        storyPictures_.insert(bubble->photoName);
      TapAt(screen_.targets[i], screen_.paths[i], "buy her picture");
      return RunFor(0.6);
    }
    if (std::vector<size_t> choices = Under(chat + "ChoicePanel/ChoiceContainer/"); !choices.empty()) {
      size_t pick = choices[static_cast<size_t>(storyChoices_++) % choices.size()];
      TapAt(screen_.targets[pick], screen_.paths[pick], "her chat's reply, in turn");
      return RunFor(ThinkSeconds);
    }
    for (size_t i : Under(phone)) {
      const std::string& path = screen_.paths[i];
      if (path.ends_with("_Button") || path.ends_with("/CloseButton")) {
        TapAt(screen_.targets[i], path, "the phone's button");
        return RunFor(0.6);
      }
    }
    if (TapAnywhere(chat + "ChattingPanel/ChatView", "read her chat") || Tap("Canvas/SayPanel/DialogBg", "read on") ||
        TapAnywhere("Canvas/SayClickArea", "read on"))
      return RunFor(ThinkSeconds);
    RunFor(ThinkSeconds);
  }

  void PlayPanel(const std::string& id) {
    const std::string p = "Canvas/Panels/" + id + "/";
    SwoonixChattingSystem* panel = Panel(id);
    auto wait = [&] { RunFor(ThinkSeconds); };
    if (done_.count(id)) {
      if (!Tap(p + "Header/BackButton", "her chat is played")) BackKey();
      return wait();
    }
    if (Tap(p + "InsufficientPanel/Box/CloseButton", "out of money")) {
      Engine::Log::Error("script play: {} ({}): the bot ran out of money", id, language_);
      ++problems_;
      Finish(id, "ran out of money", panel);
      return wait();
    }
    if (Tap(p + "ChangeLanguagePanel/Box/OkButton", "started in the other language")) {
      restart_.insert(id);
      return wait();
    }
    if (restart_.count(id)) {
      if (Tap(p + "ResetChatPanel/Box/RestartButton", "play her story again from the start")) {
        restart_.erase(id);
        played_[Key(id)] = Played{};
        turn_[id] = 0;
        return RunFor(1);
      }
      if (Tap(p + "EndChatPanel/Box/ResetButton", "to the reset") ||
          Tap(p + "EndChatPanel/Box/NextEpisodeButton", "close the ending") ||
          Tap(p + "Header/ResetButton", "to the reset"))
        return wait();
    }
    if (Reach(p + "ResetChatPanel/Box/ResetButton")) {
      Tap(p + "ResetChatPanel/Box/ResetButton", "replay this episode with other answers");
      return RunFor(1);
    }
    Played& played = played_[Key(id)];
    const ChatEpisode* episode = panel ? panel->currentEpisode() : nullptr;
    if (Reach(p + "EndChatPanel/Box/NextEpisodeButton")) {
      bool last = panel && episode && !panel->chatData.chatData().empty() &&
                  panel->chatData.chatData().back().name == episode->name;
      if (last) return Finish(id, "success", panel), wait();
      Tap(p + "EndChatPanel/Box/NextEpisodeButton", "on to the next episode");
      return wait();
    }
    if (Reach(p + "EndChatPanel/Box/ResetButton")) {
      if (played.replays >= Retries) return Finish(id, "failed", panel), wait();
      ++played.replays;
      turn_[id] = 0;
      Tap(p + "EndChatPanel/Box/ResetButton", "she said no: try other answers");
      return wait();
    }
    if (Tap(p + "CooldownPanel/Box/SkipButton", "skip her cooldown")) return wait();
    std::vector<size_t> choices = Under(p + "ChoiceContainer/");
    // A box is the widget itself, not a widget inside one.
    std::erase_if(choices, [&](size_t i) {
      return std::any_of(choices.begin(), choices.end(),
                         [&](size_t j) { return j != i && screen_.targets[j].object->IsChildOf(*screen_.targets[i].object); });
    });
    if (!choices.empty()) {
      // Top to bottom, as the player reads them.
      std::stable_sort(choices.begin(), choices.end(),
                       [&](size_t a, size_t b) { return screen_.targets[a].screenCenter.y < screen_.targets[b].screenCenter.y; });
      // Answers in turn, each replay of a failed episode one further along.
      size_t pick = static_cast<size_t>(turn_[id]++ + played.replays) % choices.size();
      TapAt(screen_.targets[choices[pick]], screen_.paths[choices[pick]], "answer");
      return wait();
    }
    for (size_t i = 0; i < screen_.targets.size(); ++i) {
      if (screen_.targets[i].object->name() == "BuyButton" && screen_.paths[i].starts_with(p) && Reachable(i)) {
        const Engine::Prefs& prefs = runtime_->prefs();
        int64_t before = int64_t{prefs.GetInt("Currency_Balance_0", 0)} + prefs.GetInt("Currency_Balance_1", 0);
        TapAt(screen_.targets[i], screen_.paths[i], "buy it");
        RunFor(1);
        // A tap while the lock still fades out buys nothing: count what was paid for.
        if (int64_t{prefs.GetInt("Currency_Balance_0", 0)} + prefs.GetInt("Currency_Balance_1", 0) < before) ++bought_;
        return;
      }
    }
    if (TapAnywhere(p + "ChatView/ClickToContinue", "go on")) return wait();
    // The end of her script, with no ending: what there is of her story is played.
    if (panel && episode && panel->chatState == ChatState::waitchat && !panel->wait &&
        panel->conversationStepNum >= episode->StepCount()) {
      bool last = !panel->chatData.chatData().empty() && panel->chatData.chatData().back().name == episode->name;
      if (!last) {
        Engine::Log::Error("script play: {} ({}): {} ends with no next episode: her later episodes are never played",
                           id, language_, episode->file);
        ++problems_;
      }
      return Finish(id, last ? "end of her script" : "stopped at the end of an episode", panel), wait();
    }
    wait();
  }

  void BackKey() {
    runtime_->input().QueueKey(Engine::Key::Back, true);
    Frame();
    runtime_->input().QueueKey(Engine::Key::Back, false);
    Frame();
  }

  std::string Key(const std::string& id) const { return language_ + "/" + id; }

  void Finish(const std::string& id, const std::string& ending, SwoonixChattingSystem* panel) {
    done_.insert(id);
    Played& played = played_[Key(id)];
    played.ending = ending;
    played.lines = runtime_->prefs().GetInt(ChatKeys::HistoryAmount(id), 0);
    if (panel && panel->currentEpisode()) {
      played.lastEpisode = panel->currentEpisode()->name;
      const auto& files = panel->chatData.chatData();
      for (size_t i = 0; i < files.size(); ++i)
        if (files[i].name == played.lastEpisode) played.episodes = static_cast<int>(i) + 1;
    }
    if (options_.verbose) out_ << fmt::format("[{:8.2f}] {} ({}): {}\n", GameSeconds(), id, language_, ending);
  }

  bool Stuck(const std::string& why) {
    std::string open = OpenPanel();
    std::string where;
    if (SwoonixChattingSystem* panel = open.empty() ? nullptr : Panel(open); panel && panel->currentEpisode())
      where = " at " + panel->currentEpisode()->Where(panel->conversationStepNum);
    Engine::Log::Error("script play: stuck in {} ({}){}: {}", open.empty() ? runtime_->activeSceneName() : open,
                       language_, where, why);
    std::string texts;
    for (const Engine::VisibleText& t : Engine::CollectVisibleTexts(*runtime_))
      if (!t.covered) texts += "\n  screen: " + t.text;
    std::string taps;
    Look();
    for (size_t i = 0; i < screen_.targets.size(); ++i)
      if (Reachable(i)) taps += "\n  tap target: " + screen_.paths[i];
    Engine::Log::Error("script play: what the screen shows:{}{}", texts, taps);
    Summary();
    return false;
  }

  // What the cheapest way through each chat costs, against what a new player has: the starting
  // purse (the game grants nothing in the chats before their end).
  void CheckEconomy(const std::string& language, const std::vector<std::string>& cast) {
    const int coins = CurrencyController::StartingCoins;
    const int diamonds = 0;
    for (const std::string& id : cast) {
      SwoonixChatLibrary library;
      if (!library.Load(runtime_->resources(), id, language)) continue;
      ChatEconomy::Result r = ChatEconomy::CheapestPath(library);
      std::string key = language + "/" + id;
      if (!r.finishes) {
        out_ << fmt::format("economy {}: no way through to an ending\n", key);
        ++problems_;
        continue;
      }
      bool affordable = r.cost.coins <= coins && r.cost.diamonds <= diamonds;
      out_ << fmt::format("economy {}: the cheapest way to \"{}\" needs {} coins and {} diamonds{}\n", key, r.ending,
                          r.cost.coins, r.cost.diamonds,
                          affordable ? "" : fmt::format("; a new player has {} coins and {} diamonds", coins, diamonds));
      if (affordable) continue;
      ++problems_;
      for (const std::string& paid : r.payments) out_ << "  paid at " << paid << "\n";
    }
  }

  // The story's obligatory spends: the keys that open the map's worlds after the first. A new player
  // has none; rewarded videos pay them. What an episode sells on the way is optional (`swoonix
  // story play` checks that every success is reached with nothing to spend).
  void CheckStoryEconomy(const fs::path& content) {
    int episodes = 0;
    std::error_code ec;
    while (episodes < 15 && fs::is_regular_file(content / "Story" / fmt::format("scene{}", episodes + 1) / "episode.txt", ec))
      ++episodes;
    if (episodes == 0) return;
    // The settings as the game reads them (defaults 1 and 1; the game bounds them the same way).
    int openEpisodeCost = 1, rewardedVideoAmount = 1;
    auto settings = nlohmann::json::parse(ReadText(content / "Config/GameConfig.json"), nullptr, false);
    if (settings.is_object()) {
      openEpisodeCost = std::clamp(settings.value("openEpisodeCost", 1), 0, 1'000'000);
      rewardedVideoAmount = std::clamp(settings.value("rewardedVideoAmount", 1), 0, 1'000'000);
    }
    const int keys = std::max(0, episodes - 1) * openEpisodeCost;
    const int perVideo = rewardedVideoAmount;
    if (keys == 0) {
      out_ << fmt::format("economy story: {} episode(s), nothing to pay to open them\n", episodes);
      return;
    }
    if (perVideo <= 0) {
      out_ << fmt::format("economy story: opening episodes 2 to {} needs {} keys, and a rewarded video pays none\n",
                          episodes, keys);
      ++problems_;
      return;
    }
    out_ << fmt::format("economy story: opening episodes 2 to {} needs {} keys; a new player has 0 and earns {} a "
                        "rewarded video: {} videos\n",
                        episodes, keys, perVideo, (keys + perVideo - 1) / perVideo);
  }

  void Summary() {
    int lines = 0;
    for (const auto& [key, played] : played_) {
      if (played.ending.empty()) continue;
      lines += played.lines;
      out_ << fmt::format("{}: {}, {} of her episodes (last \"{}\"), {} lines, {} {}\n", key, played.ending,
                          played.episodes, played.lastEpisode, played.lines, played.replays,
                          played.replays == 1 ? "replay" : "replays");
    }
    const Engine::Prefs& p = runtime_->prefs();
    out_ << fmt::format(
        "played {} chats: {} lines, {} things bought, {} coins and {} diamonds spent, {} taps, {:.0f} s of game "
        "time ({} frames)\n",
        played_.size(), lines, bought_, startCoins_ - p.GetInt("Currency_Balance_0", 0),
        startDiamonds_ - p.GetInt("Currency_Balance_1", 0), taps_, GameSeconds(), frames_);
    // Not in the transcript: it is the same whether the clock jumps or not.
    std::cerr << fmt::format("script play: {} of the {} frames played, the clock jumped over the rest\n", ticked_,
                             frames_);
    int storyBought = 0;
    for (const std::string& name : storyPictures_) storyBought += p.GetInt(StoryPhoto::UnlockedKey(name), 0) != 0;
    if (!stories_.empty())
      out_ << fmt::format("played {} story scenes, {} story pictures bought\n", stories_.size(), storyBought);
    out_.flush();
  }

  Options options_;
  std::ostream& out_;
  int64_t frameMicros_;
  std::unique_ptr<Engine::Runtime> runtime_;
  ScreenTargets screen_;
  std::string language_;
  std::set<std::string> done_;
  std::set<std::string> restart_;
  std::map<std::string, int> turn_;
  std::map<std::string, Played> played_;
  int64_t frames_ = 0;
  int64_t ticked_ = 0;  // of frames_, those played rather than jumped over
  int64_t lookedAt_ = -1;  // ticked_ at the last look
  uint64_t layoutMarks_ = 0;
  int taps_ = 0;
  std::set<std::string> stories_;
  std::set<std::string> storyPictures_;
  int storyChoices_ = 0;
  int bought_ = 0;
  int problems_ = 0;
  int startCoins_ = 0;
  int startDiamonds_ = 0;
};

}  // namespace

int RunPlaythroughCommand(const std::vector<std::string>& args) {
  Options options;
  options.app.mode = AppOptions::Mode::Headless;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return !out.empty();
    };
    std::string v;
    bool ok = true;
    if (a == "--content") {
      ok = value(v);
      options.app.content = v;
    } else if (a == "--save") {
      ok = value(v);
      options.app.save = v;
    } else if (a == "--seed") {
      ok = value(v) && Engine::ParseWhole(v, options.app.seed);
    } else if (a == "--fps") {
      ok = value(v) && Engine::ParseWhole(v, options.app.fps) && options.app.fps >= 1 && options.app.fps <= 1000;
    } else if (a == "--lang") {
      ok = value(v) && (v == "id" || v == "en");
      options.languages = {v};
    } else if (a == "--character") {
      ok = value(v);
      options.character = v;
    } else if (a == "--verbose") {
      options.verbose = true;
    } else if (a == "--economy") {
      options.economyOnly = true;
    } else if (a == "--every-frame") {
      options.everyFrame = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "swoonix script play: bad option '%s'\n%s", a.c_str(), Usage);
      return 2;
    }
  }
  if (!options.app.content.empty()) {
    if (std::string problem = ContentProblem(options.app.content); !problem.empty()) {
      std::fprintf(stderr, "swoonix script play: --content: %s\n", problem.c_str());
      return 2;
    }
  }
  if (std::string refusal = SaveFileRefusal(options.app); !refusal.empty()) {
    std::fprintf(stderr, "swoonix script play: %s\n", refusal.c_str());
    return 1;
  }
  // The game's own chatter would bury what the bot says; errors show as they come, and each
  // warning once at the end, with how often it came (a replayed episode repeats its own).
  std::vector<std::string> warnings;
  std::map<std::string, int> repeats;
  Engine::Log::Sink previous = Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view text) {
    if (level == Engine::LogLevel::Error) {
      std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
    } else if (level == Engine::LogLevel::Warning) {
      if (repeats[std::string(text)]++ == 0) warnings.emplace_back(text);
    }
  });
  int code = 0;
  {
    Bot bot(options, std::cout);
    code = bot.Run();
  }
  Engine::Log::SetSink(std::move(previous));
  for (const std::string& w : warnings) {
    int n = repeats[w];
    std::fprintf(stderr, "warning: %s%s\n", w.c_str(), n > 1 ? fmt::format(" ({} times)", n).c_str() : "");
  }
  return code;
}
