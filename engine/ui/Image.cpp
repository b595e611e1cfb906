/*
 * Turns an image into draw commands and reports its size to layout groups. Populate works out the
 * colour and the drawn rect, then emits one quad for simple and filled images or hands over to
 * PopulateSliced, which emits up to nine. DrawRect narrows the rect to the sprite's aspect when
 * that is asked for. Without a sprite the same path gives a plain coloured rect.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/RectTransform.h"

namespace Engine {

void Image::SetNativeSize() {
  if (!sprite) return;
  rect().SetSize({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

// Min 0 lets a layout group squeeze the image below its preferred size; -1 gives it no say in the
// flexible size.
LayoutSizes Image::GetLayoutSizes(Axis axis) const {
  if (!sprite) return {0, 0, -1};
  bool x = axis == Axis::Horizontal;
  if (type == Type::Sliced)
    return {0, x ? sprite->border.left + sprite->border.right : sprite->border.bottom + sprite->border.top, -1};
  return {0, static_cast<float>(x ? sprite->width : sprite->height), -1};
}

Rect Image::DrawRect() const {
  Rect r = rect().rect();
  // The size checks also keep the divisions below away from zero.
  if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.width <= 0 || r.height <= 0)
    return r;
  float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
  // A rect wider than the sprite's aspect keeps its height: 200x100 with a square sprite becomes
  // 100 wide, moved right by 50. Otherwise the width stays and the height shrinks.
  if (r.width / r.height > spriteAspect) {
    float w = r.height * spriteAspect;
    return {r.x + (r.width - w) / 2, r.y, w, r.height};
  }
  float h = r.width / spriteAspect;
  return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

void Image::Populate(const GraphicDrawContext& context) const {
  Color c = DrawColor(context.groupAlpha);
  if (c.a <= 0) return;
  Rect r = DrawRect();
  if (r.width <= 0 || r.height <= 0) return;
  auto kind = sprite ? DrawCommand::Kind::Image : DrawCommand::Kind::Rect;
  Rect source = sprite ? Rect{0, 0, static_cast<float>(sprite->width), static_cast<float>(sprite->height)} : Rect{};

  if (type == Type::Sliced && sprite) {
    auto& b = sprite->border;
    // A sliced sprite without borders falls through to the single quad.
    if (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0) {
      PopulateSliced(context, r, c);
      return;
    }
  }
  if (type == Type::Filled) {
    float amount = Clamp01(fillAmount);
    if (amount <= 0) return;
    // Local rects are y-up; sprite source rects are y-down from the top.
    if (fillMethod == FillMethod::Horizontal) {
      // Rect and source are cut by the same fraction, so the sprite is revealed, not squeezed: at
      // 0.25, a 200 wide rect shows 16 pixels of a 64 pixel sprite over 50 units.
      float w = r.width * amount, sw = source.width * amount;
      if (fillOrigin == 1) {
        r.x += r.width - w;
        source.x += source.width - sw;
      }
      r.width = w;
      source.width = sw;
    } else {
      float h = r.height * amount, sh = source.height * amount;
      if (fillOrigin == 1) {
        r.y += r.height - h;
      } else {
        // Filling from the bottom needs the end of the y-down source: at 0.25 of 80 pixels it
        // starts at 60 and is 20 high.
        source.y += source.height - sh;
      }
      r.height = h;
      source.height = sh;
    }
  }
  DrawCommand cmd = MakeQuad(context, kind, r, c);
  cmd.sprite = sprite;
  cmd.source = source;
  context.out->push_back(std::move(cmd));
}

void Image::PopulateSliced(const GraphicDrawContext& context, Rect r, Color c) const {
  auto& b = sprite->border;
  float sw = static_cast<float>(sprite->width), sh = static_cast<float>(sprite->height);
  // Borders keep their pixel size unless the rect is too small for both, then shrink evenly.
  float left = b.left, right = b.right, top = b.top, bottom = b.bottom;
  if (left + right > r.width && left + right > 0) {
    // Borders of 30 and 10 in a rect 20 wide are halved to 15 and 5, which leaves the middle
    // column 0 wide, so it is skipped below.
    float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (top + bottom > r.height && top + bottom > 0) {
    float k = r.height / (top + bottom);
    top *= k;
    bottom *= k;
  }
  // Columns left to right, rows top to bottom, in quad space and in sprite pixels.
  float dx[4] = {0, left, r.width - right, r.width};
  float dy[4] = {0, top, r.height - bottom, r.height};
  // The source is cut at the unscaled borders, so a shrunken corner still shows its whole part of
  // the sprite.
  float sx[4] = {0, b.left, sw - b.right, sw};
  float sy[4] = {0, b.top, sh - b.bottom, sh};
  Affine2 quad = QuadToScreen(context.toScreen, r);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float w = dx[col + 1] - dx[col], h = dy[row + 1] - dy[row];
      float srcW = sx[col + 1] - sx[col], srcH = sy[row + 1] - sy[row];
      if (w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) continue;
      DrawCommand cmd;
      cmd.kind = DrawCommand::Kind::Image;
      // The cell's offset is in quad space, so it goes to the right of the quad's transform and
      // turns and scales with the image.
      cmd.toScreen = quad * Affine2{1, 0, 0, 1, dx[col], dy[row]};
      cmd.size = {w, h};
      cmd.color = c;
      cmd.sprite = sprite;
      cmd.source = {sx[col], sy[row], srcW, srcH};
      if (context.debugName) cmd.debugName = *context.debugName;
      context.out->push_back(std::move(cmd));
    }
  }
}

}  // namespace Engine
