#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"
#include "engine/render/WorldGraphic.h"

namespace Engine {

class Runtime;
class Canvas;
class Component;
class FontLibrary;
class Object;
class RectTransform;

/// The retained UI's frame service: keeps the canvases and layout controllers, and rebuilds
/// layout in the Layout phases (after LateUpdate and after end-of-frame routines) when
/// something was marked for rebuild since the last one: a change of the hierarchy or of an
/// object's activation, a label's text, a layout component enabled or disabled, the canvas
/// size, or an explicit LayoutRebuilder::MarkLayoutForRebuild.
class UiSystem : public FrameSystem {
 public:
  explicit UiSystem(Runtime& runtime);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void Layout() override;
  int64_t IdleFrames(int64_t, int64_t, int64_t limit) const override { return dirty_ || !marks_.empty() ? 0 : limit; }

  /// An object marked for layout since the last rebuild.
  struct Mark {
    Ref<Object> object;
    bool subtree;
  };

  /// Rebuilds now every layout under `scope` (null: every active canvas's layout).
  void RebuildLayout(RectTransform* scope = nullptr);
  /// Asks for a rebuild of every layout in this frame's next layout phase.
  void MarkLayoutDirty() {
    dirty_ = true;
    ++markCount_;
  }
  /// Asks for a rebuild of the layouts `object` is laid out in (and, with `subtree`, of every
  /// layout under it) in the next layout phase; the others stay as they are.
  void MarkLayoutDirty(Object& object, bool subtree);
  /// Grows with every mark: something shown, hidden, moved in the tree or resized since.
  uint64_t markCount() const { return markCount_; }

  /// Root canvases (not inside another canvas), active and enabled, in draw order: by
  /// sortOrder, then the active scene's before persistent ones, then hierarchy order.
  std::vector<Canvas*> CanvasesInDrawOrder() const;

  /// The fonts labels lay out with (FontLibrary::Shared() unless replaced; null restores it).
  FontLibrary& fonts() const { return *fonts_; }
  void SetFonts(FontLibrary* fonts);

  // Registration by the components themselves (OnEnable / OnDisable).
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddLayoutController(Component& controller);
  void RemoveLayoutController(Component& controller);
  void AddWorldGraphic(WorldGraphic& graphic);
  void RemoveWorldGraphic(WorldGraphic& graphic);
  /// Active world graphics by sorting order, then creation order.
  std::vector<WorldGraphic*> WorldGraphicsInDrawOrder() const;
  /// Where world space shows on the screen.
  WorldCamera& worldCamera() { return worldCamera_; }
  const WorldCamera& worldCamera() const { return worldCamera_; }

 private:
  void RebuildRoot(Object& root, const std::vector<Mark>* marks = nullptr);
  // The layout roots (controllers no parent group drives) under `scope`, outer ones first.
  std::vector<Object*> LayoutRoots(Object* scope) const;

  std::vector<Mark> marks_;
  FontLibrary* fonts_;
  std::vector<Canvas*> canvases_;
  std::vector<Component*> controllers_;
  std::vector<WorldGraphic*> worldGraphics_;
  WorldCamera worldCamera_;
  bool dirty_ = true;
  uint64_t markCount_ = 0;
};

}  // namespace Engine
