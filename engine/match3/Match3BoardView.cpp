/*
 * Mirrors the level manager's board with image objects and turns drags into swap requests. Awake
 * hooks the manager's callbacks; for a swap, step or reshuffle the manager works on the board
 * first, then the handler here replays the result with tweens. `tiles_` maps a cell index to the
 * object shown there and is updated at once, before the tweens have run, so the next event finds
 * its tiles by their new cells. Input goes the other way: a drag picks a cell and a direction, and
 * the outcome returns through the swap callback.
 */
#include "engine/match3/Match3BoardView.h"

#include <cmath>
#include <tuple>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/match3/Match3LevelManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiQuery.h"

namespace Engine {

namespace {

// Tiles are a little smaller than their cell so that the backing shows around them.
constexpr float TileShare = 0.86f;

}  // namespace

void Match3BoardView::Awake() {
  if (!level) level = gameObject().GetComponent<Match3LevelManager>();
  if (!level) {
    Log::Warn("{}: a board view without a level manager draws nothing", gameObject().name());
    return;
  }
  // The view catches presses and drags over the whole board.
  if (!gameObject().GetComponent<Image>()) gameObject().AddComponent<Image>().color = Color::Clear();
  // New tiles start above the top row: the board clips them until they fall in.
  if (!gameObject().GetComponent<RectMask>()) gameObject().AddComponent<RectMask>();
  // The callbacks are stored in the manager and may be called after this view is gone, so they
  // hold a Ref and test it instead of using a bare `this`.
  Ref<Match3BoardView> self(this);
  level->onSwap = [self](Match3Move m, bool legal) {
    if (self) self->OnSwap(m, legal);
  };
  level->onStep = [self](const Match3Step& s) {
    if (self) self->OnStep(s);
  };
  level->onReshuffle = [self] {
    if (self) self->Rebuild();
  };
  level->onHint = [self](std::optional<Match3Move> h) {
    if (self) self->OnHint(h);
  };
}

void Match3BoardView::Start() { Rebuild(); }

// Rows count down while local y grows up, hence the flipped second term. Half of `width - 1`
// centres the board on the origin: with 8 columns of 110, column 0 sits at (0 - 3.5) * 110 = -385
// and column 7 at 385.
Vec2 Match3BoardView::CellCenter(int cell) const {
  const Match3Board& b = level->board();
  int x = cell % b.width(), y = cell / b.width();
  return {(static_cast<float>(x) - static_cast<float>(b.width() - 1) / 2) * cellSize,
          (static_cast<float>(b.height() - 1) / 2 - static_cast<float>(y)) * cellSize};
}

// Inverse of CellCenter, measured from the board's edge: with 8 columns of 110, x = -385 gives
// -3.5 + 4 = 0.5, so column 0. A hole's index is returned like any other.
int Match3BoardView::CellAt(Vec2 local) const {
  if (!level) return -1;
  const Match3Board& b = level->board();
  // `floor`, not a plain cast, which rounds toward zero: a point just left of the board, at -0.3,
  // would become column 0 instead of -1.
  int x = static_cast<int>(std::floor(local.x / cellSize + static_cast<float>(b.width()) / 2));
  int y = static_cast<int>(std::floor(static_cast<float>(b.height()) / 2 - local.y / cellSize));
  if (x < 0 || y < 0 || x >= b.width() || y >= b.height()) return -1;
  return y * b.width() + x;
}

Object* Match3BoardView::TileAt(int cell) const {
  return cell >= 0 && static_cast<size_t>(cell) < tiles_.size() ? tiles_[static_cast<size_t>(cell)] : nullptr;
}

// `tile` must carry an Image. A kind without a sprite takes its colour from `kindColors`, or white
// past the end of that list. The scale is reset because a reused tile was shrunk to 0 by its pop.
void Match3BoardView::Show(Object& tile, int kind) {
  Image* image = tile.GetComponent<Image>();
  size_t k = static_cast<size_t>(std::max(kind, 0));
  image->sprite = k < tileSprites.size() ? tileSprites[k] : nullptr;
  image->color = image->sprite || k >= kindColors.size() ? Color::White() : kindColors[k];
  tile.rect().localScale = {1, 1, 1};
  tile.rect().localRotation = 0;
}

void Match3BoardView::Rebuild() {
  if (!level || !level->hasLevel()) return;
  const Match3Board& b = level->board();
  if (builtWidth_ != b.width() || builtHeight_ != b.height()) {
    for (Object* o : tiles_)
      if (o) runtime().Destroy(*o);
    for (Object* o : cells_)
      if (o) runtime().Destroy(*o);
    tiles_.assign(static_cast<size_t>(b.size()), nullptr);
    cells_.assign(static_cast<size_t>(b.size()), nullptr);
    builtWidth_ = b.width();
    builtHeight_ = b.height();
    rect().SetSize({cellSize * static_cast<float>(b.width()), cellSize * static_cast<float>(b.height())});
    // Backings first, so every tile draws above every backing.
    for (int i = 0; i < b.size(); ++i) {
      if (!b.IsCell(i)) continue;
      Object& cell = gameObject().CreateChild("Cell" + std::to_string(i));
      Image& image = cell.AddComponent<Image>();
      image.sprite = cellSprite;
      image.color = cellColor;
      // Backings and tiles take no raycasts, so presses land on the view's own image.
      image.raycastTarget = false;
      cell.rect().SetSize({cellSize * 0.96f, cellSize * 0.96f});
      cell.rect().anchoredPosition = CellCenter(i);
      cells_[static_cast<size_t>(i)] = &cell;
    }
    for (int i = 0; i < b.size(); ++i) {
      if (!b.IsCell(i)) continue;
      Object& tile = gameObject().CreateChild("Tile" + std::to_string(i));
      Image& image = tile.AddComponent<Image>();
      image.raycastTarget = false;
      tile.rect().SetSize({cellSize * TileShare, cellSize * TileShare});
      tiles_[static_cast<size_t>(i)] = &tile;
    }
  }
  for (int i = 0; i < b.size(); ++i) {
    Object* tile = tiles_[static_cast<size_t>(i)];
    if (!tile) continue;
    // A tween still running from a swap or fall would go on moving the tile after it is placed
    // here.
    runtime().tweens().KillAll(tile->rect());
    tile->rect().anchoredPosition = CellCenter(i);
    Show(*tile, b.At(i));
  }
}

void Match3BoardView::OnSwap(Match3Move move, bool legal) {
  Object* a = TileAt(move.a);
  Object* b = TileAt(move.b);
  if (!a || !b) return;
  Vec2 pa = CellCenter(move.a), pb = CellCenter(move.b);
  float t = Match3LevelManager::SwapSeconds;
  if (legal) {
    Tweens::Move(a->rect(), pb, t).SetEase(EaseType::OutQuad);
    Tweens::Move(b->rect(), pa, t).SetEase(EaseType::OutQuad);
    // The map changes now although the images need SwapSeconds to arrive: the step that follows
    // names cells of the board after the swap.
    std::swap(tiles_[static_cast<size_t>(move.a)], tiles_[static_cast<size_t>(move.b)]);
    return;
  }
  // Half-way and back: the swap was tried and refused.
  for (auto [tile, from, to] : {std::tuple{a, pa, pb}, std::tuple{b, pb, pa}}) {
    // The tile keeps its cell, so `tiles_` stays as it is. With cells 110 apart it goes 55 out and
    // 55 back, SwapSeconds each way.
    Sequence s = runtime().tweens().CreateSequence();
    s.Append(Tweens::Move(tile->rect(), from + (to - from) * 0.5f, t).SetEase(EaseType::OutQuad));
    s.Append(Tweens::Move(tile->rect(), from, t).SetEase(EaseType::InQuad));
    s.SetLink(*this);
  }
}

// Creates and destroys no objects: the images of cleared tiles leave `tiles_`, are collected in
// `popped` and go to the spawns in order. Pop and fall together last as long as the manager waits
// before its next step.
void Match3BoardView::OnStep(const Match3Step& step) {
  float pop = Match3LevelManager::PopSeconds, fall = Match3LevelManager::FallSeconds;
  // Pop: the cleared tiles shrink away; they come back as the new tiles from above.
  std::vector<Object*> popped;
  for (int cell : step.cleared) {
    Object* tile = TileAt(cell);
    if (!tile) continue;
    runtime().tweens().KillAll(tile->rect());
    Tweens::Scale(tile->rect(), 0, pop).SetEase(EaseType::InBack);
    tiles_[static_cast<size_t>(cell)] = nullptr;
    popped.push_back(tile);
  }
  // Falls in the board's order (bottom first in each column), so a moved tile's cell is free.
  for (const Match3Fall& f : step.falls) {
    Object* tile = tiles_[static_cast<size_t>(f.from)];
    if (!tile) continue;
    tiles_[static_cast<size_t>(f.from)] = nullptr;
    tiles_[static_cast<size_t>(f.to)] = tile;
    Tweens::Move(tile->rect(), CellCenter(f.to), fall).SetDelay(pop).SetEase(EaseType::OutBounce);
  }
  size_t next = 0;
  for (const Match3Spawn& s : step.spawns) {
    if (next >= popped.size()) break;
    Object* tile = popped[next++];
    tiles_[static_cast<size_t>(s.cell)] = tile;
    Vec2 to = CellCenter(s.cell);
    // Starts above the top row of its column, as far as the rows it falls past.
    Vec2 from{to.x, CellCenter(s.cell % level->board().width()).y + cellSize * static_cast<float>(s.above)};
    Ref<Object> ref(tile);
    int kind = s.kind;
    Sequence seq = runtime().tweens().CreateSequence();
    // When the pop ends, the shrunk image changes kind, returns to full size and jumps above the
    // board; doing so at once would cut the pop short. With 8 rows of 110, an `above` of 2 starts
    // it at 385 + 220 = 605.
    seq.InsertCallback(pop, [this, ref, kind, from] {
      if (!ref) return;
      Show(*ref, kind);
      ref->rect().anchoredPosition = from;
    });
    seq.Insert(pop, Tweens::Move(tile->rect(), to, fall).SetEase(EaseType::OutBounce));
    seq.SetLink(*this);
  }
}

void Match3BoardView::OnHint(std::optional<Match3Move> hint) {
  // The pulsing pair stops where it is, whatever its phase (a swap may come in the very frame the
  // hint appeared, still at scale 1).
  for (Ref<Object>& tile : hinted_)
    if (tile) {
      runtime().tweens().KillAll(tile->rect());
      tile->rect().localScale = {1, 1, 1};
    }
  hinted_.clear();
  if (!hint) return;
  for (int cell : {hint->a, hint->b})
    if (Object* tile = TileAt(cell)) {
      Tweens::Scale(tile->rect(), 1.15f, 0.4f).SetLoops(-1, LoopType::Yoyo).SetEase(EaseType::InOutSine);
      // Held as a Ref because Rebuild may destroy the tile before the hint is cleared.
      hinted_.emplace_back(tile);
    }
}

void Match3BoardView::OnPointerDown(PointerEventData& data) {
  dragCell_ = CellAt(ScreenToLocal(gameObject(), data.position));
  dragUsed_ = false;
}

void Match3BoardView::OnBeginDrag(PointerEventData& data) {
  // When the press gave no cell, takes the one under the press position, as the pointer itself has
  // moved on by now.
  if (dragCell_ < 0) dragCell_ = CellAt(ScreenToLocal(gameObject(), data.pressPosition));
}

void Match3BoardView::OnDrag(PointerEventData& data) {
  if (dragCell_ < 0 || dragUsed_ || !level) return;
  // Screen space is y down; the board's rows count down too.
  Vec2 moved = data.position - data.pressPosition;
  // With cells of 110 the reach is about 36.7: a move of (40, -10) swaps to the right, while (10,
  // 20) does nothing yet. The longer axis decides, and a tie goes sideways.
  float reach = cellSize / 3;
  if (std::abs(moved.x) < reach && std::abs(moved.y) < reach) return;
  // One press asks for one swap at most, even a refused one; the next press lowers the flag.
  dragUsed_ = true;
  if (std::abs(moved.x) >= std::abs(moved.y)) level->Drag(dragCell_, moved.x > 0 ? 1 : -1, 0);
  else level->Drag(dragCell_, 0, moved.y > 0 ? 1 : -1);
}

}  // namespace Engine
