#pragma once
// Boards for the match-3 tests: a background without runs (kind (x + 2y) % 5) on which a case
// paints kind 5 (and others) to make exactly the runs it wants.
#include <string>
#include <utility>
#include <vector>

#include "engine/match3/Match3Level.h"

namespace Match3Test {

struct Paint {
  int x, y, kind;
};

inline std::vector<std::string> Background(int width, int height, const std::vector<Paint>& paints = {}) {
  std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '0'));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<char>('0' + (x + 2 * y) % 5);
  for (const Paint& p : paints) rows[static_cast<size_t>(p.y)][static_cast<size_t>(p.x)] = static_cast<char>('0' + p.kind);
  return rows;
}

// A level of full `width` × `height` cells with six kinds, 10 points a tile.
inline Engine::Match3Level Level(int width, int height, std::vector<std::string> tiles = {}) {
  Engine::Match3Level level;
  level.name = "test";
  level.width = width;
  level.height = height;
  level.mask.assign(static_cast<size_t>(height), std::vector<bool>(static_cast<size_t>(width), true));
  level.kinds = 6;
  level.moves = 10;
  level.target = 100000;
  level.stars[0] = 100;
  level.stars[1] = 200;
  level.stars[2] = 300;
  level.scorePerTile = 10;
  level.bonusPerMove = 50;
  level.continueMoves = 5;
  level.seed = 7;
  level.tiles = std::move(tiles);
  return level;
}

}  // namespace Match3Test
