#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/render/WorldGraphic.h"

namespace Engine {

class Runtime;
class Canvas;
class Component;
class FontLibrary;
class Object;
class RectTransform;

/// The retained UI's frame service: keeps the canvases and layout controllers, and rebuilds
/// layout in the Layout phase (after LateUpdate: everything; after end-of-frame routines:
/// again when something was marked for rebuild since).
class UiSystem : public FrameSystem {
 public:
  explicit UiSystem(Runtime& runtime);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void Layout() override;

  /// Rebuilds now every layout under `scope` (null: every active canvas's layout).
  void RebuildLayout(RectTransform* scope = nullptr);
  /// Asks for a rebuild in this frame's next layout phase.
  void MarkLayoutDirty() { dirty_ = true; }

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
  void RebuildRoot(Object& root);

  Runtime& runtime_;
  FontLibrary* fonts_;
  std::vector<Canvas*> canvases_;
  std::vector<Component*> controllers_;
  std::vector<WorldGraphic*> worldGraphics_;
  WorldCamera worldCamera_;
  int64_t lastLayoutFrame_ = -1;
  bool dirty_ = true;
};

}  // namespace Engine
