/*
 * Runs a level as a state machine over the board. A legal swap or the booster starts a routine
 * that steps the cascade, scores it and settles into the next state. The board changes at once and
 * callbacks report it, while the routine's waits give the view time to show it. `resolving_` marks
 * routine work as unfinished, so that OnEnable can start it again after the object was hidden.
 */
#include "engine/match3/Match3LevelManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/Tweens.h"

namespace Engine {

const char* Match3StateName(Match3State state) {
  switch (state) {
    case Match3State::Playing: return "playing";
    case Match3State::Resolving: return "resolving";
    case Match3State::PreWin: return "pre-win";
    case Match3State::Won: return "won";
    case Match3State::OutOfMoves: return "out of moves";
    case Match3State::Lost: return "lost";
  }
  return "?";
}

// A failure at either stage leaves the current level running, since SetLevel comes last.
bool Match3LevelManager::LoadLevel(std::string_view path) {
  std::optional<std::string> text = runtime().resources().LoadText(path, Limits::MaxMatch3LevelBytes);
  if (!text) {
    Log::Error("{}: cannot read the level", Log::Quote(path));
    return false;
  }
  std::optional<Match3Level> level = ReadMatch3Level(*text, path);
  if (!level) return false;
  SetLevel(std::move(*level));
  return true;
}

void Match3LevelManager::SetLevel(Match3Level level) {
  // Comes first, as a routine of the previous level would go on stepping and scoring the new
  // board.
  StopAllRoutines();
  resolving_ = false;
  level_ = std::move(level);
  board_ = level_.MakeBoard();
  hasLevel_ = true;
  score_ = 0;
  shownScore_ = 0;
  moves_ = level_.moves;
  lastDepth_ = 0;
  preWinEntered_ = false;
  boosterUsed_ = false;
  combo = false;
  ClearHint();
  Enter(Match3State::Playing);
  if (started()) PlayMusic();
}

void Match3LevelManager::Start() { PlayMusic(); }

void Match3LevelManager::OnEnable() {
  // Hidden mid-move, the routine stopped with the object: carry on from the board as it is.
  // (A component only disabled keeps its routine: then there is nothing to restart.)
  if (!resolving_ || runtime().routines().IsRunning(work_)) return;
  // A step changes board and score before its wait, so it is not repeated: stopped in the wait
  // after depth 2, the cascade goes on at depth 3. Bonus needs no depth, as `moves_` tells what is
  // still unpaid.
  if (state_ == Match3State::Resolving) work_ = StartRoutine(Resolve(lastDepth_ + 1, false));
  else if (state_ == Match3State::PreWin) work_ = StartRoutine(Bonus());
}

void Match3LevelManager::Update() {
  if (state_ != Match3State::Playing || hint_ || !hasLevel_) return;
  idleMicros_ += time().deltaMicros();
  if (idleMicros_ < static_cast<int64_t>(HintIdleSeconds * 1'000'000)) return;
  hint_ = board_.FindMove();
  if (onHint) onHint(hint_);
}

void Match3LevelManager::ClearHint() {
  // The clock restarts even when no hint shows, so a refused swap also puts the next hint off.
  idleMicros_ = 0;
  if (!hint_) return;
  hint_.reset();
  if (onHint) onHint(std::nullopt);
}

void Match3LevelManager::Enter(Match3State state) {
  // Stored before the callbacks run, so a handler that asks for the state gets the new one.
  state_ = state;
  ClearHint();
  if (onStateChanged) onStateChanged(state);
}

bool Match3LevelManager::Swap(int a, int b) {
  if (!hasLevel_ || state_ != Match3State::Playing || moves_ <= 0) return false;
  // Must precede the swap's animation: on this call the view kills the hinted tiles' tweens, which
  // would stop a swap already moving them.
  ClearHint();
  if (!board_.AreNeighbours(a, b) || board_.At(a) < 0 || board_.At(b) < 0) return false;
  bool legal = board_.Swap(a, b);
  if (onSwap) onSwap({a, b}, legal);
  if (!legal) return false;
  --moves_;
  Enter(Match3State::Resolving);
  resolving_ = true;
  work_ = StartRoutine(Resolve(1, true));
  return true;
}

bool Match3LevelManager::Drag(int cell, int dx, int dy) {
  if (std::abs(dx) + std::abs(dy) != 1 || cell < 0 || cell >= board_.size()) return false;
  // Column and row are tested apart: on a board 8 wide, cell 7 dragged right is column 8 and
  // refused, while 7 + 1 would name the first cell of the next row.
  int x = cell % board_.width() + dx, y = cell / board_.width() + dy;
  if (x < 0 || y < 0 || x >= board_.width() || y >= board_.height()) return false;
  return Swap(cell, y * board_.width() + x);
}

// `score_` jumps at once and is what the target is tested against; `shownScore_` counts up to it
// from wherever it stands. Negative points count as 0.
void Match3LevelManager::AddScore(int points) {
  int from = score_;
  score_ = std::min(Limits::MaxMatch3Score, score_ + std::max(0, points));
  if (score_ == from) return;
  Ref<Match3LevelManager> self(this);
  Tweens::Value(shownScore_, static_cast<float>(score_), ScoreSeconds,
                [self](float v) {
                  if (self) self->shownScore_ = v;
                })
      .SetEase(EaseType::OutQuad)
      .SetLink(*this);
}

Routine Match3LevelManager::Resolve(int depth, bool afterSwap) {
  if (afterSwap) co_await Wait(SwapSeconds);
  Match3Step step;
  while (depth <= Limits::MaxMatch3CascadeDepth && board_.Step(depth, step)) {
    lastDepth_ = depth;
    // Deeper steps pay more: 4 tiles of 10 points at depth 2 bring 4 * 10 * 2 = 80.
    AddScore(static_cast<int>(step.cleared.size()) * level_.scorePerTile * depth);
    if (depth >= 2 || step.longestRun >= 4) combo = true;
    if (onStep) onStep(step);
    co_await Wait(PopSeconds + FallSeconds);
    ++depth;
  }
  // A board at rest holds no run and has a move; a cascade cut at its bound or a stuck board is
  // dealt again.
  if (board_.HasRun() || !board_.HasMove()) {
    if (!board_.Reshuffle()) Log::Warn("match-3 level {}: the board cannot be reshuffled into a move", Log::Quote(level_.name));
    if (onReshuffle) onReshuffle();
    co_await Wait(FallSeconds);
  }
  Settle();
}

void Match3LevelManager::Settle() {
  // Tested before the moves, so reaching the target with the last move wins. `resolving_` stays
  // true on this path because Bonus takes the work over.
  if (score_ >= level_.target && !preWinEntered_) {
    preWinEntered_ = true;
    Enter(Match3State::PreWin);
    work_ = StartRoutine(Bonus());
    return;
  }
  resolving_ = false;
  if (preWinEntered_) Enter(Match3State::Won);
  else if (moves_ <= 0) Enter(Match3State::OutOfMoves);
  else Enter(Match3State::Playing);
}

Routine Match3LevelManager::Bonus() {
  resolving_ = true;
  while (moves_ > 0) {
    // The wait comes before the move is taken and paid, so a stop during it loses no bonus. 3
    // moves at 50 add 150; with none left, Won follows at once.
    co_await Wait(BonusSeconds);
    --moves_;
    AddScore(level_.bonusPerMove);
  }
  resolving_ = false;
  Enter(Match3State::Won);
}

void Match3LevelManager::ContinueLevel() {
  if (state_ != Match3State::OutOfMoves) {
    Log::Warn("match-3: continue asked while {}: ignored", Match3StateName(state_));
    return;
  }
  moves_ = level_.continueMoves;
  Enter(Match3State::Playing);
}

void Match3LevelManager::GiveUp() {
  if (state_ != Match3State::OutOfMoves) return;
  Enter(Match3State::Lost);
}

// The pointer leads into `level_`, so it must not be kept across a SetLevel.
const Match3Booster* Match3LevelManager::boosterOffer() const {
  return hasLevel_ && level_.booster && !boosterUsed_ ? &*level_.booster : nullptr;
}

bool Match3LevelManager::UseBooster(int cell) {
  if (!boosterOffer() || state_ != Match3State::Playing) return false;
  Match3Step step;
  // A hole or a bad cell ends here with the booster unspent.
  if (!board_.Smash(cell, step)) return false;
  boosterUsed_ = true;
  lastDepth_ = 1;
  AddScore(level_.scorePerTile);
  if (onStep) onStep(step);
  Enter(Match3State::Resolving);
  resolving_ = true;
  // The smashed tile is a step of its own: what fell may make the runs of depth 2.
  work_ = StartRoutine([](Match3LevelManager* self) -> Routine {
    co_await Wait(PopSeconds + FallSeconds);
    co_await self->Resolve(2, false);
  }(this));
  return true;
}

void Match3LevelManager::PlayMusic() {
  if (!hasLevel_ || level_.music.empty()) return;
  if (!music_) music_ = &gameObject().AddComponent<AudioSource>();
  if (music_->isPlaying()) return;
  music_->clip = runtime().resources().LoadAudioClip(level_.music);
  if (!music_->clip) return;
  music_->loop = true;
  music_->Play();
}

void Match3LevelManager::StopMusic() {
  if (music_) music_->Stop();
}

bool Match3LevelManager::musicPlaying() const { return music_ && music_->isPlaying(); }

bool Match3LevelManager::SetBoard(const std::vector<std::string>& rows) { return board_.SetTiles(rows); }

void Match3LevelManager::SetScore(int score) {
  score_ = std::clamp(score, 0, Limits::MaxMatch3Score);
  // Set along with the score, so the new value shows without counting up.
  shownScore_ = static_cast<float>(score_);
}

// Stops the work in progress and starts none for the new state. The pre-win flag follows the
// state: after a jump to Playing, reaching the target enters PreWin again.
void Match3LevelManager::SetState(Match3State state) {
  StopAllRoutines();
  resolving_ = false;
  preWinEntered_ = state == Match3State::PreWin || state == Match3State::Won;
  Enter(state);
}

void Match3LevelManager::SetMoves(int moves) { moves_ = std::clamp(moves, 0, Limits::MaxMatch3Moves); }

}  // namespace Engine
