// The real game killed (SIGKILL) at random moments while a monkey plays the sample chats on one
// save file, and restarted on it each time. After every kill the store must open as it is, every
// character's history count must match her stored entries, every position must be a step of its
// file, balances must never go negative and only move by the debits and credits the game made
// (it logs each one), nothing paid for may be owned without its debit, and play must go on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/flowchart/EpisodeReader.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsBackend.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerEvents.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChatLibrary.h"
#include "game/chat/SwoonixChatScript.h"
#include "game/shared/Language.h"
#include "game/shared/PriceText.h"
#include "game/economy/DialogController.h"
#include "game/story/ClueDialogs.h"
#include "tests/app/AppProcess.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Kills = 200;
// However slow the build, the harness stops here (and fails if it has not killed enough).
constexpr auto TimeLimit = std::chrono::seconds(150);
constexpr int Currencies = 3;

// What the sample content says about one character: her files per language and the price of
// every picture and voice note she sends ("<id>_Album_<picture>", "<id>_Voice_<clip>").
struct Character {
  std::map<std::string, std::map<std::string, int>> stepCounts;  // language -> file -> steps
  std::map<std::string, PriceText> prices;  // ownership key -> price
};

std::map<std::string, Character> ReadContent(const fs::path& root) {
  std::map<std::string, Character> cast;
  for (const auto& girlDir : fs::directory_iterator(root / "Room/SwoonixChat")) {
    if (!girlDir.is_directory()) continue;
    const std::string id = girlDir.path().filename().string();
    Character& c = cast[id];
    for (const auto& langDir : fs::directory_iterator(girlDir.path())) {
      std::vector<fs::path> files;
      for (const auto& f : fs::directory_iterator(langDir.path()))
        if (f.path().extension() == ".txt") files.push_back(f.path());
      std::sort(files.begin(), files.end());
      for (const fs::path& f : files) {
        ChatEpisode episode = SwoonixChatLibrary::ReadEpisode(f.stem().string(), ReadFile(f), f.string());
        c.stepCounts[langDir.path().filename().string()][episode.name] = episode.StepCount();
        for (int i = 0; i < episode.StepCount(); ++i) {
          ChatStep step = SwoonixChatScript::ReadStep(episode.fixedConversationStep[static_cast<size_t>(i)], i, id);
          if (step.command == ChatCommand::SpawnImage)
            c.prices[ChatKeys::ChatAlbum(id, step.imageName)] = PriceText::Parse(step.price);
          if (step.command == ChatCommand::SpawnVoice)
            c.prices[ChatKeys::ChatVoice(id, step.clipName)] = PriceText::Parse(step.price);
        }
      }
    }
  }
  return cast;
}

// Screen points of the chat app, read from the scene itself so that a change of layout moves them.
struct Layout {
  std::vector<Engine::Vec2> points;  // widgets worth tapping, each with its weight in `weights`
  std::vector<int> weights;
  std::vector<Engine::Rect> avoid;  // never tapped at random: the story reset
};

Layout ReadLayout(std::string& missing) {
  Engine::LogCapture quiet;
  AppOptions options;
  Engine::Runtime runtime(GameConfig(options, std::make_unique<Engine::MemoryPrefsBackend>(),
                                     std::make_unique<Engine::SilentAudioBackend>()));
  StartGame(runtime);
  runtime.LoadScene("SwoonixMainmenu");
  for (int i = 0; i < 60; ++i) runtime.Tick(Engine::Time::Frame60Micros);
  runtime.ui().RebuildLayout();
  Layout layout;
  auto rect = [&](const std::string& path) {
    Engine::Object* o = runtime.activeScene().Find(path);
    if (!o) {
      missing += " " + path;
      return Engine::Rect{};
    }
    return Engine::ScreenRect(*o);
  };
  auto add = [&](Engine::Vec2 at, int weight) {
    layout.points.push_back(at);
    layout.weights.push_back(weight);
  };
  const std::string panel = "Canvas/Panels/Sekar/";
  add(rect("Canvas/Deck/LikeDislike/LikeButton").center(), 3);
  add(rect("Canvas/BottomBar/ChatTab").center(), 2);
  add(rect("Canvas/BottomBar/DeckTab").center(), 1);
  // The far right of a chat is clear of bubbles: a tap there continues.
  Engine::Rect view = rect(panel + "ChatView");
  add({view.xMax() - 10, view.center().y}, 12);
  Engine::Rect choices = rect(panel + "ChoiceContainer");
  for (float dy : {60.f, 180.f, 300.f}) add({choices.center().x, choices.yMax() - dy}, 4);
  add(rect(panel + "CooldownPanel/Box/SkipButton").center(), 2);
  add(rect(panel + "Header/BackButton").center(), 1);
  Engine::Rect close = rect("Canvas/Viewer/CloseButton");
  Engine::Rect reset = rect(panel + "Header/ResetButton");
  // The viewer's close button overlaps the story's reset button: its corner outside it.
  add({close.xMax() - 5, close.yMin() + 4}, 3);
  for (int row = 0; row < 5; ++row) add({540, 330 + 170.f * static_cast<float>(row)}, 1);
  layout.avoid.push_back(reset);
  return layout;
}

