/*
 * Keeps a match-three grid in one row-major array and plays it by the rules: deal, swap, clear,
 * drop and refill. Deal or SetTiles fills the board, Swap accepts a move that makes a run, and the
 * caller then repeats Step until it returns false, since refilled tiles may line up again. Tiles
 * are numbers from 0 up and both Hole and Empty are negative, so a test for >= 0 finds a tile.
 * Random choices go through Draw and advance one shared state, so the same seed and the same calls
 * in the same order give the same game.
 */
#include "engine/match3/Match3Board.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace Engine {

namespace {

// Dealing and reshuffling give up after this many tries: only a board with hardly any room for a
// move gets that far, and the level reader refuses such a board.
constexpr int MaxTries = 64;

}  // namespace

// Sizes and kinds are clamped, not refused. Mask rows or entries that are absent count as holes,
// so a short mask gives a smaller playing area. Cells start Empty, with no tiles yet.
Match3Board::Match3Board(int width, int height, const std::vector<std::vector<bool>>& mask, int kinds, uint64_t seed)
    : width_(std::clamp(width, 1, Limits::MaxMatch3Side)),
      height_(std::clamp(height, 1, Limits::MaxMatch3Side)),
      kinds_(std::clamp(kinds, Limits::MinMatch3Kinds, Limits::MaxMatch3Kinds)),
      rng_(seed) {
  cells_.fill(Hole);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      bool cell = static_cast<size_t>(y) < mask.size() && static_cast<size_t>(x) < mask[static_cast<size_t>(y)].size() &&
                  mask[static_cast<size_t>(y)][static_cast<size_t>(x)];
      cells_[static_cast<size_t>(y * width_ + x)] = cell ? Empty : Hole;
    }
}

// Compares coordinates because indices wrap at row ends: at width 5, cells 4 and 5 are (4,0) and
// (0,1), a distance of 5, not 1.
bool Match3Board::AreNeighbours(int a, int b) const {
  if (!IsCell(a) || !IsCell(b)) return false;
  int ax = a % width_, ay = a / width_, bx = b % width_, by = b / width_;
  return std::abs(ax - bx) + std::abs(ay - by) == 1;
}

// Works on a copy, so a refused layout leaves the board as it was. Runs already present in the
// rows are accepted.
bool Match3Board::SetTiles(const std::vector<std::string>& rows) {
  if (rows.size() != static_cast<size_t>(height_)) return false;
  std::array<int8_t, MaxCells> next = cells_;
  for (int y = 0; y < height_; ++y) {
    const std::string& row = rows[static_cast<size_t>(y)];
    if (row.size() != static_cast<size_t>(width_)) return false;
    for (int x = 0; x < width_; ++x) {
      auto i = static_cast<size_t>(y * width_ + x);
      char c = row[static_cast<size_t>(x)];
      bool hole = cells_[i] == Hole;
      // Dots must match the holes exactly; the rows can set tiles but not reshape the board.
      if (hole != (c == '.')) return false;
      if (hole) continue;
      if (c < '0' || c >= '0' + kinds_) return false;
      next[i] = static_cast<int8_t>(c - '0');
    }
  }
  cells_ = next;
  return true;
}

