#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/match3/Match3Board.h"

namespace Engine {

/// The one booster a level offers: a hammer that clears the tile it is used on. The game charges
/// `price` before it asks the level to use it.
struct Match3Booster {
  std::string name = "hammer";
  int price = 0;
};

/// A level as read from its JSON record (content/README.md, "Match-3 levels"), checked.
struct Match3Level {
  std::string name;
  int width = 0;
  int height = 0;
  /// `mask[y][x]`: a cell (true) or a hole.
  std::vector<std::vector<bool>> mask;
  int kinds = 5;
  int moves = 20;
  int target = 1000;
  /// Scores of the first, second and third star, strictly increasing.
  int stars[3] = {1000, 2000, 3000};
  int scorePerTile = 10;
  /// Points each move left over brings once the target is reached.
  int bonusPerMove = 50;
  /// Moves the out-of-moves continue adds.
  int continueMoves = 5;
  uint64_t seed = 1;
  /// A looping clip (resource path), none when empty.
  std::string music;
  std::optional<Match3Booster> booster;
  /// Fixed starting tiles (rows of digits, '.' on holes); dealt from the seed when empty.
  std::vector<std::string> tiles;

  /// Stars for `score`: one per threshold reached.
  int StarsFor(int score) const;
  /// The starting board: the fixed tiles, else dealt from the seed.
  Match3Board MakeBoard() const;
};

/// One problem of a level file, at a 1-based line and column.
struct Match3Problem {
  int line = 1;
  int column = 1;
  std::string message;
};

struct Match3LevelRead {
  std::optional<Match3Level> level;
  /// Empty when the level was read.
  std::vector<Match3Problem> problems;
};

/// Reads and checks a level record. Any problem refuses the whole level (a level half read would
/// play another game than its writer made).
Match3LevelRead ReadMatch3Level(std::string_view text);

/// ReadMatch3Level, each problem logged as "file:line:column: message" and a last "level refused".
std::optional<Match3Level> ReadMatch3Level(std::string_view text, std::string_view fileName);

}  // namespace Engine
