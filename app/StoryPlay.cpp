/*
 * Explores each story scene by playing it over and over in fresh headless games, and reports what
 * no run reached. RunStoryPlayCommand parses the options and hands them to EpisodeBot, whose
 * PlayEpisode keeps a queue of Plans. PlayOnce carries out one Plan in its own runtime,
 * alternating between reading the screen and one player action in Act, while callbacks set by Hook
 * add the blocks and branches passed to a shared Coverage. The RunResult it returns tells
 * PlayEpisode which further Plans to queue: other replies, retries, resumes and hand-overs. Once
 * the queue is empty or the run limit is hit, the coverage is compared with the loaded episode and
 * the gaps become problems.
 */
#include "app/StoryPlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/ScreenTargets.h"
#include "engine/ads/AdSimulator.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerEvents.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiQuery.h"
#include "game/chat/ChatKeys.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/shared/ServiceHost.h"
#include "game/room/RigTemplates.h"
#include "game/shared/Currency.h"
#include "game/story/ChattingManager.h"
#include "game/story/EpisodeProgress.h"
#include "game/story/StoryKeys.h"
#include "game/story/StoryLayout.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage =
    "usage: swoonix story play [--content DIR] [--episode NAME] [--lang id|en] [--fps N] [--verbose]\n"
    "  A bot plays every story scene (the map's scene1, scene2, ..., then the others) through every\n"
    "  branch, in each language: each chat reply and each arm of every if at least once, rich and\n"
    "  broke, after a game over through its retry and from every block an episode stores to resume\n"
    "  at (with what it kept there). A scene off the map succeeds when it leaves by its own end (a\n"
    "  hand-over back to the chat) and is played a second time in the same store. Prints blocks and\n"
    "  branches reached per scene; exits 1 when a scene gets stuck, a block or branch is never\n"
    "  reached, a line has no text in a language, or its success needs money.\n";

// Enough to buy everything on offer.
constexpr int RichCoins = 1'000'000, RichDiamonds = 100'000, RichKeys = 1'000;
// With no step of the episode reached for the first time in this long (game time), the episode is
// stuck. That is the only bound: a long episode plays on as long as it goes somewhere new, while
// one that loops (taps or no taps, reloading its own scene or not) ends within this.
constexpr double StuckSeconds = 120;
// Both the pause after most actions and the amount each pass without progress adds to the stuck
// count. 0.25 is exact in binary, so the sum has no rounding drift.
constexpr double ThinkSeconds = 0.25;
// Runs per episode and language: the exploration stops there (reported when it cuts coverage).
constexpr int MaxRuns = 80;
// These endings are compared as well as printed: PlayEpisode decides on retries and on the
// missing-success problem by them. A run can also end as "stuck" or "left to" some scene.
constexpr const char* Success = "success";
constexpr const char* GameOver = "game over";

// What the command line chose. An empty episode means the whole list of story scenes, and --lang
// replaces both default languages with the one given.
struct Options {
  AppOptions app;
  std::vector<std::string> languages{"id", "en"};
  std::string episode;
  bool verbose = false;
};

// The episode's kept variables as stored: (store key, value).
using KeptValues = std::vector<std::pair<std::string, Engine::Value>>;

// One play of an episode: which replies to take, with how much money, where to start.
struct Plan {
  bool rich = true;
  // Reply index, from 0, for the first, second, ... choice of the run. Choices beyond the end of
  // the list take reply 0, so an empty list plays the top reply throughout.
  std::vector<int> picks;
  std::string resumeBlock;
  // On the map, try again after a game over and play on. Off the map, load the scene a second time
  // once it has been left. PlayOnce does either at most once per run.
  bool retry = false;
  // A resume finds what the episode kept in the store when it left that block.
  KeptValues kept;
  // A hand-over scene entered as a chat enters it: (character id, block the chat asks for).
  std::pair<std::string, std::string> handOver;
  // The identity of a plan in the set of plans already queued. A new field that changes how a run
  // goes must be added here, or plans that differ only in it are dropped as duplicates. A rich
  // plan with nothing else set gives "rich|||||"; with picks 1 and 0 it gives "rich|||||1,0,".
  std::string Key() const {
    std::string k = fmt::format("{}|{}|{}|{}|{}|", rich ? "rich" : "broke", resumeBlock, retry ? "retry" : "",
                                handOver.first, handOver.second);
    for (int p : picks) k += std::to_string(p) + ",";
    for (const auto& [key, value] : kept) k += "|" + key + "=" + Engine::ToText(value);
    return k;
  }
  std::string Describe() const {
    std::string d = rich ? "rich" : "broke";
    if (!resumeBlock.empty()) d += ", resumed at " + resumeBlock;
    for (const auto& [key, value] : kept) d += ", " + key + " " + Engine::ToText(value);
    if (retry) d += ", retried after the game over";
    if (!handOver.first.empty()) d += ", handed over by " + handOver.first + "'s chat at " + handOver.second;
    // Shown counting from 1, unlike picks: picks 0 and 2 print as ", replies 1 3".
    if (!picks.empty()) {
      d += ", replies";
      for (int p : picks) d += " " + std::to_string(p + 1);
    }
    return d;
  }
};

