#pragma once
#include "engine/core/Math.h"

namespace Engine {

class Object;
class Runtime;

/// One object as the UI walk reaches it: the state inherited from canvas groups and masks.
struct UiNode {
  Object* object = nullptr;
  /// The object's local space to screen space.
  Affine2 toScreen;
  /// The object's rect in its local space (its RectTransform's rect()).
  Rect rect;
  /// Product of the canvas groups' alpha, interactable and blocksRaycasts above and on it.
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Screen-space clip from the RectMasks above (the screen when there is none).
  Rect clip;
  bool masked = false;
};

/// Receives the walk of every root canvas's active objects in draw order (back to front:
/// canvases in draw order, parents before children, children in sibling order).
class UiVisitor {
 public:
  virtual ~UiVisitor() = default;
  /// False skips the object's children.
  virtual bool Visit(const UiNode& node) = 0;
  /// Around the children of an object with an active RectMask (`maskRect` in screen space);
  /// children whose clip would be empty are not walked at all.
  virtual void PushClip(const UiNode&, Rect) {}
  virtual void PopClip(const UiNode&) {}
};

void WalkUi(Runtime& runtime, UiVisitor& visitor);
/// The same for the canvases whose sort order lies in [minSortOrder, maxSortOrder].
void WalkUi(Runtime& runtime, UiVisitor& visitor, int minSortOrder, int maxSortOrder);

/// Axis-aligned screen bounds of a local rectangle.
Rect ScreenBounds(const Affine2& toScreen, Rect local);
/// Overlap of two rectangles (zero size when they do not overlap).
Rect Intersect(Rect a, Rect b);
inline bool Overlaps(Rect a, Rect b) {
  Rect r = Intersect(a, b);
  return r.width > 0 && r.height > 0;
}

}  // namespace Engine
