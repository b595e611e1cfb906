#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/match3/Match3Board.h"
#include "engine/match3/Match3Level.h"
#include "engine/routine/Routine.h"

namespace Engine {

class AudioSource;

enum class Match3State {
  Playing,     // waiting for a swap
  Resolving,   // a swap's runs clear, tiles fall, cascades run
  PreWin,      // the target is reached (once): moves left become bonus points
  Won,
  OutOfMoves,  // the panel is up: ContinueLevel adds moves, GiveUp loses
  Lost,
};

const char* Match3StateName(Match3State state);

/// Plays one level: swaps, cascades, score, moves, the states above, stars, the hint, the level's
/// music and its booster. All timing is on the engine clock; a board view follows the callbacks.
class Match3LevelManager : public Component {
 public:
  /// Seconds of each beat of a move, for the view's tweens and the resolution alike.
  static constexpr float SwapSeconds = 0.15f;
  static constexpr float PopSeconds = 0.2f;
  static constexpr float FallSeconds = 0.25f;
  static constexpr float BonusSeconds = 0.1f;
  static constexpr float ScoreSeconds = 0.4f;
  /// Idle time in play before a move is hinted.
  static constexpr float HintIdleSeconds = 5;

  /// Raised at cascade depth 2 or more or by a run of 4 or more; whoever shows it clears it.
  bool combo = false;

  std::function<void(Match3State)> onStateChanged;
  /// A swap tried: legal ones stay, the others swap back (no move spent).
  std::function<void(Match3Move, bool legal)> onSwap;
  /// A cascade step: `cleared` pop, then `falls` and `spawns` drop.
  std::function<void(const Match3Step&)> onStep;
  /// The board was reshuffled (it had no move left); redraw it whole.
  std::function<void()> onReshuffle;
  /// A hint appeared (a move) or went (none).
  std::function<void(std::optional<Match3Move>)> onHint;

  /// Reads the level record at a resource path; a refused level is logged with file and line and
  /// leaves the manager as it was (false).
  bool LoadLevel(std::string_view path);
  /// Starts `level` from its first board.
  void SetLevel(Match3Level level);
  bool hasLevel() const { return hasLevel_; }

  const Match3Level& level() const { return level_; }
  const Match3Board& board() const { return board_; }
  Match3State state() const { return state_; }
  int score() const { return score_; }
  /// The score as shown: it counts up to `score()` over ScoreSeconds.
  float shownScore() const { return shownScore_; }
  int movesLeft() const { return moves_; }
  /// Stars of the score so far against the level's thresholds, 0 to 3.
  int StarsEarned() const { return hasLevel_ ? level_.StarsFor(score_) : 0; }
  /// The deepest cascade of the last move (1 when only the swap's runs cleared).
  int lastDepth() const { return lastDepth_; }
  std::optional<Match3Move> hint() const { return hint_; }

  /// The player's swap of two neighbouring cells; false when it is refused (not in play, not
  /// neighbours, or no run: then the tiles swap back and no move is spent).
  bool Swap(int a, int b);
  /// A drag from `cell` by one step (dx, dy each -1, 0 or 1, one of them 0).
  bool Drag(int cell, int dx, int dy);
  /// Out of moves: adds the level's continue moves and plays on.
  void ContinueLevel();
  /// Out of moves: gives the level up (lost).
  void GiveUp();
  /// The level's booster offer, none when it has none or it was used.
  const Match3Booster* boosterOffer() const;
  /// Uses the booster on `cell` (the game has charged for it): the tile clears, the column falls
  /// and cascades score as usual; no move is spent. False when not in play or not a tile.
  bool UseBooster(int cell);
  void PlayMusic();
  void StopMusic();
  bool musicPlaying() const;

  /// Test seam: puts tiles (rows of digits, '.' on holes); false when they do not fit the level.
  bool SetBoard(const std::vector<std::string>& rows);
  /// Test seam: the score (shown at once).
  void SetScore(int score);
  /// Test seam: the state, without the work that leads there.
  void SetState(Match3State state);
  /// Test seam: the moves left.
  void SetMoves(int moves);

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  Routine Resolve(int depth, bool afterSwap);
  Routine Bonus();
  void Settle();
  void AddScore(int points);
  void Enter(Match3State state);
  void ClearHint();

  Match3Level level_;
  Match3Board board_;
  bool hasLevel_ = false;
  Match3State state_ = Match3State::Playing;
  int score_ = 0;
  float shownScore_ = 0;
  int moves_ = 0;
  int lastDepth_ = 0;
  bool preWinEntered_ = false;
  bool boosterUsed_ = false;
  bool resolving_ = false;
  RoutineHandle work_;
  int64_t idleMicros_ = 0;
  std::optional<Match3Move> hint_;
  AudioSource* music_ = nullptr;
};

}  // namespace Engine
