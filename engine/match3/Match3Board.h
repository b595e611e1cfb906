#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Limits.h"

namespace Engine {

/// Two neighbouring cells whose swap makes a run (cells are `y * width + x`, row 0 on top).
struct Match3Move {
  int a = -1;
  int b = -1;
  bool operator==(const Match3Move&) const = default;
};

/// A tile that fell from `from` to `to` in one cascade step.
struct Match3Fall {
  int from = -1;
  int to = -1;
};

/// A new tile dropped into `cell`; `above` says how many rows over its column's top it starts.
struct Match3Spawn {
  int cell = -1;
  int kind = 0;
  int above = 1;
};

/// One step of a cascade: the runs cleared, what fell, what came in.
struct Match3Step {
  /// 1 for the swap's own runs, 2 for the first cascade, ...
  int depth = 1;
  /// Every tile cleared, once even when it sat in two runs.
  std::vector<int> cleared;
  /// The longest run of the step.
  int longestRun = 0;
  int runs = 0;
  std::vector<Match3Fall> falls;
  std::vector<Match3Spawn> spawns;
};

/// A board of up to 9 × 9 cells, some of them holes, holding tiles of 4 to 6 kinds. Pure logic:
/// the level manager times it and the view draws it. Refills come from its own seeded source, so
/// one seed replays a level exactly.
class Match3Board {
 public:
  static constexpr int8_t Hole = -1;
  static constexpr int8_t Empty = -2;
  static constexpr int MaxCells = Limits::MaxMatch3Side * Limits::MaxMatch3Side;

  Match3Board() = default;
  /// `mask[y][x]` true for a cell; every cell starts empty.
  Match3Board(int width, int height, const std::vector<std::vector<bool>>& mask, int kinds, uint64_t seed);

  int width() const { return width_; }
  int height() const { return height_; }
  int kinds() const { return kinds_; }
  int size() const { return width_ * height_; }
  int At(int cell) const { return cells_[static_cast<size_t>(cell)]; }
  int At(int x, int y) const { return At(y * width_ + x); }
  bool IsCell(int cell) const { return cell >= 0 && cell < size() && cells_[static_cast<size_t>(cell)] != Hole; }
  bool AreNeighbours(int a, int b) const;

  /// Puts tiles by rows of digits ('0'..'5') with '.' on the holes. False (board unchanged) when
  /// the rows do not fit the mask or name a kind the board has not.
  bool SetTiles(const std::vector<std::string>& rows);
  /// The tiles as rows of digits, '.' on holes, ' ' on empty cells.
  std::vector<std::string> Rows() const;

  /// Fills every cell anew so that no run shows and a move exists. False on a board too small or
  /// too holed for any move (it is then left filled without runs).
  bool Deal();
  /// Moves the tiles around (new kinds if that fails) until no run shows and a move exists.
  bool Reshuffle();

  bool HasRun() const;
  /// The first move in reading order (the hint), none when the board is stuck.
  std::optional<Match3Move> FindMove() const;
  bool HasMove() const { return FindMove().has_value(); }

  /// Swaps two neighbouring tiles when that makes a run; a swap without one is undone and false.
  bool Swap(int a, int b);
  /// Clears the runs on the board, lets the tiles fall and refills from the top. False (nothing
  /// changed) when there was no run.
  bool Step(int depth, Match3Step& out);
  /// Clears one tile (the booster's hammer) and lets the column fall; false on a hole or a bad cell.
  bool Smash(int cell, Match3Step& out);

 private:
  bool RunThrough(int cell) const;
  void Fall(Match3Step& out);
  int Draw(int bound);
  int DrawKindWithoutRun(int cell);

  int width_ = 0;
  int height_ = 0;
  int kinds_ = 0;
  uint64_t rng_ = 1;
  std::array<int8_t, MaxCells> cells_{};
};

}  // namespace Engine