struct RunResult {
  // Two lists of equal length, one entry per choice: how many replies were on offer and the index
  // tapped. Choices of 2 and 3 replies answered with the top one give options 2,3 and taken 0,0.
  std::vector<int> options, taken;
  std::string ending;
  // Each block stored to resume at, with what was kept when it was last the one stored.
  std::map<std::string, KeptValues> resumeBlocks;
  // Whether the run added a block or an arm to the Coverage shared by the runs of this scene and
  // language. PlayEpisode branches off later runs only when it did.
  bool newCoverage = false;
};

// What one episode in one language reached over all its runs.
struct Coverage {
  // Indices into the episode's blocks, so they only mean something next to the episode they were
  // gathered from.
  std::set<int> blocks;
  // The same (block, step) pairs that AllArms lists. The report matches the two by equality, so
  // both must number an arm the same way.
  std::set<std::pair<int, int>> arms;
  std::set<std::string> endings;
  bool brokeSuccess = false;
  int runs = 0;
};

// The chats that can hand over to this scene (every StoryHandOver.Begin("id") it calls), each with
// every block but the first (the one it starts at).
std::vector<std::pair<std::string, std::string>> HandOvers(const Engine::Episode& episode) {
  // A set, so a chat that is begun from several places counts once. Only literal ids are
  // collected, since an id taken from a variable is not known before the scene runs.
  std::set<std::string> ids;
  for (const Engine::Block& b : episode.blocks)
    for (const Engine::Step& step : b.steps)
      if (step.kind == Engine::StepKind::Invoke && step.text == "Begin" && step.detail == "StoryHandOver" &&
          !step.args.empty() && step.args[0].kind == Engine::InvokeArg::Kind::Literal)
        ids.insert(Engine::ToText(step.args[0].value));
  // Pairs each id with each later block: 2 ids and 4 blocks make 6 pairs. An episode with a single
  // block makes none.
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& id : ids)
    for (size_t b = 1; b < episode.blocks.size(); ++b) out.emplace_back(id, episode.blocks[b].name);
  return out;
}

// Every arm of every if chain: (block, step of its if/elseif/else, or of its end when no arm runs).
std::vector<std::pair<int, int>> AllArms(const Engine::Episode& episode) {
  std::vector<std::pair<int, int>> arms;
  for (int b = 0; b < static_cast<int>(episode.blocks.size()); ++b) {
    const auto& steps = episode.blocks[b].steps;
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
      // Nested ifs need no recursion: the loop passes over each step of the block, so an inner if
      // starts a chain of its own.
      if (steps[i].kind != Engine::StepKind::If) continue;
      arms.emplace_back(b, i);
      bool hasElse = false;
      int at = steps[i].next;
      int guard = 0;
      // Follows next from one arm to the following one until an else or the end. An if at step 3,
      // elseif at 5 and end at 8 give arms 3, 5 and 8, the last standing for no arm taken; with an
      // else at 5 the arms are 3 and 5. The guard ends the walk should the next links form a loop.
      while (at >= 0 && at < static_cast<int>(steps.size()) && ++guard < 10000) {
        Engine::StepKind k = steps[at].kind;
        if (k == Engine::StepKind::ElseIf || k == Engine::StepKind::Else) {
          arms.emplace_back(b, at);
          hasElse = hasElse || k == Engine::StepKind::Else;
          if (k == Engine::StepKind::Else) break;
          at = steps[at].next;
          continue;
        }
        if (k == Engine::StepKind::End && !hasElse) arms.emplace_back(b, at);
        break;
      }
    }
  }
  return arms;
}

// Plays one runtime at a time. The problems, the parsed rigs and the first-reach counter carry
// over from run to run; the rest of the run state is set again at the top of PlayOnce.
class EpisodeBot {
 public:
  EpisodeBot(const Options& options, std::ostream& out) : options_(options), out_(out) {
    // Microseconds per frame, rounded up: 30 fps gives 33334, 1000 fps gives 1000. Dividing by fps
    // relies on the range check made while the options are parsed.
    frameMicros_ = (1'000'000 + options.app.fps - 1) / options.app.fps;
  }

