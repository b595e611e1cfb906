/*
 * Turns UTF-8 text with optional inline tags into positioned glyphs. BuildLines decodes the text,
 * applies tags to a running state and feeds each character to a LineBuilder, which wraps lines and
 * sets x relative to the line start. MeasureLine then derives each line's height and baseline from
 * the largest sizes on it. LayoutTextInto combines the two with truncation and alignment, while
 * the preferred-size functions stop after measuring. Lines refer to glyphs by index, so the glyph
 * vector and the line list must be changed together.
 */
#include "engine/ui/text/TextLayout.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/ui/text/FontLibrary.h"

namespace Engine {

namespace {

constexpr char32_t Replacement = 0xFFFD;
// A '<' further than this from its '>' is literal; bounds the look-ahead so that many lone
// '<' cost linear time.
constexpr size_t MaxTagLength = 40;
// Caps the base font size as well as tagged sizes, through SafeSize.
constexpr float MaxTagSize = 1000;
// Slack for float sums, so text laid out at exactly its preferred width stays on one line.
constexpr float WrapSlack = 1e-3f;

// Decodes one codepoint at `i` and advances past it. Malformed sequences yield one U+FFFD per
// maximal invalid prefix, as the WHATWG decoder does, so a bad byte never swallows good ones.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int need = 0;
  char32_t cp = 0;
  // The allowed range is narrowed for the second byte only and widened again after it. For E2 82
  // AC, cp goes from 0x02 to 0x82 to 0x20AC.
  unsigned char lower = 0x80, upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lower = 0xA0;  // overlong
    if (lead == 0xED) upper = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;  // overlong
    if (lead == 0xF4) upper = 0x8F;  // above U+10FFFF
  } else {
    // Stray continuation bytes, C0 and C1 (which could only start overlong forms) and leads above
    // F4 end up here.
    return Replacement;
  }
  for (int k = 0; k < need; ++k) {
    if (i >= s.size()) return Replacement;
    auto next = static_cast<unsigned char>(s[i]);
    // The offending byte is not consumed, so it is decoded afresh on the next call: E2 followed by
    // 'A' gives U+FFFD and then 'A'.
    if (next < lower || next > upper) return Replacement;
    cp = (cp << 6) | (next & 0x3F);
    ++i;
    lower = 0x80;
    upper = 0xBF;
  }
  return cp;
}