bool Inside(const Engine::Rect& r, Engine::Vec2 p) {
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

// A monkey's session: straight into the chat app, then taps and waits; now and then a long wait
// lets a cooldown run out.
std::string MonkeyScript(const Layout& layout, std::mt19937& random) {
  std::ostringstream s;
  s << "scene SwoonixMainmenu\nwait 0.5\n";
  std::discrete_distribution<size_t> pick(layout.weights.begin(), layout.weights.end());
  std::uniform_real_distribution<float> x(0, 1080), y(0, 1920);
  const char* waits[] = {"0.05", "0.2", "0.4", "0.8", "1.5", "1.5", "3"};
  for (int i = 0; i < 400; ++i) {
    Engine::Vec2 at;
    if (random() % 8 == 0) {
      do at = {x(random), y(random)};
      while (Inside(layout.avoid[0], at));
    } else {
      at = layout.points[pick(random)];
    }
    s << "tap-at " << static_cast<int>(at.x) << " " << static_cast<int>(at.y) << "\n";
    s << "wait " << (random() % 40 == 0 ? "30" : waits[random() % std::size(waits)]) << "\n";
  }
  return s.str();
}

struct KilledRun {
  bool killed = false;
  int exitCode = -1;
  int signal = 0;
  std::string err;
};

// Starts the game on `script`, kills it after `lifetime` unless it ended first.
KilledRun PlayAndKill(const fs::path& script, const fs::path& save, const fs::path& errFile,
                std::chrono::microseconds lifetime) {
  pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    int null = open("/dev/null", O_RDWR);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    execl(SWOONIX_EXE, SWOONIX_EXE, "--headless", "--save", save.c_str(), "--script", script.c_str(),
          static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  KilledRun run;
  int status = 0;
  auto deadline = Clock::now() + lifetime;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
    run.killed = run.signal == SIGKILL && done == 0;
  } else if (WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  run.err = ReadFile(errFile);
  return run;
}

struct Balances {
  int value[Currencies] = {0, 0, 0};
};

Balances Read(const Engine::Prefs& prefs) {
  Balances b;
  for (int c = 0; c < Currencies; ++c)
    b.value[c] = prefs.GetInt("Currency_Balance_" + std::to_string(c), c == 0 ? 50 : 0);
  return b;
}

// The store as the next start will find it; every check that can be made on it alone.
// Appends what is wrong to `faults`.
std::unique_ptr<Engine::Prefs> OpenAndCheck(const fs::path& save, const std::map<std::string, Character>& cast,
                                            std::vector<std::string>& faults) {
  Engine::LogCapture log;
  auto backend = std::make_unique<Engine::SqlitePrefsBackend>(save);
  if (backend->movedAside()) faults.push_back("the store was unusable: " + log.text());
  if (backend->readOnly()) faults.push_back("the store opened read-only: " + log.text());
  auto prefs = std::make_unique<Engine::Prefs>(std::move(backend));
  if (log.Contains("error:") || log.Contains("warning:")) faults.push_back("opening the store: " + log.text());

  Balances b = Read(*prefs);
  for (int c = 0; c < Currencies; ++c)
    if (b.value[c] < 0) faults.push_back("balance " + std::to_string(c) + " is " + std::to_string(b.value[c]));

  const std::string language = Language::Current(*prefs);
  for (const auto& [id, character] : cast) {
    int count = prefs->GetInt(ChatKeys::HistoryAmount(id), 0);
    if (count < 0) faults.push_back(id + ": history count " + std::to_string(count));
    for (int i = 0; i < count; ++i) {
      std::string key = ChatKeys::HistoryEntry(id, i);
      if (!prefs->HasKey(key)) {
        faults.push_back(id + ": history count " + std::to_string(count) + " but no " + key);
        break;
      }
      ChatStep step = SwoonixChatScript::ReadStep(prefs->GetString(key), i, id);
      if (step.command != ChatCommand::SpawnChat && step.command != ChatCommand::SpawnImage &&
          step.command != ChatCommand::SpawnVoice && step.command != ChatCommand::SpawnDialog)
        faults.push_back(id + ": " + key + " is no bubble: " + prefs->GetString(key));
    }
    const std::string stepKey = ChatKeys::StepNumber(id);
    if (!prefs->HasKey(stepKey)) continue;
    const auto& files = character.stepCounts.at(language);
    std::string file = prefs->GetString(ChatKeys::EpisodeSelected(id), files.begin()->first);
    auto it = files.find(file);
    int position = prefs->GetInt(stepKey);
    if (it == files.end())
      faults.push_back(id + ": position in \"" + file + "\", which is no file of hers");
    else if (position < 0 || position > it->second)
      faults.push_back(id + ": position " + std::to_string(position) + " outside \"" + file + "\" of " +
                       std::to_string(it->second) + " steps");
  }
  return prefs;
}

// One logged balance change: "Currency_Balance_<c>: <before> <-|+> <amount> = <after>".
struct Change {
  int currency;
  int before;
  char op;
  int amount;
  int after;
};

std::vector<Change> Changes(const std::string& err) {
  static const std::regex line(R"((?:^|\n)Currency_Balance_(\d): (-?\d+) ([-+]) (-?\d+) = (-?\d+)(?=\n|$))");
  std::vector<Change> out;
  for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    out.push_back({std::stoi(m[1]), std::stoi(m[2]), m[3].str()[0], std::stoi(m[4]), std::stoi(m[5])});
  }
  return out;
}

TEST(KillTest, TwoHundredKillsWhilePlayingLoseAndCorruptNothing) {
  const fs::path content = ContentRoot(AppOptions{});
  const std::map<std::string, Character> cast = ReadContent(content);
  ASSERT_FALSE(cast.empty());
  std::string missing;
  const Layout layout = ReadLayout(missing);
  ASSERT_TRUE(missing.empty()) << "the chat app has no" << missing;

  ScratchDir dir;
  const fs::path save = dir / "prefs.db";
  const fs::path script = dir / "monkey.swx";
  const fs::path errFile = dir / "stderr.txt";
  {
    // Money to spend on everything the chats sell.
    AppRun setup = RunScript(dir, "pref int Currency_Balance_0 3000\npref int Currency_Balance_1 300\n",
                             {"--save", save.string()});
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
  }

  // How long this build takes to bring the chat app up: kills land before, during and after it.
  auto startUp = std::chrono::milliseconds::max();
  for (int i = 0; i < 3; ++i) {
    auto t0 = Clock::now();
    AppRun probe = RunScript(dir, "scene SwoonixMainmenu\nquit\n", {"--save", (dir / "probe.db").string()});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    startUp = std::min(startUp, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0));
  }
  const int up = static_cast<int>(startUp.count());
  std::mt19937 random(20240501);
  std::uniform_int_distribution<int> shortLife(5, up + 100), longLife(up + 100, up + 800);
  std::vector<std::string> faults;
  std::unique_ptr<Engine::Prefs> store = OpenAndCheck(save, cast, faults);
  ASSERT_TRUE(faults.empty()) << faults.front();
  int kills = 0, runs = 0, reachedHub = 0, longRuns = 0, debits = 0;
  int historyAtStart = 0, historyAtEnd = 0;
  auto totalHistory = [&](const Engine::Prefs& p) {
    int n = 0;
    for (const auto& entry : cast) n += p.GetInt(ChatKeys::HistoryAmount(entry.first), 0);
    return n;
  };
  historyAtStart = totalHistory(*store);
  // Picture and voice notes owned so far, and how many debits of each price the game logged.
  std::multiset<std::pair<int, int>> unmatchedDebits;
  std::set<std::string> owned;
  const auto start = Clock::now();

  while (kills < Kills && Clock::now() - start < TimeLimit && faults.empty()) {
    ++runs;
    const Balances atStart = Read(*store);
    store.reset();  // the game alone has the file while it runs
    std::ofstream(script, std::ios::binary) << MonkeyScript(layout, random);
    const bool longRun = random() % 6 == 0;
    longRuns += longRun;
    KilledRun run = PlayAndKill(script, save, errFile,
                          std::chrono::milliseconds(longRun ? longLife(random) : shortLife(random)));
    const std::string where = "run " + std::to_string(runs) + ": ";
    if (run.killed) {
      ++kills;
    } else if (run.signal != 0 || run.exitCode != 0) {
      faults.push_back(where + "the game ended by itself (signal " + std::to_string(run.signal) + ", exit " +
                       std::to_string(run.exitCode) + "):\n" + run.err);
      break;
    }
    if (run.err.find("loading scene 'SwoonixMainmenu'") != std::string::npos) ++reachedHub;

    store = OpenAndCheck(save, cast, faults);
    for (std::string& f : faults) f.insert(0, where);
    if (!faults.empty()) break;
    // The stores after the kills seed the fuzzing of the chat app on a store (fuzz/corpus/README.md).
    if (const char* keep = std::getenv("SWOONIX_KILL_TEST_STORES"); keep && *keep) {
      fs::create_directories(keep);
      std::ofstream(fs::path(keep) / ("store-" + std::to_string(runs) + ".json"), std::ios::binary) << store->ToJson();
    }

    // The stored balances are ones the game wrote: where the run started, or after one of the
    // changes it logged, in their order, each from the balance before it.
    const Balances atEnd = Read(*store);
    std::vector<Change> changes[Currencies];
    for (const Change& change : Changes(run.err))
      if (change.currency >= 0 && change.currency < Currencies) changes[change.currency].push_back(change);
    for (int c = 0; c < Currencies; ++c) {
      int now = atStart.value[c];
      // The last change the store holds; -1: none.
      int committed = -1;
      for (size_t i = 0; i < changes[c].size(); ++i) {
        const Change& change = changes[c][i];
        int expected = change.op == '-' ? change.before - change.amount : change.before + change.amount;
        if (change.before != now || change.after != expected || change.after < 0)
          faults.push_back(where + "balance " + std::to_string(c) + " went " + std::to_string(now) + " then " +
                           std::to_string(change.before) + " " + change.op + " " + std::to_string(change.amount) +
                           " = " + std::to_string(change.after));
        now = change.after;
        if (now == atEnd.value[c]) committed = static_cast<int>(i);
      }
      if (committed < 0 && atEnd.value[c] != atStart.value[c])
        faults.push_back(where + "balance " + std::to_string(c) + " is " + std::to_string(atEnd.value[c]) +
                         ", which the game never wrote (from " + std::to_string(atStart.value[c]) + ")");
      for (int i = 0; i <= committed; ++i)
        if (changes[c][static_cast<size_t>(i)].op == '-') {
          unmatchedDebits.insert({c, changes[c][static_cast<size_t>(i)].amount});
          ++debits;
        }
    }

    // Nothing with a price is owned without its debit.
    for (const auto& [id, character] : cast) {
      for (const auto& [key, price] : character.prices) {
        if (store->GetInt(key, 0) == 0 || owned.count(key)) continue;
        owned.insert(key);
        if (price.amount <= 0) continue;
        int currency = price.currency == PriceText::Diamond ? 1 : 0;
        auto debit = unmatchedDebits.find({currency, price.amount});
        if (debit == unmatchedDebits.end())
          faults.push_back(where + key + " is owned but its price, " + std::to_string(price.amount) +
                           (currency ? " diamonds" : " coins") + ", was never paid");
        else
          unmatchedDebits.erase(debit);
      }
    }
  }
  const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_TRUE(faults.empty()) << faults.front() << "\n(" << faults.size() << " faults)";
  EXPECT_GE(kills, Kills) << "only " << kills << " kills in " << elapsed << " s";

  // Play goes on: a last start on the same file reaches the chat app and quits cleanly.
  AppRun last = RunScript(dir, "scene SwoonixMainmenu\nwait 2\n", {"--save", save.string()});
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_EQ(last.err.find("error:"), std::string::npos) << last.err;
  store = OpenAndCheck(save, cast, faults);
  EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
  historyAtEnd = totalHistory(*store);
  EXPECT_GT(historyAtEnd, historyAtStart) << "the chats never moved on";
  EXPECT_GE(reachedHub, longRuns / 4) << "the chat app came up in " << reachedHub << " of " << runs << " runs";
  RecordProperty("kills", kills);
  RecordProperty("runs", runs);
  RecordProperty("history", historyAtEnd);
  std::printf("%d runs, %d kills, %d long runs, chat app up in %d ms and reached in %d runs, %d history entries, "
              "%d debits stored, %zu items owned, %.1f s\n",
              runs, kills, longRuns, up, reachedHub, historyAtEnd, debits, owned.size(), elapsed);
}


