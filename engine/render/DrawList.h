#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/text/TextLayout.h"

namespace Engine {

/// A vertex of a Triangles command: screen position, colour and texture coordinate (0..1,
/// v down the image).
struct DrawVertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

/// One drawing instruction. Every quad lives in its own "quad space": y down, top-left at
/// (0, 0), bottom-right at (size.x, size.y); `toScreen` maps quad space to screen space
/// (canvas reference units, top-left origin, y down). Rotation and scale are in the matrix.
struct DrawCommand {
  enum class Kind { Rect, Image, Text, PushClip, PopClip, Triangles };
  Kind kind = Kind::Rect;
  Affine2 toScreen;
  Vec2 size;
  /// Tint (images), fill (rects) or base text colour; alpha already multiplied by canvas groups.
  Color color;
  /// Image: the sprite and the pixel rectangle of it to stretch over the quad (9-slice
  /// images arrive as nine commands).
  std::shared_ptr<const Sprite> sprite;
  Rect source;
  /// Text: glyph pen positions in quad space; the glyph colours carry the alpha too.
  std::vector<PositionedGlyph> glyphs;
  /// Triangles: textured (by `sprite`; untextured without one), tinted triangles already in
  /// screen space (`toScreen` and `size` unused), three indices per triangle.
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  /// PushClip: the screen-space rectangle to intersect with the current clip.
  Rect clip;
  /// Object path, for debugging and screenshots' diagnostics.
  std::string debugName;
};

/// What one frame shows, back to front.
struct DrawList {
  float width = 1080, height = 1920;
  Color clearColor = Color::Black();
  std::vector<DrawCommand> commands;
};

}  // namespace Engine