// Folds ASCII letters in `text` only, whatever the locale; `lower` must already be lower case.
bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts six or eight hex digits after '#', or one of the names below, and leaves `color` alone
// on failure. "#ff8000" gives 1, 0.502 and 0, with alpha staying at 1.
bool ParseColor(std::string_view value, Color& color) {
  if (!value.empty() && value[0] == '#') {
    std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    float channels[4] = {0, 0, 0, 1};
    for (size_t c = 0; c < hex.size() / 2; ++c) {
      int hi = HexDigit(hex[2 * c]), lo = HexDigit(hex[2 * c + 1]);
      if (hi < 0 || lo < 0) return false;
      channels[c] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr Named Names[] = {
      {"red", {1, 0, 0, 1}},   {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}},
      {"yellow", {1, 1, 0, 1}}, {"green", {0, 1, 0, 1}}, {"blue", {0, 0, 1, 1}},
  };
  for (const Named& named : Names) {
    if (EqualsLower(value, named.name)) {
      color = named.color;
      return true;
    }
  }
  return false;
}

bool ParseSize(std::string_view value, float& size) {
  float parsed = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
  // The whole value must be a number, so "12px" is refused.
  if (error != std::errc() || end != value.data() + value.size()) return false;
  // Written as a negated comparison so that NaN fails too.
  if (!(parsed > 0) || parsed > MaxTagSize) return false;
  size = parsed;
  return true;
}

// The rich-text state: what the open tags say, innermost last.
struct TagState {
  // Counts rather than flags, so closing an inner bold tag leaves an outer one in force.
  int boldDepth = 0;
  int italicDepth = 0;
  std::vector<Color> colors;
  std::vector<float> sizes;
};

// If a well-formed tag starts at `at` (a '<'), applies it and returns its length; else 0 and
// the '<' is literal. A closing tag with nothing open to close is malformed too.
size_t ApplyTag(std::string_view s, size_t at, TagState& state) {
  // The '>' has to be among the first MaxTagLength characters, counting the '<'. Another '<' ends
  // the search early, since it may start a tag itself.
  size_t limit = std::min(s.size(), at + MaxTagLength);
  size_t close = at + 1;
  while (close < limit && s[close] != '>' && s[close] != '<') ++close;
  if (close >= limit || s[close] != '>') return 0;
  std::string_view body = s.substr(at + 1, close - at - 1);
  size_t length = close - at + 1;

  if (!body.empty() && body[0] == '/') {
    std::string_view name = body.substr(1);
    // Each kind of tag has its own depth or stack, so tags of different kinds may close in any
    // order.
    if (EqualsLower(name, "b") && state.boldDepth > 0) {
      --state.boldDepth;
    } else if (EqualsLower(name, "i") && state.italicDepth > 0) {
      --state.italicDepth;
    } else if (EqualsLower(name, "color") && !state.colors.empty()) {
      state.colors.pop_back();
    } else if (EqualsLower(name, "size") && !state.sizes.empty()) {
      state.sizes.pop_back();
    } else {
      return 0;
    }
    return length;
  }

  size_t equals = body.find('=');
  std::string_view name = body.substr(0, equals);
  if (equals == std::string_view::npos) {
    if (EqualsLower(name, "b")) {
      ++state.boldDepth;
    } else if (EqualsLower(name, "i")) {
      ++state.italicDepth;
    } else {
      return 0;
    }
    return length;
  }
  std::string_view value = body.substr(equals + 1);
  // Quotes are stripped only as a pair; the length test keeps a lone quote from counting as both
  // ends.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (EqualsLower(name, "color")) {
    Color color;
    // The value is parsed before anything is pushed, so a rejected tag leaves the state as it was.
    if (!ParseColor(value, color)) return 0;
    state.colors.push_back(color);
  } else if (EqualsLower(name, "size")) {
    float size = 0;
    if (!ParseSize(value, size)) return 0;
    state.sizes.push_back(size);
  } else {
    return 0;
  }
  return length;
}

// A half-open range [first, end) of the glyph vector. The width leaves out spaces at the end of
// the line.
struct Line {
  size_t first = 0;
  size_t end = 0;
  float width = 0;
};

// Places glyphs line by line (x relative to the line start, y unset) and records the lines.
class LineBuilder {
 public:
  LineBuilder(FontLibrary& fonts, float wrapWidth, std::vector<PositionedGlyph>& out, std::vector<Line>& lines)
      : regular_(fonts.Regular()), bold_(fonts.Bold()), wrapWidth_(wrapWidth), out_(out), lines_(lines) {}