// --- The story: killed while a monkey plays the episode map and the episodes on one save.

// The blocks of every episode of the map ("scene<n>" -> its block names), read from the content.
std::map<std::string, std::set<std::string>> EpisodeBlocks(const fs::path& content) {
  std::map<std::string, std::set<std::string>> out;
  for (int n = 1; n <= 15; ++n) {
    fs::path file = content / "Story" / ("scene" + std::to_string(n)) / "episode.txt";
    if (!fs::exists(file)) break;
    Engine::EpisodeReadResult read = Engine::ReadEpisode(ReadFile(file), file.string());
    for (const Engine::Block& b : read.episode.blocks) out["scene" + std::to_string(n)].insert(b.name);
  }
  return out;
}

// Points worth tapping on the main menu, the map and an episode, read from the scenes.
std::vector<Engine::Vec2> StoryPoints(std::string& missing) {
  Engine::LogCapture quiet;
  AppOptions options;
  Engine::Runtime runtime(GameConfig(options, std::make_unique<Engine::MemoryPrefsBackend>(),
                                     std::make_unique<Engine::SilentAudioBackend>()));
  StartGame(runtime);
  std::vector<Engine::Vec2> points;
  auto at = [&](const std::string& scene, const std::vector<std::string>& paths) {
    runtime.LoadScene(scene);
    for (int i = 0; i < 60; ++i) runtime.Tick(Engine::Time::Frame60Micros);
    runtime.ui().RebuildLayout();
    for (const std::string& path : paths) {
      Engine::Object* o = runtime.activeScene().Find(path);
      if (o) points.push_back(Engine::ScreenRect(*o).center());
      else missing += " " + scene + ":" + path;
    }
  };
  at("mainMenu", {});
  for (Engine::Label* label : runtime.activeScene().FindAll<Engine::Label>())
    if (label->text() == "Cerita" && label->gameObject().parent())
      points.push_back(Engine::ScreenRect(*label->gameObject().parent()).center());
  const std::string entry = "Canvas/Worlds/World%/Entries/Entry0/";
  auto world = [&](int w, const std::string& what) {
    std::string p = entry;
    p.replace(p.find('%'), 1, std::to_string(w));
    return p + what + std::to_string(w + 1);
  };
  at("selectEpisode", {world(0, "Play"), world(1, "Play"), world(1, "Unlock"), world(2, "Play"),
                       world(2, "Unlock"), world(0, "Restart")});
  // The result screens sell the episode's clue and its ad removal.
  at("gameOver", {"Canvas/Clue", "Canvas/RemoveAds"});
  return points;
}

