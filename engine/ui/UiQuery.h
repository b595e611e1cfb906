#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Object;
class Runtime;

/// A text a player can see: active, alpha above zero, on screen and not clipped away.
struct VisibleText {
  /// Rich-text tags stripped.
  std::string text;
  /// The label's rect in screen space (axis-aligned bounds).
  Rect screenRect;
  Object* object = nullptr;
  /// An opaque plain or 9-sliced image drawn after it hides all of its visible part.
  bool covered = false;
};

/// A widget a player could tap.
struct TapTarget {
  Object* object = nullptr;
  Vec2 screenCenter;
  /// A tap at the centre reaches this widget (nothing drawn above it takes the tap).
  bool reachable = false;
};

/// Visible texts sorted top to bottom, then left to right, covered ones included (flagged).
std::vector<VisibleText> CollectVisibleTexts(Runtime& runtime);
/// Visible interactable widgets (buttons, toggles, sliders, and any raycast target with a
/// click or down handler) whose object name, own label text or a descendant label's text
/// equals `text`; topmost first.
std::vector<TapTarget> FindTapTargets(Runtime& runtime, std::string_view text);
/// Every visible interactable widget, topmost first. Without `reach`, `reachable` is left false
/// (each test is a raycast: callers looking at a few of many ask TapReaches themselves).
std::vector<TapTarget> FindAllTapTargets(Runtime& runtime, bool reach = true);

/// The topmost raycast-target graphic's object under a screen point (null: none), honouring
/// canvas groups' blocksRaycasts, masks and activity.
Object* RaycastUi(Runtime& runtime, Vec2 screenPoint);
/// A tap at `screenPoint` lands on `target` (what it hits is `target` or inside it, with no
/// other tap receiver between).
bool TapReaches(Runtime& runtime, const Object& target, Vec2 screenPoint);

/// Screen-space centre of an object's rect.
Vec2 ScreenCenter(const Object& object);
/// Axis-aligned screen bounds of an object's rect.
Rect ScreenRect(const Object& object);
/// A screen point in an object's local (rect) space.
Vec2 ScreenToLocal(const Object& object, Vec2 screenPoint);

/// Canvas space (y up, origin at the centre) to screen space (top-left origin, y down), at
/// the reference resolution of `runtime` (or of the current runtime, 1080 x 1920 without one).
Affine2 CanvasToScreenMatrix(const Runtime& runtime);
Vec2 CanvasToScreen(const Runtime& runtime, Vec2 canvasPoint);
Vec2 ScreenToCanvas(const Runtime& runtime, Vec2 screenPoint);
Vec2 CanvasToScreen(Vec2 canvasPoint);
Vec2 ScreenToCanvas(Vec2 screenPoint);

}  // namespace Engine
