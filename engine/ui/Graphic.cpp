/*
 * Mixes a graphic's colour with its tint and turns local rectangles into draw commands in screen
 * space. Enabling or disabling a graphic marks its rect for a layout rebuild.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Selectable.h"

namespace Engine {

Color Graphic::DrawColor(float groupAlpha) const {
  Color t = tint();
  return {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a * groupAlpha};
}

void Graphic::SetTintSource(const Selectable* source) { tintSource_ = source; }

// Falls back to the tint set last when the source is gone or inactive, so a disabled widget leaves
// no state colour behind.
Color Graphic::tint() const {
  const Selectable* source = tintSource_.Get();
  return source && source->isActiveAndEnabled() ? source->StateTint() : tint_;
}

bool Graphic::HitTest(Vec2 localPoint) const { return rect().rect().Contains(localPoint); }

// For a rectangle with x = -50 and yMax = 20, quad point (0, 0) becomes local (-50, 20) and (10,
// 5) becomes (-40, 15).
Affine2 Graphic::QuadToScreen(const Affine2& toScreen, Rect localRect) {
  // Quad (qx, qy) is local (x + qx, yMax - qy): y flips, origin at the top-left corner.
  return toScreen * Affine2{1, 0, 0, -1, localRect.x, localRect.yMax()};
}

DrawCommand Graphic::MakeQuad(const GraphicDrawContext& context, DrawCommand::Kind kind, Rect localRect,
                              Color c) {
  DrawCommand cmd;
  cmd.kind = kind;
  cmd.toScreen = QuadToScreen(context.toScreen, localRect);
  cmd.size = {localRect.width, localRect.height};
  cmd.color = c;
  if (context.debugName) cmd.debugName = *context.debugName;
  return cmd;
}

void Graphic::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(rect()); }
void Graphic::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rect()); }

}  // namespace Engine