// Everything a story player can own, with what it costs: the worlds, the clues and ad removals,
// the paid story pictures and what the episodes' own spends buy.
struct Owned {
  std::string key;
  int currency;
  int amount;
  // Kept purchases last one play-through: set back to 0, they may be bought again.
  bool renewable = false;
};

std::vector<Owned> StoryPurchases() {
  std::vector<Owned> out;
  for (int w = 1; w < 3; ++w) out.push_back({"paidWorld_" + std::to_string(w), 2, 1});
  for (int n = 1; n <= 3; ++n) {
    std::string scene = "scene" + std::to_string(n);
    out.push_back({"clueOpened_" + scene, 2, 1});
    out.push_back({"adsRemoved_" + scene, 1, 5});
  }
  out.push_back({"story_ulva_sketch_Unlocked", 0, 10});
  out.push_back({"story_ulva_lantern_Unlocked", 0, 15});
  out.push_back({"story_ulva_rooftop_Unlocked", 1, 2});
  out.push_back({"scene1_Kept_treated", 0, 10, true});
  out.push_back({"scene2_Kept_golden", 1, 2, true});
  out.push_back({"scene3_Kept_sunset", 2, 1, true});
  out.push_back({"scene3_Kept_book", 0, 15, true});
  return out;
}

// The story pictures' album records by picture name ("story_ulva_sketch" -> "1007").
std::map<std::string, std::string> StoryAlbumRecords(const fs::path& content) {
  std::map<std::string, std::string> out;
  for (const auto& f : fs::directory_iterator(content / "Room/Album_Story")) {
    if (f.path().extension() != ".json") continue;
    auto json = nlohmann::json::parse(ReadFile(f.path()), nullptr, false);
    std::string image = json.is_object() ? json["photoComponent"].value("image", "") : "";
    out[image.substr(image.rfind('/') + 1)] = f.path().stem().string();
  }
  return out;
}

