// The match-3 level reader on arbitrary text: no crash, no hang, positions inside the text, and
// every level it accepts deals a board at rest (no run, a move) that stays so over a few moves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/match3/Match3Board.h"
#include "engine/match3/Match3Level.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (Fuzz::QuietLog(), true);
  (void)once;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Engine::Match3LevelRead read = Engine::ReadMatch3Level(text);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  size_t out = 0;
  for (const Engine::Match3Problem& p : read.problems) {
    FUZZ_CHECK(p.line >= 1 && static_cast<size_t>(p.line) <= lines);
    FUZZ_CHECK(p.column >= 1 && static_cast<size_t>(p.column) <= size + 1);
    out += p.message.size();
  }
  FUZZ_CHECK(out <= Fuzz::OutputBound(size));
  FUZZ_CHECK(read.level.has_value() == read.problems.empty());
  if (!read.level) return 0;
  const Engine::Match3Level& level = *read.level;
  FUZZ_CHECK(level.width >= 1 && level.width <= 9 && level.height >= 1 && level.height <= 9);
  FUZZ_CHECK(level.stars[0] < level.stars[1] && level.stars[1] < level.stars[2]);
  Engine::Match3Board board = level.MakeBoard();
  for (int move = 0; move < 4; ++move) {
    FUZZ_CHECK(!board.HasRun());
    auto hint = board.FindMove();
    FUZZ_CHECK(hint.has_value());
    FUZZ_CHECK(board.Swap(hint->a, hint->b));
    Engine::Match3Step step;
    int depth = 1;
    while (depth <= Engine::Limits::MaxMatch3CascadeDepth && board.Step(depth, step)) ++depth;
    if (board.HasRun() || !board.HasMove()) FUZZ_CHECK(board.Reshuffle());
    for (int i = 0; i < board.size(); ++i) FUZZ_CHECK(board.At(i) != Engine::Match3Board::Empty);
  }
  return 0;
}
