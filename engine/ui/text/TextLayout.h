#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class FontLibrary;

/// Where a text block sits inside its rect: vertical part first, then horizontal.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// How a label's text is laid out.
struct TextStyle {
  /// Pixel size (canvas units) of the regular text.
  float fontSize = 40;
  bool bold = false;
  /// Synthetic oblique: glyphs are slanted when drawn; advances do not change.
  bool italic = false;
  /// Base colour; `<color>` tags replace its RGB and multiply its alpha.
  Color color;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Wrap at the rect's width (only when that width is positive).
  bool wrap = true;
  /// Interpret `<b> <i> <color=..> <size=..>` tags; otherwise every character is literal.
  bool richText = true;
  /// Multiplies every line's height.
  float lineSpacing = 1;
  /// Vertical overflow: lines that do not fit fully inside the rect are dropped (the first
  /// line always stays).
  bool truncate = false;
};

/// One glyph to draw.
struct PositionedGlyph {
  char32_t codepoint = 0;
  /// Pen origin on the baseline, relative to the rect's top-left corner, y down.
  float x = 0, y = 0;
  /// Pixel size to request the bitmap at.
  float size = 0;
  bool bold = false;
  bool italic = false;
  Color color;
};

/// A laid-out text block.
struct TextLayoutResult {
  /// Visible glyphs and the spaces between words, in reading order; line breaks and the
  /// spaces at the end of lines are not included.
  std::vector<PositionedGlyph> glyphs;
  /// Width of the widest line (pen advances and kerning, trailing spaces excluded).
  float width = 0;
  /// Sum of the line heights (the block height).
  float height = 0;
  /// At least one: empty text is one empty line.
  int lineCount = 0;
};

/// Lays UTF-8 text out into a rect of `rectSize` and aligns it inside. Invalid bytes show as
/// U+FFFD; '\n' breaks a line; with `wrap` lines break at spaces, and a word longer than a
/// line breaks between characters. A line is as high as the font's line height times
/// `lineSpacing`, more only where a `<size>` tag makes glyphs larger than the base size.
/// Unknown or malformed tags are shown literally.
TextLayoutResult LayoutText(std::string_view utf8, const TextStyle& style, Vec2 rectSize);
TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, Vec2 rectSize);
/// As LayoutText, reusing `result`'s storage (a label that lays out often allocates once).
void LayoutTextInto(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, Vec2 rectSize,
                    TextLayoutResult& result);

/// Width of the widest line without wrapping (explicit line breaks still apply).
float PreferredWidth(std::string_view utf8, const TextStyle& style);
float PreferredWidth(FontLibrary& fonts, std::string_view utf8, const TextStyle& style);
/// Height of all lines when wrapped at `width` (no truncation); one line height for "".
float PreferredHeight(std::string_view utf8, const TextStyle& style, float width);
float PreferredHeight(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, float width);

/// The text a reader sees: well-formed rich-text tags removed, invalid UTF-8 replaced by
/// U+FFFD, everything else unchanged.
std::string PlainText(std::string_view utf8, bool richText = true);

/// Appends one codepoint as UTF-8.
void EncodeUtf8(char32_t cp, std::string& out);

}  // namespace Engine