// A full board reads back through SetTiles, but an Empty cell becomes a space, which SetTiles
// refuses.
std::vector<std::string> Match3Board::Rows() const {
  std::vector<std::string> rows;
  for (int y = 0; y < height_; ++y) {
    std::string row;
    for (int x = 0; x < width_; ++x) {
      int k = At(x, y);
      row += k == Hole ? '.' : k == Empty ? ' ' : static_cast<char>('0' + k);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Returns 0 to bound - 1. The bound must be positive, as it is the divisor of the remainder.
int Match3Board::Draw(int bound) {
  // splitmix64: small, fast, and the same on every platform (a seed replays a level anywhere).
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<int>(z % static_cast<uint64_t>(bound));
}

int Match3Board::DrawKindWithoutRun(int cell) {
  // Dealt in reading order: only the two cells to the left and the two above are filled yet.
  int x = cell % width_;
  // -3 equals no kind, so it stands for "nothing to exclude".
  int left = -3, up = -3;
  if (x >= 2 && At(cell - 1) >= 0 && At(cell - 1) == At(cell - 2)) left = At(cell - 1);
  if (cell >= 2 * width_ && At(cell - width_) >= 0 && At(cell - width_) == At(cell - 2 * width_)) up = At(cell - width_);
  // A kind excluded from both sides is subtracted once. With 5 kinds, left 1 and up 3, three
  // remain (0, 2, 4), and a pick of 1 walks past 0 and returns 2. Fewer than 3 kinds could leave a
  // bound of 0 for Draw.
  int allowed = kinds_ - (left >= 0) - (up >= 0 && up != left);
  int pick = Draw(allowed);
  for (int k = 0; k < kinds_; ++k) {
    if (k == left || k == up) continue;
    if (pick-- == 0) return k;
  }
  return 0;
}

// Tiles are dealt without runs, so each attempt needs checking just for a possible move. On false
// the board still holds the last deal.
bool Match3Board::Deal() {
  for (int attempt = 0; attempt < MaxTries; ++attempt) {
    for (int i = 0; i < size(); ++i)
      if (cells_[static_cast<size_t>(i)] != Hole) cells_[static_cast<size_t>(i)] = Empty;
    for (int i = 0; i < size(); ++i)
      if (cells_[static_cast<size_t>(i)] != Hole) cells_[static_cast<size_t>(i)] = static_cast<int8_t>(DrawKindWithoutRun(i));
    if (HasMove()) return true;
  }
  return false;
}

// Permutes the tiles among their own cells, so the number of each kind is kept unless it falls
// back to Deal.
bool Match3Board::Reshuffle() {
  std::vector<int> cells;
  std::vector<int8_t> tiles;
  for (int i = 0; i < size(); ++i)
    if (At(i) >= 0) {
      cells.push_back(i);
      tiles.push_back(cells_[static_cast<size_t>(i)]);
    }
  for (int attempt = 0; attempt < MaxTries && tiles.size() > 1; ++attempt) {
    // Fisher-Yates shuffle: the bound i + 1 lets a tile stay where it is.
    for (size_t i = tiles.size() - 1; i > 0; --i)
      std::swap(tiles[i], tiles[static_cast<size_t>(Draw(static_cast<int>(i) + 1))]);
    for (size_t i = 0; i < cells.size(); ++i) cells_[static_cast<size_t>(cells[i])] = tiles[i];
    if (!HasRun() && HasMove()) return true;
  }
  // The same tiles cannot make a playable board: deal new ones.
  return Deal();
}

// Counts outward from the cell in both directions, the cell itself once: two equal tiles on the
// left and one on the right make 4.
bool Match3Board::RunThrough(int cell) const {
  int k = At(cell);
  if (k < 0) return false;
  int x = cell % width_, y = cell / width_;
  int run = 1;
  for (int i = x - 1; i >= 0 && At(i, y) == k; --i) ++run;
  for (int i = x + 1; i < width_ && At(i, y) == k; ++i) ++run;
  if (run >= 3) return true;
  // Starts again for the column, so two in a row and two in a column do not add up to a run.
  run = 1;
  for (int j = y - 1; j >= 0 && At(x, j) == k; --j) ++run;
  for (int j = y + 1; j < height_ && At(x, j) == k; ++j) ++run;
  return run >= 3;
}

bool Match3Board::HasRun() const {
  for (int i = 0; i < size(); ++i)
    if (RunThrough(i)) return true;
  return false;
}

// Returns the first move in reading order. Trying just the right and lower neighbours covers each
// pair once.
std::optional<Match3Move> Match3Board::FindMove() const {
  // Tried on a copy: 81 bytes, and the const board stays untouched.
  Match3Board probe = *this;
  auto& c = probe.cells_;
  for (int i = 0; i < size(); ++i) {
    if (c[static_cast<size_t>(i)] < 0) continue;
    int x = i % width_;
    for (int j : {x + 1 < width_ ? i + 1 : -1, i + width_ < size() ? i + width_ : -1}) {
      if (j < 0 || c[static_cast<size_t>(j)] < 0 || c[static_cast<size_t>(j)] == c[static_cast<size_t>(i)]) continue;
      std::swap(c[static_cast<size_t>(i)], c[static_cast<size_t>(j)]);
      // A run made by the swap must pass through one of the two moved tiles, so checking these two
      // cells is enough.
      bool run = probe.RunThrough(i) || probe.RunThrough(j);
      // Undone before the next pair, which must be judged on the original layout.
      std::swap(c[static_cast<size_t>(i)], c[static_cast<size_t>(j)]);
      if (run) return Match3Move{i, j};
    }
  }
  return std::nullopt;
}

// A swap that makes no run is taken back and returns false. An accepted one clears nothing; that
// is left to Step.
bool Match3Board::Swap(int a, int b) {
  if (!AreNeighbours(a, b) || At(a) < 0 || At(b) < 0) return false;
  std::swap(cells_[static_cast<size_t>(a)], cells_[static_cast<size_t>(b)]);
  if (RunThrough(a) || RunThrough(b)) return true;
  std::swap(cells_[static_cast<size_t>(a)], cells_[static_cast<size_t>(b)]);
  return false;
}

// Plays one round of the cascade. Without a run it returns false and the tiles stay put, though
// `out` has been reset.
bool Match3Board::Step(int depth, Match3Step& out) {
  out = Match3Step{};
  out.depth = depth;
  // Tiles are marked first and cleared after both scans, or clearing a row would break a column
  // run crossing it. An L of 3 and 3 counts as two runs but clears 5 cells.
  std::array<bool, MaxCells> marked{};
  // Rows, then columns; a tile in a row and a column run (an L, a T, a cross) is marked once.
  auto scan = [&](int lines, int length, auto cellAt) {
    for (int line = 0; line < lines; ++line) {
      int start = 0;
      while (start < length) {
        int k = At(cellAt(line, start));
        int end = start + 1;
        while (end < length && k >= 0 && At(cellAt(line, end)) == k) ++end;
        // Each stretch is taken at full length: 1 1 1 1 2 gives one run of 4, and the scan resumes
        // at the 2.
        if (k >= 0 && end - start >= 3) {
          ++out.runs;
          out.longestRun = std::max(out.longestRun, end - start);
          for (int p = start; p < end; ++p) marked[static_cast<size_t>(cellAt(line, p))] = true;
        }
        start = end;
      }
    }
  };
  scan(height_, width_, [this](int y, int x) { return y * width_ + x; });
  scan(width_, height_, [this](int x, int y) { return y * width_ + x; });
  if (out.runs == 0) return false;
  for (int i = 0; i < size(); ++i)
    if (marked[static_cast<size_t>(i)]) {
      out.cleared.push_back(i);
      cells_[static_cast<size_t>(i)] = Empty;
    }
  Fall(out);
  return true;
}

// Clears one tile without needing a run. Runs formed by the falling tiles are left for a later
// Step.
bool Match3Board::Smash(int cell, Match3Step& out) {
  out = Match3Step{};
  if (cell < 0 || cell >= size() || At(cell) < 0) return false;
  out.cleared.push_back(cell);
  cells_[static_cast<size_t>(cell)] = Empty;
  Fall(out);
  return true;
}

void Match3Board::Fall(Match3Step& out) {
  // Tiles drop through holes to the lowest free cell of their column; new ones come from above.
  std::array<int, Limits::MaxMatch3Side> column{};
  for (int x = 0; x < width_; ++x) {
    int n = 0;
    // Lists the column's usable cells from the bottom up, leaving out holes, so neighbours in this
    // list may be rows apart on the board.
    for (int y = height_ - 1; y >= 0; --y)
      if (At(x, y) != Hole) column[static_cast<size_t>(n++)] = y * width_ + x;
    // `w` is the next slot to fill and never passes `r`, so a move cannot overwrite a tile not yet
    // read. For A, Empty, B, Empty from the bottom, A stays, B moves to slot 1 and `w` ends at 2.
    int w = 0;
    for (int r = 0; r < n; ++r) {
      int from = column[static_cast<size_t>(r)];
      if (At(from) == Empty) continue;
      int to = column[static_cast<size_t>(w++)];
      if (to == from) continue;
      cells_[static_cast<size_t>(to)] = cells_[static_cast<size_t>(from)];
      cells_[static_cast<size_t>(from)] = Empty;
      out.falls.push_back({from, to});
    }
    for (int r = w; r < n; ++r) {
      int cell = column[static_cast<size_t>(r)];
      // Drawn without regard to runs, so a refill can start the next round of the cascade.
      int kind = Draw(kinds_);
      cells_[static_cast<size_t>(cell)] = static_cast<int8_t>(kind);
      // The last value counts the new tiles of this column from the bottom: with `w` 2 and `n` 4
      // they get 1 and 2.
      out.spawns.push_back({cell, kind, r - w + 1});
    }
  }
}

}  // namespace Engine
