#pragma once
#include "engine/core/Component.h"

// What the game asks of the match-3 date module: the stars of the finished level (its
// thresholds against the final score) and, on its out-of-moves panel, carrying on.
class Match3Level : public Engine::Component {
 public:
  // 0 to 3.
  virtual int StarsEarned() const = 0;
};

class OutOfMovesPanel : public Engine::Component {
 public:
  // Gives the level its extra moves and hides the panel.
  virtual void ContinueLevel() = 0;
};