  // Appends one character, wrapping first if it would overflow. With a wrap width of 50 and
  // advances of 10, "aaa bbb" overflows at the second 'b' (x 50, end 60). The line closes with
  // three glyphs and width 30, the space is erased, the first 'b' shifts from 40 to 0, and the new
  // one lands at 10.
  void Add(char32_t cp, float size, bool bold, bool italic, Color color) {
    Font& font = bold ? bold_ : regular_;
    float advance = font.Advance(cp, size);
    // Kerning is defined within one face at one size, so a change of either between neighbours
    // turns it off.
    float kern = havePrevious_ && previousBold_ == bold && previousSize_ == size ? font.Kerning(previous_, cp, size) : 0;
    float x = penX_ + kern;
    if (cp == U' ') {
      // Only the first space after ink records a break. Leading spaces offer none, as breaking
      // there would leave a line with nothing visible.
      if (!inSpaces_ && lineHasInk_) {
        breakAt_ = out_.size();
        breakWidth_ = lineWidth_;
        // Unknown until the next visible character arrives.
        wordStart_ = std::numeric_limits<size_t>::max();
      }
      inSpaces_ = true;
    } else {
      // Loops because a word moved to a new line may still be too long there and need splitting.
      // Requiring ink ends the loop: a line takes at least one visible character, even one wider
      // than the wrap width.
      while (x + advance > wrapWidth_ + WrapSlack && lineHasInk_) {
        if (breakAt_ != NoBreak) {
          // Move the word begun after the last spaces to a new line; drop those spaces.
          size_t wordStart = inSpaces_ ? out_.size() : wordStart_;
          // Uses the width saved before the spaces, since lineWidth_ already includes the word
          // being moved.
          lines_.push_back({lineFirst_, breakAt_, breakWidth_});
          out_.erase(out_.begin() + static_cast<std::ptrdiff_t>(breakAt_),
                     out_.begin() + static_cast<std::ptrdiff_t>(wordStart));
          // If no part of the new word has been placed yet, the incoming character starts the
          // line, so its own x is the shift.
          float shift = breakAt_ < out_.size() ? out_[breakAt_].x : x;
          for (size_t g = breakAt_; g < out_.size(); ++g) out_[g].x -= shift;
          lineFirst_ = breakAt_;
          // False when the incoming character is the first of its word, which stops the loop from
          // breaking again before it.
          lineHasInk_ = breakAt_ < out_.size();
          penX_ -= shift;
          lineWidth_ = penX_;
          x -= shift;
          breakAt_ = NoBreak;
          inSpaces_ = false;
        } else {
          // A word longer than the line: break before this character.
          lines_.push_back({lineFirst_, out_.size(), lineWidth_});
          lineFirst_ = out_.size();
          lineHasInk_ = false;
          // Also drops the kerning against the character left on the previous line.
          x = 0;
        }
      }
      // The first visible character after spaces starts the word that a later wrap would move.
      if (inSpaces_) wordStart_ = out_.size();
      inSpaces_ = false;
      lineHasInk_ = true;
      lineWidth_ = x + advance;
    }
    // Spaces are stored as glyphs too; those at a wrap or at a line's end are removed later.
    out_.push_back({cp, x, 0, size, bold, italic, color});
    penX_ = x + advance;
    havePrevious_ = true;
    previous_ = cp;
    previousSize_ = size;
    previousBold_ = bold;
  }

  // Closes the current line, even an empty one, and resets the per-line state. lineWidth_ needs no
  // correction for the dropped spaces because only visible characters extend it.
  void BreakLine() {
    // Spaces at the end of a line are neither drawn nor measured.
    while (out_.size() > lineFirst_ && out_.back().codepoint == U' ') out_.pop_back();
    lines_.push_back({lineFirst_, out_.size(), lineWidth_});
    lineFirst_ = out_.size();
    penX_ = 0;
    lineWidth_ = 0;
    lineHasInk_ = false;
    inSpaces_ = false;
    breakAt_ = NoBreak;
    // No kerning across an explicit line break.
    havePrevious_ = false;
  }

 private:
  static constexpr size_t NoBreak = std::numeric_limits<size_t>::max();

  Font& regular_;
  // Both faces are fetched once, in the constructor, to spare a library call per character.
  Font& bold_;
  float wrapWidth_;
  std::vector<PositionedGlyph>& out_;
  std::vector<Line>& lines_;

  size_t lineFirst_ = 0;
  float penX_ = 0;
  float lineWidth_ = 0;
  bool lineHasInk_ = false;
  bool inSpaces_ = false;
  // The last run of spaces after ink on this line: where it starts, the line's width before
  // it, and where the word after it starts.
  size_t breakAt_ = NoBreak;
  float breakWidth_ = 0;
  size_t wordStart_ = NoBreak;

  bool havePrevious_ = false;
  char32_t previous_ = 0;
  float previousSize_ = 0;
  bool previousBold_ = false;
};

// Zero, negative and non-finite sizes become 0, which lays text out with no extent.
float SafeSize(float size) { return std::isfinite(size) && size > 0 ? std::min(size, MaxTagSize) : 0; }