// What the player owns shows when he comes back: on a copy of the store, the map opens every
// bought world, the result screen shows every bought ad removal and opens every bought clue for
// nothing, and an episode resumed at its stored block has back what it kept.
std::vector<std::string> OwnedIsShown(const Engine::PrefsSnapshot& stored) {
  std::vector<std::string> faults;
  Engine::LogCapture quiet;
  AppOptions options;
  Engine::Runtime runtime(GameConfig(options, std::make_unique<Engine::MemoryPrefsBackend>(stored),
                                     std::make_unique<Engine::SilentAudioBackend>()));
  StartGame(runtime);
  Engine::Prefs& prefs = runtime.prefs();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) runtime.Tick(Engine::Time::Frame60Micros);
  };
  runtime.LoadScene("selectEpisode");
  frames(30);
  for (int w = 1; w < 3; ++w) {
    if (prefs.GetInt("paidWorld_" + std::to_string(w), 0) == 0) continue;
    std::string path = "Canvas/Worlds/World" + std::to_string(w) + "/Entries/Entry0/Unlock" + std::to_string(w + 1);
    Engine::Object* unlock = runtime.activeScene().Find(path);
    if (unlock && unlock->activeInHierarchy() && prefs.GetInt("unlockedWorld", 0) >= w)
      faults.push_back("world " + std::to_string(w) + " is bought but the map still sells it");
  }
  for (int n = 1; n <= 3; ++n) {
    const std::string scene = "scene" + std::to_string(n);
    const bool clue = prefs.GetInt("clueOpened_" + scene, 0) != 0, ads = prefs.GetInt("adsRemoved_" + scene, 0) != 0;
    if (!clue && !ads) continue;
    prefs.SetString("currentSceneName", scene);
    runtime.LoadScene("gameOver");
    frames(30);
    auto* remove = runtime.FindFirst<ButtonRemoveAdDialog>();
    if (ads && remove && remove->button && remove->button->interactable)
      faults.push_back(scene + ": its ads are removed but the result screen still sells the removal");
    auto* clueButton = runtime.FindFirst<ButtonOpenClueDialog>();
    if (clue && clueButton) {
      int keys = prefs.GetInt("Currency_Balance_2", 0);
      runtime.ui().RebuildLayout();
      Engine::Vec2 at = Engine::ScreenRect(clueButton->gameObject()).center();
      runtime.input().QueuePointer({Engine::PointerSample::Type::Down, at, 0});
      frames(1);
      runtime.input().QueuePointer({Engine::PointerSample::Type::Up, at, 0});
      frames(30);
      if (prefs.GetInt("Currency_Balance_2", 0) != keys) faults.push_back(scene + ": a bought clue was charged again");
      if (!DialogController::instance || !DialogController::instance->IsDialogShowing())
        faults.push_back(scene + ": a bought clue does not open");
    }
  }
  // Each episode with a block to resume at and something kept: played from the map, it has it back.
  const char* kept[][2] = {{"scene1", "treated"}, {"scene2", "golden"}, {"scene3", "sunset"}, {"scene3", "book"}};
  for (const auto& [scene, var] : kept) {
    const int world = scene[5] - '1';
    if (prefs.GetString("SkipIntroBlock" + std::to_string(world), "").empty()) continue;
    if (prefs.GetInt(std::string(scene) + "_Kept_" + var, 0) == 0) continue;
    if (world > 0 && prefs.GetInt("paidWorld_" + std::to_string(world), 0) == 0) continue;
    prefs.SetInt("SkipIntro", 0);
    runtime.LoadScene(scene);
    frames(10);
    auto* flowchart = runtime.FindFirst<Engine::Flowchart>();
    if (!flowchart || !flowchart->GetBooleanVariable(var))
      faults.push_back(std::string(scene) + ": resumed, the episode has lost what '" + var + "' bought");
  }
  return faults;
}

