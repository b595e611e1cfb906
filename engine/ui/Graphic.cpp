#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/LayoutRebuilder.h"

namespace Engine {

Color Graphic::DrawColor(float groupAlpha) const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha};
}

bool Graphic::HitTest(Vec2 localPoint) const { return rect().rect().Contains(localPoint); }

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