  // Returns the exit code of the command: 0 without problems, 1 with any, and also 1 when no scene
  // matches. Table rows are printed as each scene finishes, the problems together at the end.
  int Run() {
    std::vector<std::string> episodes = Episodes();
    if (episodes.empty()) {
      Engine::Log::Error("story play: no episode{} in {}", options_.episode.empty() ? "" : " " + options_.episode,
                         (ContentRoot(options_.app) / StoryPaths::Root).string());
      return 1;
    }
    out_ << fmt::format("{:<12} {:<4} {:>5} {:>9} {:>10}  endings\n", "episode", "lang", "runs", "blocks", "branches");
    for (const std::string& scene : episodes)
      for (const std::string& lang : options_.languages) PlayEpisode(scene, lang);
    for (const std::string& p : problems_) out_ << p << "\n";
    if (!problems_.empty()) out_ << fmt::format("story play: {} problem(s)\n", problems_.size());
    return problems_.empty() ? 0 : 1;
  }

 private:
  // Every story scene of the content (or the one asked for).
  std::vector<std::string> Episodes() {
    std::vector<std::string> out;
    fs::path root = ContentRoot(options_.app) / StoryPaths::Root;
    std::error_code ec;
    // The error_code forms do not throw: a missing folder sets ec, the loop is skipped and Run
    // reports that there is no episode.
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (!it->is_directory() || !IsStorySceneName(name)) continue;
      if (options_.episode.empty() || name == options_.episode) out.push_back(name);
    }
    // The map's episodes in their order, then the other story scenes by name.
    auto order = [](const std::string& n) {
      int e = EpisodeProgress::EpisodeFromSceneName(n);
      // Pairs compare by number first and name second. Scenes without a map number share the
      // largest int, which puts them last in name order.
      return std::make_pair(e > 0 ? e : std::numeric_limits<int>::max(), n);
    };
    std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) { return order(a) < order(b); });
    return out;
  }

  // A breadth-first search over plans, seeded with one rich and one broke play from the start.
  // Runs of one scene and language share cov, so a plan is worth extending only by what the
  // earlier ones had not reached.
  void PlayEpisode(const std::string& scene, const std::string& lang) {
    Coverage cov;
    std::deque<Plan> queue{Plan{true, {}, "", false, {}, {}}, Plan{false, {}, "", false, {}, {}}};
    std::set<std::string> seen;
    for (const Plan& p : queue) seen.insert(p.Key());
    auto push = [&](Plan p) {
      // A plan is marked as seen when it is queued, not when it is played, so two runs that
      // suggest the same plan cannot both add it.
      if (seen.insert(p.Key()).second) queue.push_back(std::move(p));
    };
    std::shared_ptr<const Engine::Episode> episode;
    bool cut = false;
    while (!queue.empty()) {
      if (cov.runs >= MaxRuns) {
        cut = true;
        break;
      }
      // A copy, because pop_front destroys the queued element. It must also stay put during
      // PlayOnce, which keeps a pointer to it.
      Plan plan = queue.front();
      queue.pop_front();
      RunResult r = PlayOnce(scene, lang, plan, cov, episode);
      ++cov.runs;
      if (!r.ending.empty()) cov.endings.insert(r.ending);
      // Plans made from a broke plan stay broke, apart from resumes, which are queued as rich. A
      // success here therefore belongs to a play that started without money.
      if (r.ending == Success && !plan.rich) cov.brokeSuccess = true;
      // The retry is a new run from a fresh game with the same replies, not a continuation of this
      // one. The check on plan.retry stops a retry from queueing another.
      if (r.ending == GameOver && !plan.retry)
        push(Plan{plan.rich, plan.picks, plan.resumeBlock, true, plan.kept, plan.handOver});
      // Off the map, a second play in the same store: what a returning player sees.
      if (r.ending == Success && !plan.retry && EpisodeProgress::EpisodeFromSceneName(scene) <= 0)
        push(Plan{plan.rich, plan.picks, plan.resumeBlock, true, plan.kept, plan.handOver});
      if (episode && plan.handOver.first.empty())
        for (auto& h : HandOvers(*episode)) push(Plan{plan.rich, {}, "", false, {}, h});
      for (const auto& [block, kept] : r.resumeBlocks) push(Plan{true, {}, block, false, kept, {}});
      // The first plays of each purse branch at every reply; later ones only where they found more.
      bool base = plan.picks.empty() && plan.resumeBlock.empty() && !plan.retry;
      base = base || (plan.picks.empty() && !plan.retry && !plan.handOver.first.empty());
      if (!r.newCoverage && !base) continue;
      // For each choice k, keeps the replies before it and swaps in each one not taken. With
      // options 2,3 and taken 0,0 this queues picks 1, then 0,1, then 0,2. What follows a swapped
      // reply is left open and found by that run, which then branches in turn.
      for (size_t k = 0; k < r.options.size(); ++k)
        for (int o = 0; o < r.options[k]; ++o) {
          if (o == r.taken[k]) continue;
          Plan flip{plan.rich, {r.taken.begin(), r.taken.begin() + static_cast<long>(k)}, plan.resumeBlock, false,
                    plan.kept, plan.handOver};
          flip.picks.push_back(o);
          push(std::move(flip));
        }
    }
    // No run ever found a flowchart with an episode, so there are no blocks or lines to report
    // against.
    if (!episode) {
      Problem(fmt::format("{} ({}): the episode did not load", scene, lang));
      return;
    }
    // The episode is still valid although its runtimes are gone, because the shared pointer filled
    // in by PlayOnce keeps it alive.
    std::vector<std::pair<int, int>> arms = AllArms(*episode);
    int armsReached = 0;
    for (auto& a : arms) armsReached += cov.arms.count(a) ? 1 : 0;
    std::string endings;
    for (const std::string& e : cov.endings) endings += (endings.empty() ? "" : ", ") + e;
    out_ << fmt::format("{:<12} {:<4} {:>5} {:>9} {:>10}  {}\n", scene, lang, cov.runs,
                        fmt::format("{}/{}", cov.blocks.size(), episode->blocks.size()),
                        fmt::format("{}/{}", armsReached, arms.size()), endings.empty() ? "none" : endings);
    if (cut) Problem(fmt::format("{} ({}): explored only {} runs; the rest of its branches are not played", scene, lang, MaxRuns));
    for (int b = 0; b < static_cast<int>(episode->blocks.size()); ++b)
      if (!cov.blocks.count(b))
        Problem(fmt::format("{}:{}: ({}) the block {} is never reached", episode->file, episode->blocks[b].line, lang,
                            episode->blocks[b].name));
    for (auto& [b, s] : arms) {
      if (cov.arms.count({b, s})) continue;
      const Engine::Step& step = episode->blocks[b].steps[s];
      Problem(step.kind == Engine::StepKind::End
                  ? fmt::format("{}:{}: ({}) no run passes this if with none of its arms taken", episode->file,
                                step.line, lang)
                  : fmt::format("{}:{}: ({}) this branch is never taken", episode->file, step.line, lang));
    }
    // The two problems exclude each other: the one about money is raised only if some run did
    // succeed.
    if (!cov.endings.count(Success)) Problem(fmt::format("{} ({}): no run reaches the success", scene, lang));
    else if (!cov.brokeSuccess)
      Problem(fmt::format("{} ({}): the success needs money: a player with nothing to spend cannot reach it", scene, lang));
  }

  // --- One run in a fresh game.
  RunResult PlayOnce(const std::string& scene, const std::string& lang, const Plan& plan, Coverage& cov,
                     std::shared_ptr<const Engine::Episode>& episodeOut) {
    RunResult result;
    // plan_ and result_ point at objects that live only as long as this call or its caller's loop
    // pass. Act reads them, so it may run only from the loop below.
    plan_ = &plan;
    result_ = &result;
    refused_.clear();
    frames_ = 0;
    // A new runtime counts its scene loads from 0 again.
    flowchart_.Reset();
    // A value no load count will have in practice, so the first CurrentFlowchart of this run does
    // search the scene.
    searchedLoad_ = std::numeric_limits<uint64_t>::max();
    runtime_ = std::make_unique<Engine::Runtime>(GameConfig(options_.app, std::make_unique<Engine::MemoryPrefsBackend>(),
                                                            std::make_unique<Engine::SilentAudioBackend>()));
    // The store is filled before StartGame, so the game already finds the language, the balances,
    // the resume block and the kept values when it starts.
    Engine::Prefs& prefs = runtime_->prefs();
    prefs.SetString("LangPref", lang);
    prefs.SetInt("Currency_Balance_0", plan.rich ? RichCoins : 0);
    prefs.SetInt("Currency_Balance_1", plan.rich ? RichDiamonds : 0);
    prefs.SetInt("Currency_Balance_2", plan.rich ? RichKeys : 0);
    // Worlds count from 0 and episodes from 1: episode 3 is world 2 and its key ends in 2. Off the
    // map the number is negative, the key stays empty, and the run neither resumes nor collects
    // resume blocks.
    int world = EpisodeProgress::EpisodeFromSceneName(scene) - 1;
    std::string resumeKey = world >= 0 ? StoryKeys::SkipIntroBlock + std::to_string(world) : "";
    if (!plan.resumeBlock.empty() && !resumeKey.empty()) prefs.SetString(resumeKey, plan.resumeBlock);
    for (const auto& [key, value] : plan.kept) {
      // The reverse of Kept: a bool goes into the store as 1 or 0. A type added to Engine::Value
      // needs a branch here, since std::get throws when the value is not a string.
      if (const bool* b = std::get_if<bool>(&value)) prefs.SetInt(key, *b ? 1 : 0);
      else if (const int* i = std::get_if<int>(&value)) prefs.SetInt(key, *i);
      else if (const float* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
      else prefs.SetString(key, std::get<std::string>(value));
    }
    if (const auto& [id, block] = plan.handOver; !id.empty()) {
      prefs.SetString(ChatKeys::StoryBlock(id), block);
      prefs.SetString(ChatKeys::FinishStoryKey(id), scene + "_Played");
    }
    StartGame(*runtime_, options_.app);
    // Every run reads the same rig files: they are parsed once per story play (the data is
    // immutable and holds nothing of its runtime).
    for (const auto& [file, data] : rigs_) ServiceHost::Get<RigLibrary>().rigs.emplace(file, data);
    Frame();
    // No advert fills: the result screens offer their plain buttons.
    Engine::AdSimulator::Of(*runtime_).SetOutcome("*", Engine::AdOutcome::Empty);
    runtime_->LoadScene(scene);
    Frame();

    // Taken before the hooks add anything for this run, so the comparison at the end sees exactly
    // what this run contributed.
    size_t before = cov.blocks.size() + cov.arms.size();
    std::string lastScene, signature;
    double still = 0;
    bool retried = false, retryPending = false, replayed = false;
    const bool onMap = EpisodeProgress::EpisodeFromSceneName(scene) > 0;
    lang_ = lang;
    cov_ = &cov;
    reachedThisRun_.clear();
    std::string stillIn;
    while (true) {
      const std::string now = runtime_->activeSceneName();
      // Each screen gets its own time to move on.
      if (now != stillIn) {
        stillIn = now;
        still = 0;
      }
      if (now == "gameSuccess") {
        result.ending = Success;
        break;
      }
      if (now == "gameOver") {
        // A retry run meets this screen at least once before its retry. retryPending covers the
        // frames between the tap and the scene's return, when the game over screen may still be
        // active; it is cleared once the scene is seen again, so a later game over ends the run.
        if (!plan.retry || (retried && !retryPending)) {
          result.ending = GameOver;
          break;
        }
        if ((still += ThinkSeconds) > StuckSeconds) {
          Stuck("gameOver", lang, plan, nullptr);
          result.ending = "stuck";
          break;
        }
        Look();
        if (!retried && Tap("Canvas/PlayAgain", "try again")) {
          retried = retryPending = true;
          still = 0;
          // The retry plays the same steps again: they are new to it.
          reachedThisRun_.clear();
        }
        RunFor(ThinkSeconds);
        continue;
      }
      if (now != scene) {
        // lastScene is empty until the episode's scene has been active, so another scene seen
        // before that is waited out rather than taken for an ending. Clearing it for the replay
        // brings that waiting back.
        if (now != lastScene && !lastScene.empty()) {
          // A scene off the map (a hand-over back to the chat, a sample) ends by leaving: its success.
          if (!onMap && plan.retry && !replayed) {
            replayed = true;
            lastScene.clear();
            runtime_->LoadScene(scene);
            Frame();
            continue;
          }
          result.ending = onMap ? "left to " + now : Success;
          break;
        }
        if ((still += ThinkSeconds) > StuckSeconds) {
          Stuck(now, lang, plan, nullptr);
          result.ending = "stuck";
          break;
        }
        RunFor(ThinkSeconds);
        continue;
      }
      Engine::Flowchart* flowchart = CurrentFlowchart();
      if (flowchart) episodeOut = flowchart->episode;
      lastScene = now;
      retryPending = false;
      // Sampled on each pass before the bot acts. The assignment overwrites the earlier sample, so
      // the one that stays is the last taken while this block was the stored one.
      if (!resumeKey.empty())
        if (std::string r = prefs.GetString(resumeKey, ""); !r.empty())
          result.resumeBlocks[r] = Kept(prefs, scene, flowchart);
      Act();
      flowchart = CurrentFlowchart();
      // The signature changes only when a step is reached for the first time, so a scene that
      // loops over known steps counts as standing still. Each such pass adds 0.25 whatever Act
      // spent, and the limit is exceeded on the 481st pass in a row.
      std::string sig = fmt::format("{}|{}", now, firstReaches_);
      if (sig != signature) {
        signature = sig;
        still = 0;
      } else if ((still += ThinkSeconds) > StuckSeconds) {
        Stuck(scene, lang, plan, flowchart);
        result.ending = "stuck";
        break;
      }
    }
    result.newCoverage = cov.blocks.size() + cov.arms.size() > before;
    if (options_.verbose) out_ << fmt::format("  {} {} ({}): {}\n", scene, lang, plan.Describe(), result.ending);
    // Must come before the runtime goes, since the library belongs to its services. emplace keeps
    // rigs already known and adds the newly parsed ones.
    for (const auto& [file, data] : ServiceHost::Get<RigLibrary>().rigs) rigs_.emplace(file, data);
    runtime_->Quit();
    runtime_.reset();
    // Frame sets no hooks while this is null, which keeps the opening frames of the next run from
    // writing into a Coverage that may be gone.
    cov_ = nullptr;
    return result;
  }

  // What the episode keeps, as the store holds it now.
  static KeptValues Kept(const Engine::Prefs& prefs, const std::string& scene, const Engine::Flowchart* flowchart) {
    KeptValues out;
    // Empty when the flowchart or its episode is not there; the block is then still recorded, only
    // without values.
    if (!flowchart || !flowchart->episode) return out;
    for (const Engine::VariableDecl& v : flowchart->episode->variables) {
      if (!v.kept) continue;
      std::string key = Engine::Flowchart::KeptKey(scene, v.name);
      // A variable not yet stored is left out rather than read as a default, so a resumed run does
      // not find a key that the episode had not written.
      if (!prefs.HasKey(key)) continue;
      switch (v.type) {
        case Engine::ValueType::Bool: out.emplace_back(key, prefs.GetInt(key) != 0); break;
        case Engine::ValueType::Int: out.emplace_back(key, prefs.GetInt(key)); break;
        case Engine::ValueType::Float: out.emplace_back(key, prefs.GetFloat(key)); break;
        case Engine::ValueType::String: out.emplace_back(key, prefs.GetString(key)); break;
      }
    }
    return out;
  }

  // Attaches the bot to one flowchart. The callbacks hold references to cov and the bot and a
  // plain pointer to the flowchart, so those must outlive its stepping; lang is copied.
  void Hook(Engine::Flowchart& flowchart, const std::string& lang, Coverage& cov) {
    Engine::Flowchart* f = &flowchart;
    flowchart.onBranch = [&cov](int block, int arm) { cov.arms.insert({block, arm}); };
    flowchart.onStep = [this, f, &cov, lang](int block, int index) {
      cov.blocks.insert(block);
      // A repeated step inserts nothing and leaves the counter alone. This is what PlayOnce
      // measures progress by.
      if (reachedThisRun_.insert({block, index}).second) ++firstReaches_;
      const Engine::Step& step = f->episode->blocks[block].steps[index];
      // Steps that put text before the player: say lines, and calls that carry a line id. Only say
      // lines are checked for empty text, but both need a translation.
      bool reads = step.kind == Engine::StepKind::Say || (step.kind == Engine::StepKind::Invoke && !step.lineId.empty());
      if (!reads) return;
      const std::string& file = f->episode->file;
      if (step.kind == Engine::StepKind::Say && f->LineText(step).empty())
        Problem(fmt::format("{}:{}: ({}) the line has no text", file, step.line, lang));
      // The language the story is written in has its text in the episode itself, so it needs
      // neither a line id nor a translation entry.
      if (lang == StoryPaths::WrittenLanguage) return;
      if (step.lineId.empty())
        Problem(fmt::format("{}:{}: ({}) the line has no #line: tag, so it has no {} text", file, step.line, lang, lang));
      else if (!f->translation || !f->translation->count(step.lineId))
        Problem(fmt::format("{}:{}: ({}) no {} text for the line '{}'", file, step.line, lang, lang, step.lineId));
    };
  }

  void Stuck(const std::string& scene, const std::string& lang, const Plan& plan, Engine::Flowchart* flowchart) {
    std::string where;
    // Lists the places the flowchart is waiting at. The pointer is null for a run stuck outside
    // the episode's scene, and the message then says it waits at nothing.
    if (flowchart)
      for (const auto& w : flowchart->Waits()) where += fmt::format(" {}:{} (block {})", flowchart->episode->file, w.line, w.block);
    std::string shown;
    for (const Engine::VisibleText& t : Engine::CollectVisibleTexts(*runtime_))
      if (!t.covered) shown += " \"" + t.text + "\"";
    Problem(fmt::format("{} ({}, {}): stuck after {:.0f} s of play, waiting at{}; the screen shows{}", scene, lang,
                        plan.Describe(), GameSeconds(), where.empty() ? " nothing" : where, shown));
  }

  // --- What a player does on the episode's screen.
  void Act() {
    // One action per reading: each branch returns after its tap, because the indices and targets
    // in screen_ describe the screen before it. The order is a priority: whatever covers the chat
    // is closed first, then purchases, replies and phone buttons, and plain reading on comes last.
    Look();
    const std::string chat = "Canvas/ChattingManager/";
    const std::string phone = "Canvas/ImageConversation/";
    // A shop a refused spend opened: the player closes it and plays on.
    if (DialogController::instance && DialogController::instance->IsDialogShowing()) {
      Say("close the shop");
      DialogController::instance->CloseCurrentDialog();
      return RunFor(0.6);
    }
    if (Tap(chat + "FullscreenPanel/CloseButton", "close the picture")) return RunFor(0.6);
    if (Tap(chat + "InsuficientPanel/Box/CloseButton", "out of money")) return RunFor(ThinkSeconds);
    if (plan_->rich) {
      for (size_t i : Under(phone))
        if (screen_.paths[i].ends_with("/Locked/BuyButton")) {
          TapAt(screen_.targets[i], screen_.paths[i], "buy her photo");
          return RunFor(0.6);
        }
      for (size_t i : Under(chat + "ChattingPanel/ChatView/ChatContainer/"))
        if (screen_.paths[i].ends_with("/Locked/BuyButton")) {
          TapAt(screen_.targets[i], screen_.paths[i], "buy her picture");
          return RunFor(0.6);
        }
    }
    if (std::vector<size_t> choices = Under(chat + "ChoicePanel/ChoiceContainer/"); !choices.empty()) {
      // The number of choices answered so far, which is also the position in the plan's picks.
      // Refused taps are not recorded, so they do not shift it.
      size_t d = result_->options.size();
      int n = static_cast<int>(choices.size());
      // In the order she offers them, top to bottom.
      std::sort(choices.begin(), choices.end(), [this](size_t a, size_t b) {
        return screen_.targets[a].screenCenter.y < screen_.targets[b].screenCenter.y;
      });
      // The remainder keeps the index in range should fewer replies be on offer than when the pick
      // was planned: pick 2 with 2 replies becomes 0.
      int pick = d < plan_->picks.size() ? plan_->picks[d] % n : 0;
      // A priced reply he cannot pay is tried once (it is refused and stays on offer), then the
      // next one down is taken.
      auto box = [&](int k) -> ChoiceBoxBehavior* {
        // The tap target is a child of the choice box, so the component is looked up on its
        // parent. Null when there is none, and such a reply is treated as free.
        Engine::Object* o = screen_.targets[choices[static_cast<size_t>(k)]].object;
        return o && o->parent() ? o->parent()->GetComponent<ChoiceBoxBehavior>() : nullptr;
      };
      // Steps past replies already refused, wrapping to the top: with 3 replies and the third
      // refused, pick 2 becomes 0. At most n steps, so it also ends when each reply has been
      // refused.
      for (int tries = 0; tries < n && refused_.count(box(pick)); ++tries) pick = (pick + 1) % n;
      if (ChoiceBoxBehavior* b = box(pick);
          b && Currency::IsValid(b->currency) && CurrencyController::GetBalance(b->currency) < b->price &&
          !refused_.count(b)) {
        refused_.insert(b);
        TapAt(screen_.targets[choices[static_cast<size_t>(pick)]], screen_.paths[choices[static_cast<size_t>(pick)]],
              "a reply he cannot pay for");
        return RunFor(ThinkSeconds);
      }
      // The set holds bare pointers used as identities. The boxes of this choice may be destroyed
      // after the tap, and a later box could get the same address.
      refused_.clear();
      result_->options.push_back(n);
      // Records the reply really tapped, which can differ from the planned one after a refusal.
      // PlayEpisode must skip this one when it swaps replies.
      result_->taken.push_back(pick);
      TapAt(screen_.targets[choices[static_cast<size_t>(pick)]], screen_.paths[choices[static_cast<size_t>(pick)]], "a reply");
      return RunFor(ThinkSeconds);
    }
    for (size_t i : Under(phone))
      if (screen_.paths[i].ends_with("_Button") || screen_.paths[i].ends_with("/CloseButton")) {
        TapAt(screen_.targets[i], screen_.paths[i], "the phone's button");
        return RunFor(0.6);
      }
    if (TapAnywhere(chat + "ChattingPanel/ChatView", "read her chat") || Tap("Canvas/SayPanel/DialogBg", "read on") ||
        TapAnywhere("Canvas/SayClickArea", "read on"))
      return RunFor(ThinkSeconds);
    RunFor(ThinkSeconds);
  }

  // --- The clock and the screen.
  // Every scene's flowchart is watched from its first step on.
  void Frame() {
    runtime_->Tick(frameMicros_);
    ++frames_;
    if (!cov_) return;
    Engine::Flowchart* flowchart = CurrentFlowchart();
    // Compares with the flowchart hooked last, so the callbacks are set once per flowchart and
    // again when a reload brings a new one.
    if (flowchart && flowchart != hooked_.Get()) {
      hooked_ = flowchart;
      Hook(*flowchart, lang_, *cov_);
    }
  }
  // The scene's flowchart, looked for once per scene load (a walk of the whole scene).
  Engine::Flowchart* CurrentFlowchart() {
    if (Engine::Flowchart* f = flowchart_.Get()) return f;
    // Remembers the load that was searched even if nothing was found, so a scene without a
    // flowchart costs one walk and not one per frame.
    if (searchedLoad_ != runtime_->sceneLoads()) {
      searchedLoad_ = runtime_->sceneLoads();
      flowchart_ = runtime_->FindFirst<Engine::Flowchart>();
    }
    return flowchart_.Get();
  }
  void RunFor(double seconds) {
    // Rounds to whole frames: at 30 fps, 0.25 s gives 7 frames and 0.6 s gives 18. At 1 fps 0.25 s
    // rounds to 0, and the minimum of one frame keeps the game moving.
    auto frames = static_cast<int64_t>(seconds * 1e6 / static_cast<double>(frameMicros_) + 0.5);
    for (int64_t i = 0; i < std::max<int64_t>(frames, 1); ++i) Frame();
  }
  double GameSeconds() const { return static_cast<double>(frames_) * static_cast<double>(frameMicros_) / 1e6; }
  void Look() { screen_.Read(*runtime_); }
  bool Reachable(size_t i) { return screen_.Reachable(i); }
  std::vector<size_t> Under(const std::string& prefix, bool reachableOnly = true) {
    return screen_.Under(prefix, reachableOnly);
  }
  bool Tap(const std::string& path, const char* why) {
    const Engine::TapTarget* t = screen_.Reach(path);
    if (t) TapAt(*t, path, why);
    return t != nullptr;
  }
  // A large widget partly under others: any point of it a tap reaches will do.
  bool TapAnywhere(const std::string& path, const char* why) {
    std::optional<Engine::TapTarget> t = screen_.ReachAnywhere(path);
    if (t) TapAt(*t, path, why);
    return t.has_value();
  }
  // Press and release go into separate frames, so a tap costs two ticks. The target may be a
  // reference into screen_, so the screen must not be read again between them.
  void TapAt(const Engine::TapTarget& t, const std::string& path, const char* why) {
    Say(fmt::format("tap {} ({})", path, why));
    runtime_->input().QueuePointer({Engine::PointerSample::Type::Down, t.screenCenter, 0});
    Frame();
    runtime_->input().QueuePointer({Engine::PointerSample::Type::Up, t.screenCenter, 0});
    Frame();
    ++taps_;
  }
  void Say(const std::string& what) {
    if (options_.verbose) out_ << fmt::format("    [{:7.2f}] {}\n", GameSeconds(), what);
  }
  void Problem(const std::string& p) {
    // The same line or branch comes up in many runs; the set lets it through once, while the
    // vector keeps the order of first appearance.
    if (problemSet_.insert(p).second) problems_.push_back(p);
  }

  // A reference, so the options must outlive the bot.
  const Options& options_;
  std::ostream& out_;
  int64_t frameMicros_ = 16667;
  int64_t frames_ = 0;
  uint64_t taps_ = 0;
  // Steps this run has reached, and how many times one was reached for the first time.
  std::set<std::pair<int, int>> reachedThisRun_;
  // Not reset between runs. Only its changes matter, since PlayOnce compares it with a signature
  // that starts empty.
  uint64_t firstReaches_ = 0;
  std::unique_ptr<Engine::Runtime> runtime_;
  const Plan* plan_ = nullptr;
  Coverage* cov_ = nullptr;
  std::string lang_;
  Engine::Ref<Engine::Flowchart> hooked_;
  Engine::Ref<Engine::Flowchart> flowchart_;
  // Shared pointers, so the parsed rigs survive the runtime whose library loaded them.
  std::map<std::string, std::shared_ptr<const Engine::SkeletonData>, std::less<>> rigs_;
  uint64_t searchedLoad_ = 0;
  RunResult* result_ = nullptr;
  std::set<const ChoiceBoxBehavior*> refused_;
  ScreenTargets screen_;
  std::vector<std::string> problems_;
  std::set<std::string> problemSet_;
};

}  // namespace