TEST(KillTest, KillsWhilePlayingTheStoryLoseAndCorruptNothing) {
  const fs::path content = ContentRoot(AppOptions{});
  const auto episodes = EpisodeBlocks(content);
  ASSERT_GE(episodes.size(), 3u);
  std::string missing;
  std::vector<Engine::Vec2> points = StoryPoints(missing);
  ASSERT_TRUE(missing.empty()) << "missing:" << missing;
  // In an episode: the say dialog, below the chat's bubbles, the replies, a locked picture's
  // price (under a long chat or a short one), the picture viewer's close button, the phone screen's answer, buy and close buttons,
  // the menu button now and then.
  const std::vector<Engine::Vec2> episodePoints{{540, 1000}, {540, 1700}, {540, 1377}, {540, 1505}, {540, 1670},
                                                {440, 1020}, {440, 840},  {540, 1800}, {540, 1160}, {540, 810},
                                                {540, 1210}, {100, 80},
                                                // The prices again: a picture is on screen only for a tap or two.
                                                {440, 1020}, {440, 840},  {540, 810}};

  ScratchDir dir;
  const fs::path save = dir / "prefs.db";
  const fs::path script = dir / "monkey.swx";
  const fs::path errFile = dir / "stderr.txt";
  {
    // Money for everything on sale, and each episode resuming where it sells something.
    AppRun setup = RunScript(dir, "pref int Currency_Balance_0 500\npref int Currency_Balance_1 60\n"
                                  "pref int Currency_Balance_2 12\npref string SkipIntroBlock0 Phone\n"
                                  "pref string SkipIntroBlock1 Festival\npref string SkipIntroBlock2 Door\n",
                             {"--save", save.string()});
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
  }
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> life(50, 2500);
  const std::map<std::string, Character> noCast;
  std::vector<std::string> faults;
  std::unique_ptr<Engine::Prefs> store = OpenAndCheck(save, noCast, faults);
  ASSERT_TRUE(faults.empty()) << faults.front();
  int kills = 0, runs = 0, keyDebits = 0, storyDebits = 0;
  std::set<std::string> blocksSeen;
  const std::vector<Owned> purchases = StoryPurchases();
  const std::map<std::string, std::string> albumRecords = StoryAlbumRecords(content);
  // Debits stored and not yet matched by something owned, and what is owned so far.
  std::multiset<std::pair<int, int>> unmatchedDebits;
  std::set<std::string> owned, everOwned;
  int shownChecks = 0;
  const auto start = Clock::now();
  constexpr int StoryKills = 60;
  while (kills < StoryKills && Clock::now() - start < std::chrono::seconds(120) && faults.empty()) {
    ++runs;
    const Balances atStart = Read(*store);
    store.reset();
    std::ostringstream s;
    s << "scene mainMenu\nwait 0.5\n";
    for (int i = 0; i < 300; ++i) {
      bool episode = random() % 3 != 0;
      Engine::Vec2 p = episode ? episodePoints[random() % episodePoints.size()] : points[random() % points.size()];
      // The menu button leaves the episode: rarely.
      if (p.y < 100 && random() % 4 != 0) p = episodePoints[0];
      s << "tap-at " << static_cast<int>(p.x) << " " << static_cast<int>(p.y) << "\nwait "
        << (random() % 5 == 0 ? "2" : "0.3") << "\n";
    }
    std::ofstream(script, std::ios::binary) << s.str();
    KilledRun run = PlayAndKill(script, save, errFile, std::chrono::milliseconds(life(random)));
    const std::string where = "story run " + std::to_string(runs) + ": ";
    if (run.killed) {
      ++kills;
    } else if (run.signal != 0 || run.exitCode != 0) {
      faults.push_back(where + "the game ended by itself (signal " + std::to_string(run.signal) + ", exit " +
                       std::to_string(run.exitCode) + "):\n" + run.err);
      break;
    }
    store = OpenAndCheck(save, noCast, faults);
    for (std::string& f : faults) f.insert(0, where);
    if (!faults.empty()) break;

    // Balances only as the logged changes left them, each from the balance before it.
    const Balances atEnd = Read(*store);
    std::vector<Change> changes[Currencies];
    for (const Change& change : Changes(run.err))
      if (change.currency >= 0 && change.currency < Currencies) changes[change.currency].push_back(change);
    for (int c = 0; c < Currencies; ++c) {
      int now = atStart.value[c], committed = -1;
      for (size_t i = 0; i < changes[c].size(); ++i) {
        const Change& change = changes[c][i];
        int expected = change.op == '-' ? change.before - change.amount : change.before + change.amount;
        if (change.before != now || change.after != expected || change.after < 0)
          faults.push_back(where + "balance " + std::to_string(c) + " went from " + std::to_string(now) +
                           " to a change from " + std::to_string(change.before));
        now = change.after;
        if (now == atEnd.value[c]) committed = static_cast<int>(i);
      }
      if (committed < 0 && atEnd.value[c] != atStart.value[c])
        faults.push_back(where + "balance " + std::to_string(c) + " is " + std::to_string(atEnd.value[c]) +
                         ", which the game never wrote");
      for (int i = 0; i <= committed; ++i)
        if (changes[c][static_cast<size_t>(i)].op == '-') {
          (c == 2 ? keyDebits : storyDebits) += 1;
          unmatchedDebits.insert({c, changes[c][static_cast<size_t>(i)].amount});
        }
    }
    // Nothing is owned without its debit; a kept purchase let go (a new play-through) may be
    // bought again, with a debit of its own.
    for (const Owned& item : purchases) {
      bool has = store->GetInt(item.key, 0) != 0;
      if (!has && item.renewable) owned.erase(item.key);
      if (!has || owned.count(item.key)) continue;
      owned.insert(item.key);
      everOwned.insert(item.key);
      auto debit = unmatchedDebits.find({item.currency, item.amount});
      if (debit == unmatchedDebits.end())
        faults.push_back(where + item.key + " is owned but its " + std::to_string(item.amount) + " of currency " +
                         std::to_string(item.currency) + " was never paid");
      else
        unmatchedDebits.erase(debit);
    }
    // The album files each story picture bought once, and counts what it files.
    int filed = 0;
    for (const auto& [picture, record] : albumRecords) {
      bool inAlbum = store->GetInt("Album_" + record, 0) != 0;
      filed += inAlbum;
      if (store->GetInt(picture + "_Unlocked", 0) != 0 && !inAlbum)
        faults.push_back(where + picture + " is bought but not in the album");
    }
    if (store->GetInt("Photo_Date_Sort", 0) != filed)
      faults.push_back(where + "the album counted " + std::to_string(store->GetInt("Photo_Date_Sort", 0)) +
                       " filings for " + std::to_string(filed) + " pictures");
    if (store->GetInt("Album_Photo_Total_All", 0) != store->GetInt("Album_Photo_Total_Story", 0) ||
        store->GetInt("Album_Photo_Total_All", 0) > filed)
      faults.push_back(where + "the album totals are " + std::to_string(store->GetInt("Album_Photo_Total_All", 0)) +
                       " (all) and " + std::to_string(store->GetInt("Album_Photo_Total_Story", 0)) + " (story) for " +
                       std::to_string(filed) + " pictures");
    // Now and then: what is owned shows when the player comes back.
    if (kills % 15 == 0 && run.killed && !owned.empty()) {
      std::string error;
      std::optional<Engine::PrefsSnapshot> snapshot = Engine::SqlitePrefsBackend::Peek(save, error);
      if (!snapshot) faults.push_back(where + "the store cannot be read: " + error);
      else
        for (const std::string& f : OwnedIsShown(*snapshot)) faults.push_back(where + f);
      ++shownChecks;
    }
    // Every world bought was paid with a key; none opens past the ones bought.
    int paid = 0;
    for (int w = 1; w < 15; ++w) paid += store->GetInt("paidWorld_" + std::to_string(w), 0) != 0;
    if (paid > keyDebits)
      faults.push_back(where + std::to_string(paid) + " worlds bought with " + std::to_string(keyDebits) + " key debits");
    if (store->GetInt("unlockedWorld", 0) > paid)
      faults.push_back(where + "unlockedWorld " + std::to_string(store->GetInt("unlockedWorld", 0)) + " with " +
                       std::to_string(paid) + " worlds bought");
    // A stored resume block is a block of that world's episode.
    for (int w = 0; w < static_cast<int>(episodes.size()); ++w) {
      std::string block = store->GetString("SkipIntroBlock" + std::to_string(w), "");
      if (block.empty()) continue;
      blocksSeen.insert("scene" + std::to_string(w + 1) + "/" + block);
      if (!episodes.at("scene" + std::to_string(w + 1)).count(block))
        faults.push_back(where + "SkipIntroBlock" + std::to_string(w) + " is \"" + block + "\", no block of its episode");
    }
    if (store->GetInt("story_ulva_sketch_Unlocked", 0) != 0 && storyDebits == 0)
      faults.push_back(where + "her sketch is owned but nothing was ever paid");
  }
  ASSERT_TRUE(faults.empty()) << faults.front() << "\n(" << faults.size() << " faults)";
  EXPECT_GE(kills, StoryKills / 2) << "only " << kills << " kills in " << runs << " runs";
  // The monkey got into the episodes: some run stored a block to resume at.
  EXPECT_FALSE(blocksSeen.empty());
  AppRun last = RunScript(dir, "scene selectEpisode\nwait 1\ntap Play1\nwait 3\n", {"--save", save.string()});
  EXPECT_EQ(last.exitCode, 0) << last.err;
  std::string seen;
  for (const std::string& b : blocksSeen) seen += " " + b;
  std::string bought;
  for (const std::string& b : everOwned) bought += " " + b;
  // The last store's purchases show too.
  {
    std::string error;
    std::optional<Engine::PrefsSnapshot> snapshot = Engine::SqlitePrefsBackend::Peek(save, error);
    ASSERT_TRUE(snapshot) << error;
    std::vector<std::string> shown = OwnedIsShown(*snapshot);
    EXPECT_TRUE(shown.empty()) << shown.front();
  }
  std::printf("%d story runs, %d kills, %d key debits, %d other debits, resume blocks stored:%s; bought:%s; %d checks "
              "of what shows\n",
              runs, kills, keyDebits, storyDebits, seen.c_str(), bought.c_str(), shownChecks);
}
}  // namespace
