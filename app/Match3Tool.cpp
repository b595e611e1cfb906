/*
 * Checks match-3 level files, or plays one without a window, as the two subcommands
 * RunMatch3Command chooses between. Both read through ReadLevelText, so an unreadable or oversized
 * file is reported alike. The check parses each file and counts problems; play puts a board into a
 * runtime and ticks it frame by frame, swapping when a hint appears and letting the board resolve
 * before printing the move. Exit codes are 0 for success, 1 for a failed check or play, and 2 for
 * wrong usage.
 */
#include "app/Match3Tool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/OffscreenRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Parse.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/match3/Match3BoardView.h"
#include "engine/match3/Match3Level.h"
#include "engine/match3/Match3LevelManager.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/resources/FileText.h"
#include "engine/ui/Canvas.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage =
    "usage: swoonix match3 check PATH...\n"
    "           check match-3 levels (.json files, or folders searched for them): prints\n"
    "           file:line:column: message for every problem, exits 1 if any\n"
    "       swoonix match3 play FILE [--seed N] [--shot FILE.png]\n"
    "           a player plays the level headless, taking each hint when it shows (5 s idle), continues once\n"
    "           when out of moves; prints every move, the end and the stars; --shot draws the board while the\n"
    "           first move's tiles fall\n";

// Gives the text, or nullopt after printing the reason. The position is 1:1 because no place in
// the text is to blame, which keeps the file:line:column shape of the other problems.
std::optional<std::string> ReadLevelText(const fs::path& file) {
  Engine::FileRead read = Engine::ReadFileBounded(file, Engine::Limits::MaxMatch3LevelBytes);
  if (read.ok()) return std::move(read.text);
  // The c_str() of the temporary string stays valid here because temporaries live until the end of
  // the whole printf call.
  std::printf("%s:1:1: %s\n", file.string().c_str(),
              read.status == Engine::FileRead::Status::TooBig
                  ? ("the file is " + std::to_string(read.size) + " bytes; a level may have at most " +
                     std::to_string(Engine::Limits::MaxMatch3LevelBytes))
                        .c_str()
                  : "cannot read the file");
  return std::nullopt;
}

// Problems go to stdout and the totals to stderr. A file that cannot be read counts as one level
// and one problem.
int Check(const std::vector<std::string>& paths) {
  size_t problems = 0, levels = 0;
  auto checkFile = [&](const fs::path& file) {
    ++levels;
    std::optional<std::string> text = ReadLevelText(file);
    if (!text) {
      ++problems;
      return;
    }
    for (const Engine::Match3Problem& p : Engine::ReadMatch3Level(*text).problems) {
      std::printf("%s:%d:%d: %s\n", file.string().c_str(), p.line, p.column, p.message.c_str());
      ++problems;
    }
  };
  for (const std::string& path : paths) {
    std::error_code ec;
    // A path that does not exist is no directory either, so it goes on to checkFile as a file. A
    // file named directly is checked whatever its extension; the .json filter applies to folder
    // searches.
    if (fs::is_directory(path, ec)) {
      std::vector<fs::path> files;
      for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
      // Directory iteration has no fixed order; sorting keeps the output the same from run to run.
      std::sort(files.begin(), files.end());
      for (const fs::path& f : files) checkFile(f);
    } else {
      checkFile(path);
    }
  }
  std::fprintf(stderr, "match3 check: %zu level(s), %zu problem(s)\n", levels, problems);
  return problems ? 1 : 0;
}

// Cells are numbered row by row from 0, so on a board 7 wide cell 17 is column 17 % 7 = 3, row 17
// / 7 = 2: "(3,2)".
std::string CellName(const Engine::Match3Board& b, int cell) {
  return "(" + std::to_string(cell % b.width()) + "," + std::to_string(cell / b.width()) + ")";
}

