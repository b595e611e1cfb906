/*
 * Measures, lays out and draws a text, caching the two preferred sizes and the glyph layout
 * separately. Style fields are plain public members, so each cache finds out about a change by
 * comparing the style it was made with, next to a text version that SetText raises. Layout runs
 * with alpha 1, and Populate puts tint and fading into its own copy of the glyphs, so a fade
 * reuses the cached layout.
 */
#include "engine/ui/Label.h"

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/FontLibrary.h"

namespace Engine {

namespace {
// Covers each field that style() fills in. A field added there has to be compared here too, or the
// caches keep results made with its old value.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic && a.color == b.color &&
         a.alignment == b.alignment && a.wrap == b.wrap && a.richText == b.richText && a.lineSpacing == b.lineSpacing &&
         a.truncate == b.truncate;
}
}  // namespace

void Label::SetText(std::string_view text) {
  // Laying text out costs hundreds of bytes a character: whatever reaches a label is cut, at a
  // character boundary, far beyond anything content holds.
  const size_t given = text.size();
  text = Limits::CutToBytes(text, Limits::MaxLabelTextBytes);
  // Compared after the cut, so setting the same overlong text again neither logs nor marks a
  // rebuild.
  if (text == text_) return;
  if (given > text.size()) Log::Warn("label {}: a text of {} bytes cut to {}", gameObject().name(), given, text.size());
  text_.assign(text);
  ++textVersion_;
  LayoutRebuilder::MarkLayoutForRebuild(rect());
}

std::string Label::plainText() const { return PlainText(text_, richText); }

TextStyle Label::style() const {
  TextStyle s;
  s.fontSize = fontSize;
  s.bold = bold;
  s.italic = italic;
  s.color = color;
  s.alignment = alignment;
  s.wrap = wrap;
  s.richText = richText;
  s.lineSpacing = lineSpacing;
  s.truncate = truncate;
  return s;
}

TextStyle Label::LayoutStyle() const {
  TextStyle s = style();
  s.color.a = 1;
  return s;
}

FontLibrary& Label::fonts() const { return runtime().ui().fonts(); }

float Label::preferredWidth() const {
  TextStyle s = LayoutStyle();
  // Colour has no effect on size: blanking it keeps the measure when the label is recoloured.
  s.color = {};
  SizeCache& c = preferredWidth_;
  if (!c.valid || c.textVersion != textVersion_ || !SameStyle(c.style, s)) {
    c = {true, textVersion_, s, 0, PreferredWidth(fonts(), text_, s)};
  }
  return c.value;
}

float Label::preferredHeight() const {
  TextStyle s = LayoutStyle();
  s.color = {};
  float width = rect().rect().width;
  SizeCache& c = preferredHeight_;
  // The height depends on the wrapping width, so it is only right once the x pass has set that
  // width.
  if (!c.valid || c.textVersion != textVersion_ || !SameStyle(c.style, s) || c.width != width) {
    c = {true, textVersion_, s, width, PreferredHeight(fonts(), text_, s, width)};
  }
  return c.value;
}

const TextLayoutResult& Label::layout() const {
  TextStyle s = LayoutStyle();
  Vec2 size = rect().size();
  LayoutCache& c = layout_;
  if (!c.valid || c.textVersion != textVersion_ || !SameStyle(c.style, s) || !(c.size == size)) {
    // Overwrites the cached result in place, so a reference returned earlier now shows the new
    // layout.
    LayoutTextInto(fonts(), text_, s, size, c.result);
    c.valid = true;
    c.textVersion = textVersion_;
    c.style = s;
    c.size = size;
  }
  return c.result;
}

LayoutSizes Label::GetLayoutSizes(Axis axis) const {
  return {0, axis == Axis::Horizontal ? preferredWidth() : preferredHeight(), -1};
}

void Label::Populate(const GraphicDrawContext& context) const {
  Color c = DrawColor(context.groupAlpha);
  if (c.a <= 0 || text_.empty()) return;
  Rect r = rect().rect();
  const TextLayoutResult& laid = layout();
  if (laid.glyphs.empty()) return;
  DrawCommand cmd = MakeQuad(context, DrawCommand::Kind::Text, r, c);
  Color t = tint();
  // The label's own alpha was left out of the layout and comes in here: 0.5 in a group at 0.5,
  // with an opaque tint, draws an opaque glyph at 0.25.
  float alpha = color.a * t.a * context.groupAlpha;
  cmd.glyphs = laid.glyphs;
  for (PositionedGlyph& g : cmd.glyphs)
    g.color = {g.color.r * t.r, g.color.g * t.g, g.color.b * t.b, g.color.a * alpha};
  context.out->push_back(std::move(cmd));
}

}  // namespace Engine