// Returns 2 for a bad option or content folder, 0 after printing the help, and otherwise what the
// bot's Run returns.
int RunStoryPlayCommand(const std::vector<std::string>& args) {
  Options options;
  options.app.mode = AppOptions::Mode::Headless;
  options.app.fps = 30;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it. A missing or empty value
    // makes it return false, which ends in the bad-option message.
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
    } else if (a == "--episode") {
      ok = value(v) && IsStorySceneName(v);
      options.episode = v;
    } else if (a == "--lang") {
      ok = value(v) && (v == "id" || v == "en");
      options.languages = {v};
    } else if (a == "--fps") {
      ok = value(v) && Engine::ParseWhole(v, options.app.fps) && options.app.fps >= 1 && options.app.fps <= 1000;
    } else if (a == "--verbose") {
      options.verbose = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "swoonix story play: bad option '%s'\n%s", a.c_str(), Usage);
      return 2;
    }
  }
  std::error_code ec;
  // An empty content path skips this check. With the error_code form, a path that cannot be
  // examined counts as not existing instead of throwing.
  if (!options.app.content.empty() && !fs::is_directory(options.app.content, ec)) {
    std::fprintf(stderr, "swoonix story play: the content folder '%s' does not exist\n",
                 options.app.content.string().c_str());
    return 2;
  }
  Engine::Log::SetVerbose(false);
  EpisodeBot bot(options, std::cout);
  return bot.Run();
}
