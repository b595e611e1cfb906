#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/match3/Match3Board.h"
#include "engine/match3/Match3BoardView.h"
#include "engine/match3/Match3LevelManager.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/ui/Canvas.h"

namespace {

using namespace Engine;

Match3Level FullLevel(int kinds, uint64_t seed) {
  Match3Level level;
  level.name = "bench";
  level.width = level.height = 9;
  level.mask.assign(9, std::vector<bool>(9, true));
  level.kinds = kinds;
  level.moves = Limits::MaxMatch3Moves;
  level.target = Limits::MaxMatch3Score;
  level.stars[0] = 1;
  level.stars[1] = 2;
  level.stars[2] = 3;
  level.seed = seed;
  return level;
}

// Plays a swap out as the level manager does: every cascade step, then the check at rest.
int PlayOut(Match3Board& board, Match3Move move) {
  if (!board.Swap(move.a, move.b)) return 0;
  Match3Step step;
  int depth = 1;
  while (depth <= Limits::MaxMatch3CascadeDepth && board.Step(depth, step)) ++depth;
  if (board.HasRun() || !board.HasMove()) board.Reshuffle();
  return depth - 1;
}

// A 9 × 9 board of four kinds and one swap on it whose cascade goes 10 deep (found once, played
// again from a copy each time: the board's refills are seeded, so the copy replays it).
void BM_Match3SwapWithTenDeepCascade(benchmark::State& state) {
  std::optional<Match3Board> found;
  Match3Move move;
  for (uint64_t seed = 1; !found && seed < 20000; ++seed) {
    Match3Board board = FullLevel(4, seed).MakeBoard();
    for (int a = 0; a < board.size() && !found; ++a)
      for (int b : {a + 1, a + 9}) {
        if (b >= board.size() || !board.AreNeighbours(a, b)) continue;
        Match3Board probe = board;
        if (PlayOut(probe, {a, b}) == 10) {
          found = board;
          move = {a, b};
          break;
        }
      }
  }
  if (!found) {
    state.SkipWithError("no 10-deep cascade found");
    return;
  }
  int depth = 0;
  for (auto _ : state) {
    Match3Board board = *found;
    depth = PlayOut(board, move);
    benchmark::DoNotOptimize(board);
  }
  state.counters["depth"] = depth;
}
BENCHMARK(BM_Match3SwapWithTenDeepCascade)->Unit(benchmark::kMicrosecond);

// The hint's search on a 9 × 9 board: a dealt one (six kinds) and one with no move at all, where
// every swap is tried.
void BM_Match3FindMove(benchmark::State& state) {
  Match3Board board = FullLevel(6, 3).MakeBoard();
  if (state.range(0) == 1) {
    std::vector<std::string> rows;
    for (int y = 0; y < 9; ++y) rows.push_back(y % 2 ? "232323232" : "010101010");
    board = Match3Board(9, 9, std::vector<std::vector<bool>>(9, std::vector<bool>(9, true)), 4, 1);
    board.SetTiles(rows);
  }
  bool any = false;
  for (auto _ : state) {
    auto move = board.FindMove();
    any = move.has_value();
    benchmark::DoNotOptimize(move);
  }
  state.counters["found"] = any;
}
BENCHMARK(BM_Match3FindMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame of a 9 × 9 board in a canvas while tiles pop and fall (a hinted swap whenever the
// board rests), with the draw list the app would draw.
void BM_Match3BoardFrameWithFallingTiles(benchmark::State& state) {
  Runtime runtime;
  Object& board = Canvas::Create(runtime, "Canvas").gameObject().CreateChild("Board");
  auto& level = board.AddComponent<Match3LevelManager>();
  board.AddComponent<Match3BoardView>();
  level.SetLevel(FullLevel(5, 11));
  runtime.Tick(Time::Frame60Micros);
  DrawList list;
  DrawListOptions options;
  int swaps = 0;
  for (auto _ : state) {
    if (level.state() == Match3State::Playing) {
      auto move = level.board().FindMove();
      if (move && level.Swap(move->a, move->b)) ++swaps;
    }
    runtime.Tick(Time::Frame60Micros);
    BuildDrawList(runtime, list, options);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["swaps"] = swaps;
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_Match3BoardFrameWithFallingTiles)->Unit(benchmark::kMicrosecond);

}  // namespace