// Parses and breaks `utf8` into `out` and `lines`.
void BuildLines(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, float wrapWidth,
                std::vector<PositionedGlyph>& out, std::vector<Line>& lines) {
  out.clear();
  lines.clear();
  // A glyph consumes at least one byte of input, so this is enough for the whole text.
  out.reserve(utf8.size());
  LineBuilder builder(fonts, wrapWidth, out, lines);
  TagState tags;
  float baseSize = SafeSize(style.fontSize);
  size_t i = 0;
  while (i < utf8.size()) {
    if (style.richText && utf8[i] == '<') {
      // A return of 0 means the '<' is ordinary text, which then goes through the decoder below.
      if (size_t length = ApplyTag(utf8, i, tags)) {
        i += length;
        continue;
      }
    }
    char32_t cp = DecodeUtf8(utf8, i);
    if (cp == U'\n') {
      builder.BreakLine();
      continue;
    }
    if (cp == U'\t') cp = U' ';
    // Other control characters have no glyph and no width.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
    Color color = style.color;
    if (!tags.colors.empty()) {
      const Color& tagged = tags.colors.back();
      // The tag replaces the colour but its alpha is multiplied by the style's, so fading a label
      // fades tagged text too: 0.5 under a style alpha of 0.5 gives 0.25.
      color = {tagged.r, tagged.g, tagged.b, tagged.a * style.color.a};
    }
    builder.Add(cp, tags.sizes.empty() ? baseSize : tags.sizes.back(), style.bold || tags.boldDepth > 0,
                style.italic || tags.italicDepth > 0, color);
  }
  // Runs even for empty text, so there is at least one line; LayoutTextInto depends on that.
  builder.BreakLine();
}

struct LineMetrics {
  float height = 0;    // with line spacing
  float baseline = 0;  // from the line's top
};

// Finds the largest size used in each face and takes the greater height and ascent of the two. A
// face not in use stays at size 0 and adds nothing. With a natural height of 24 and spacing 1.5,
// the line is 36 tall and its baseline is 6 below the plain ascent.
LineMetrics MeasureLine(FontLibrary& fonts, const TextStyle& style, const std::vector<PositionedGlyph>& glyphs,
                        const Line& line) {
  float baseSize = SafeSize(style.fontSize);
  // The base size sets the minimum; only larger tagged glyphs make a line taller.
  float regularSize = style.bold ? 0 : baseSize;
  float boldSize = style.bold ? baseSize : 0;
  for (size_t g = line.first; g < line.end; ++g) {
    float& size = glyphs[g].bold ? boldSize : regularSize;
    size = std::max(size, glyphs[g].size);
  }
  Font& regular = fonts.Regular();
  Font& bold = fonts.Bold();
  float natural = std::max(regular.LineHeight(regularSize), bold.LineHeight(boldSize));
  float ascent = std::max(regular.Ascender(regularSize), bold.Ascender(boldSize));
  // Negative spacing counts as 0 and non-finite spacing as 1.
  float spacing = std::isfinite(style.lineSpacing) ? std::max(style.lineSpacing, 0.f) : 1;
  LineMetrics metrics;
  metrics.height = natural * spacing;
  // Extra spacing is shared above and below the glyphs.
  metrics.baseline = (metrics.height - natural) / 2 + ascent;
  return metrics;
}

// With an infinite width the overflow test cannot succeed, so lines end only at newlines. A width
// of zero or less means no limit, not a break after every character.
float WrapWidthFor(const TextStyle& style, float width) {
  return style.wrap && width > 0 ? width : std::numeric_limits<float>::infinity();
}

}  // namespace

