#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"
#include "engine/match3/Match3Board.h"

namespace Engine {

class Image;
class Match3LevelManager;
class Object;
struct Sprite;

/// Draws a level manager's board in a canvas: a backing per cell and one image per tile, moved by
/// tweens in step with the manager (swap, swap back, pop, fall, new tiles from above, the hint's
/// pulse). A drag on a tile past a third of a cell swaps it that way. Put it on an object of a
/// canvas; the board is centred on it and sized to `cellSize` per cell.
class Match3BoardView : public Component, public PointerDownHandler, public BeginDragHandler, public DragHandler {
 public:
  /// Set by the scene builder.
  Match3LevelManager* level = nullptr;
  float cellSize = 110;
  /// One sprite per tile kind (drawn tiles); a kind without one shows its colour of `kindColors`.
  std::vector<std::shared_ptr<const Sprite>> tileSprites;
  std::shared_ptr<const Sprite> cellSprite;
  std::vector<Color> kindColors = {Color{0.93f, 0.30f, 0.42f, 1}, Color{0.98f, 0.72f, 0.20f, 1},
                                   Color{0.35f, 0.75f, 0.45f, 1}, Color{0.30f, 0.55f, 0.95f, 1},
                                   Color{0.70f, 0.42f, 0.90f, 1}, Color{0.95f, 0.55f, 0.80f, 1}};
  Color cellColor{1, 1, 1, 0.35f};

  /// The tile image shown in `cell` (null on a hole).
  Object* TileAt(int cell) const;
  /// Centre of `cell` in the view's local space.
  Vec2 CellCenter(int cell) const;
  /// The cell under a local point, -1 off the board.
  int CellAt(Vec2 local) const;
  /// Builds the cells and tiles again from the board (a new level, a reshuffle).
  void Rebuild();

  void Awake() override;
  void Start() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  void Show(Object& tile, int kind);
  void OnSwap(Match3Move move, bool legal);
  void OnStep(const Match3Step& step);
  void OnHint(std::optional<Match3Move> hint);

  std::vector<Object*> tiles_;
  std::vector<Object*> cells_;
  std::vector<Ref<Object>> hinted_;
  int dragCell_ = -1;
  bool dragUsed_ = false;
  int builtWidth_ = 0;
  int builtHeight_ = 0;
};

}  // namespace Engine