int Play(const std::vector<std::string>& args) {
  fs::path file;
  fs::path shot;
  uint64_t seed = 0;
  bool seeded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A missing or malformed number fails this test and, as it starts with "--", cannot pass for
    // the file either, so it ends in the usage text. A second file name ends there too.
    if (args[i] == "--seed" && i + 1 < args.size() && Engine::ParseWhole(args[i + 1], seed)) {
      seeded = true;
      ++i;
    } else if (args[i] == "--shot" && i + 1 < args.size()) {
      shot = args[++i];
    } else if (file.empty() && !args[i].starts_with("--")) {
      file = args[i];
    } else {
      std::fputs(Usage, stderr);
      return 2;
    }
  }
  if (file.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::optional<std::string> text = ReadLevelText(file);
  if (!text) return 1;
  std::optional<Engine::Match3Level> level = Engine::ReadMatch3Level(*text, file.string());
  if (!level) return 1;
  // The separate flag lets `--seed 0` override the level's own seed, which a test for a nonzero
  // value would miss.
  if (seeded) level->seed = seed;

  Engine::RuntimeConfig config;
  config.contentRoot = file.parent_path();
  Engine::Runtime runtime(std::move(config));
  Engine::Object& canvas = Engine::Canvas::Create(runtime, "Canvas").gameObject();
  Engine::Object& boardObject = canvas.CreateChild("Board");
  auto& manager = boardObject.AddComponent<Engine::Match3LevelManager>();
  boardObject.AddComponent<Engine::Match3BoardView>();
  manager.SetLevel(*level);
  std::printf("level %s: %dx%d, %d kinds, %d moves, target %d, stars %d/%d/%d\n", level->name.c_str(), level->width,
              level->height, level->kinds, level->moves, level->target, level->stars[0], level->stars[1],
              level->stars[2]);
  auto tick = [&] { runtime.Tick(Engine::Time::Frame60Micros); };
  int move = 0;
  bool continued = false;
  // Without --shot the picture counts as taken, which skips the drawing below.
  bool shotTaken = shot.empty();
  // Bounded: 999 moves of a few seconds each at most.
  for (int frame = 0; frame < 60 * 60 * 60; ++frame) {
    tick();
    Engine::Match3State s = manager.state();
    if (s == Engine::Match3State::Won || s == Engine::Match3State::Lost) break;
    // The first time buys a continue, the second gives up. Both go back to ticking, and the loop
    // ends once the state becomes Won or Lost.
    if (s == Engine::Match3State::OutOfMoves) {
      if (continued) {
        std::printf("out of moves again: gives up\n");
        manager.GiveUp();
        continue;
      }
      continued = true;
      std::printf("out of moves at %d: continues (+%d moves)\n", manager.score(), level->continueMoves);
      manager.ContinueLevel();
      continue;
    }
    if (s != Engine::Match3State::Playing || !manager.hint()) continue;
    // Copied, because the cells are still needed for the printed line after the swap and many more
    // ticks.
    Engine::Match3Move m = *manager.hint();
    int before = manager.score();
    // A refused swap is not counted as a move; the next frame looks at the hint again.
    if (!manager.Swap(m.a, m.b)) continue;
    ++move;
    if (!shotTaken) {
      // Mid-fall of the first move: swap, pop, and part of the fall.
      for (int i = 0; i < 30; ++i) tick();
      Engine::DrawList list;
      Engine::BuildDrawList(runtime, list, {});
      // Create initialises SDL video with whatever driver the caller picked, so both variables
      // must be set before it. The final 1 replaces values already in the environment.
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_RENDER_DRIVER", "software", 1);
      std::string error;
      auto renderer = OffscreenRenderer::Create(1080, 1920, error);
      if (!renderer || !renderer->SavePng(list, shot, error)) {
        std::fprintf(stderr, "swoonix match3 play: %s\n", error.c_str());
        return 1;
      }
      std::fprintf(stderr, "match3 play: wrote %s\n", shot.string().c_str());
      shotTaken = true;
    }
    while (manager.state() == Engine::Match3State::Resolving) tick();
    // The gain covers the swap and everything it set off: 300 before and 420 once resolved prints
    // +120.
    std::printf("move %d: %s-%s +%d (depth %d%s), score %d, %d moves left\n", move,
                CellName(manager.board(), m.a).c_str(), CellName(manager.board(), m.b).c_str(),
                manager.score() - before, manager.lastDepth(), manager.combo ? ", combo" : "", manager.score(),
                manager.movesLeft());
    // Cleared after printing, so that one move's combo does not show on the next move's line.
    manager.combo = false;
    if (manager.state() == Engine::Match3State::PreWin) std::printf("target reached: moves left become bonus\n");
  }
  std::printf("%s with %d, %d star(s)\n", Engine::Match3StateName(manager.state()), manager.score(),
              manager.StarsEarned());
  // A lost level is still a finished play and exits 0; 1 here means the frame limit ran out first.
  return manager.state() == Engine::Match3State::Won || manager.state() == Engine::Match3State::Lost ? 0 : 1;
}

}  // namespace

// Each subcommand needs at least one argument after its name; a bare `check` or `play` prints the
// usage.
int RunMatch3Command(const std::vector<std::string>& args) {
  if (args.size() >= 2 && args[0] == "check") return Check({args.begin() + 1, args.end()});
  if (args.size() >= 2 && args[0] == "play") return Play({args.begin() + 1, args.end()});
  std::fputs(Usage, stderr);
  return 2;
}