// Splits the codepoint into six-bit groups behind a lead byte that tells the length: U+20AC
// becomes E2 82 AC.
void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Overwrites `result`, reusing its glyph storage. Heights are summed before anything is placed,
// because middle and bottom alignment need the total.
void LayoutTextInto(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, Vec2 rectSize,
                    TextLayoutResult& result) {
  std::vector<Line> lines;
  BuildLines(fonts, utf8, style, WrapWidthFor(style, rectSize.x), result.glyphs, lines);

  // Metrics per line, and the lines that fit when truncating.
  std::vector<LineMetrics> metrics;
  metrics.reserve(lines.size());
  float height = 0;
  for (const Line& line : lines) {
    LineMetrics m = MeasureLine(fonts, style, result.glyphs, line);
    // The first line is kept even if it is too tall, so lines.back() below is valid.
    if (style.truncate && !metrics.empty() && height + m.height > rectSize.y + WrapSlack) break;
    metrics.push_back(m);
    height += m.height;
  }
  lines.resize(metrics.size());
  // Line ranges follow one another without gaps, so cutting at the last kept line's end removes
  // exactly the dropped lines' glyphs.
  result.glyphs.resize(lines.back().end);

  // Alignment values run in rows of three, left to right and then top to bottom: 5 gives vertical
  // 1 and horizontal 2, middle right.
  int vertical = static_cast<int>(style.alignment) / 3;
  int horizontal = static_cast<int>(style.alignment) % 3;
  float top = vertical == 0 ? 0 : vertical == 1 ? (rectSize.y - height) / 2 : rectSize.y - height;
  float width = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    width = std::max(width, line.width);
    // Goes negative when a line is wider than the rectangle, so centred text overhangs both sides
    // equally.
    float left = horizontal == 0 ? 0 : horizontal == 1 ? (rectSize.x - line.width) / 2 : rectSize.x - line.width;
    float baseline = top + metrics[l].baseline;
    for (size_t g = line.first; g < line.end; ++g) {
      result.glyphs[g].x += left;
      result.glyphs[g].y = baseline;
    }
    top += metrics[l].height;
  }
  result.width = width;
  result.height = height;
  result.lineCount = static_cast<int>(lines.size());
}

TextLayoutResult LayoutText(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, Vec2 rectSize) {
  TextLayoutResult result;
  LayoutTextInto(fonts, utf8, style, rectSize, result);
  return result;
}

TextLayoutResult LayoutText(std::string_view utf8, const TextStyle& style, Vec2 rectSize) {
  return LayoutText(FontLibrary::Shared(), utf8, style, rectSize);
}

// Ignores style.wrap, so the result is the widest line between explicit newlines.
float PreferredWidth(FontLibrary& fonts, std::string_view utf8, const TextStyle& style) {
  std::vector<PositionedGlyph> glyphs;
  std::vector<Line> lines;
  BuildLines(fonts, utf8, style, std::numeric_limits<float>::infinity(), glyphs, lines);
  float width = 0;
  for (const Line& line : lines) width = std::max(width, line.width);
  return width;
}

float PreferredWidth(std::string_view utf8, const TextStyle& style) {
  return PreferredWidth(FontLibrary::Shared(), utf8, style);
}

// Counts every wrapped line, whatever style.truncate says.
float PreferredHeight(FontLibrary& fonts, std::string_view utf8, const TextStyle& style, float width) {
  std::vector<PositionedGlyph> glyphs;
  std::vector<Line> lines;
  BuildLines(fonts, utf8, style, WrapWidthFor(style, width), glyphs, lines);
  float height = 0;
  for (const Line& line : lines) height += MeasureLine(fonts, style, glyphs, line).height;
  return height;
}

float PreferredHeight(std::string_view utf8, const TextStyle& style, float width) {
  return PreferredHeight(FontLibrary::Shared(), utf8, style, width);
}

// Drops the tags that layout would apply and keeps malformed ones as text. Newlines and control
// characters stay, and invalid bytes come out as U+FFFD.
std::string PlainText(std::string_view utf8, bool richText) {
  std::string out;
  out.reserve(utf8.size());
  // Needed although no styling is used: a closing tag is recognised only while a matching one is
  // open.
  TagState tags;
  size_t i = 0;
  while (i < utf8.size()) {
    if (richText && utf8[i] == '<') {
      if (size_t length = ApplyTag(utf8, i, tags)) {
        i += length;
        continue;
      }
    }
    EncodeUtf8(DecodeUtf8(utf8, i), out);
  }
  return out;
}

}  // namespace Engine
