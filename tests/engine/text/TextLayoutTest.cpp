/*
 * Lays out plain strings and compares glyph positions, line splits and block sizes with values
 * built from the regular font's own metrics. Most expectations rest on the helpers Width and
 * LineHeight, and the first test ties Width back to raw advances and kerning, so a failure there
 * makes the later ones unreliable. Lines recovers the line split from glyph baselines, which means
 * empty lines are visible only through lineCount and height. Glyph y is a baseline measured
 * downwards from the top of the rect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/TextLayout.h"
#include "tests/engine/text/TextTestUtil.h"

using Engine::LayoutText;
using Engine::PreferredHeight;
using Engine::PreferredWidth;
using Engine::TextAnchor;
using Engine::TextStyle;
using Engine::Vec2;
using TextTest::Lines;
using Strings = std::vector<std::string>;

namespace {

Engine::Font& Regular() { return Engine::FontLibrary::Shared().Regular(); }
// The default of 40 matches the font size of a default TextStyle, which is what Width measures
// with.
float LineHeight(float size = 40) { return Regular().LineHeight(size); }
float Width(const std::string& text) { return PreferredWidth(text, {}); }

TEST(TextLayout, LineWidthIsTheSumOfAdvancesAndKerning) {
  for (std::u32string text : {std::u32string(U"Hi"), std::u32string(U"AV"), std::u32string(U"To Wa")}) {
    std::string utf8;
    for (char32_t cp : text) Engine::EncodeUtf8(cp, utf8);
    SCOPED_TRACE(utf8);
    auto layout = LayoutText(utf8, {}, {1000, 100});
    ASSERT_EQ(layout.glyphs.size(), text.size());
    float pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      // Kerning belongs to the gap before a glyph, so it is added before the x check, and the
      // first glyph has none.
      if (i > 0) pen += Regular().Kerning(text[i - 1], text[i], 40);
      EXPECT_FLOAT_EQ(layout.glyphs[i].x, pen);
      pen += Regular().Advance(text[i], 40);
    }
    EXPECT_FLOAT_EQ(layout.width, pen);
    EXPECT_FLOAT_EQ(PreferredWidth(utf8, {}), pen);
  }
  // Guards the loop above: if the font had no kerning for this pair, the sums would agree even
  // with kerning left out of the layout.
  EXPECT_LT(Width("AV"), Regular().Advance(U'A', 40) + Regular().Advance(U'V', 40)) << "kerned";
}

TEST(TextLayout, PreferredWidthIsTheWidestLineAndGrowsWithText) {
  EXPECT_FLOAT_EQ(Width(""), 0);
  EXPECT_LT(Width("Hi"), Width("Hi there"));
  EXPECT_LT(Width("Hi there"), Width("Hi there, friend"));
  EXPECT_FLOAT_EQ(Width("Hi\nHi there\nthere"), Width("Hi there"));
  EXPECT_FLOAT_EQ(Width("Hi there   "), Width("Hi there")) << "trailing spaces are not measured";
  // Holds only while the pairs on both sides of the space have no kerning.
  EXPECT_FLOAT_EQ(Width("Hi there"), Width("Hi") + Regular().Advance(U' ', 40) + Width("there"));
  TextStyle big;
  big.fontSize = 80;
  // Advances scale linearly with the size, with no rounding to whole pixels that would break the
  // factor of two.
  EXPECT_FLOAT_EQ(PreferredWidth("Hi there", big), 2 * Width("Hi there"));
}

// One text, the rect width to wrap it in, and the lines expected; a width of 0 turns wrapping off.
struct WrapCase {
  std::string text;
  float width;
  Strings lines;
};

TEST(TextLayout, WrapsAtSpacesAndBreaksWordsLongerThanTheLine) {
  float m4 = Width("mmmm");
  // A line that fits exactly stays whole, and half a pixel less forces the break. Spaces at a
  // break vanish, all four of them in "aaa    aaa", but leading spaces of the text stay. A word
  // too long for the line starts on a new one and is then cut by glyph: nine m's at a width of
  // four give 4, 4 and 1. A tab is drawn as one space and a carriage return is dropped.
  std::vector<WrapCase> cases = {
      {"aaa bbb ccc", Width("aaa bbb"), {"aaa bbb", "ccc"}},
      {"aaa aaa aaa", Width("aaa aaa") - 0.5f, {"aaa", "aaa", "aaa"}},
      {"aaa bbb ccc", Width("aaa bbb ccc"), {"aaa bbb ccc"}},
      {"aaa    aaa", Width("aaa"), {"aaa", "aaa"}},
      {"mmmmmmmmmm", m4, {"mmmm", "mmmm", "mm"}},
      {"mm mmmmmmmmm", m4, {"mm", "mmmm", "mmmm", "m"}},
      {"m", 1, {"m"}},
      {"  ab", 1000, {"  ab"}},
      {"one\ntwo three", Width("three"), {"one", "two", "three"}},
      {"tab\there", 1000, {"tab here"}},
      {"cr\r\nlf", 1000, {"cr", "lf"}},
      {"no rect width wraps nothing", 0, {"no rect width wraps nothing"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto layout = LayoutText(c.text, {}, {c.width, 1000});
    EXPECT_EQ(Lines(layout), c.lines);
    EXPECT_EQ(layout.lineCount, static_cast<int>(c.lines.size()));
    // A line holds at least one glyph however narrow the rect is, so the bound for "m" at width 1
    // is the width of m itself.
    if (c.width > 0) {
      EXPECT_LE(layout.width, std::max(c.width, Width("m")));
    }
    EXPECT_FLOAT_EQ(layout.height, c.lines.size() * LineHeight());
    // PreferredHeight has to wrap just as LayoutText does, or a box sized by it would not fit its
    // text.
    EXPECT_FLOAT_EQ(PreferredHeight(c.text, {}, c.width), layout.height);
    for (const auto& glyph : layout.glyphs) EXPECT_GE(glyph.x, 0);
  }
}

TEST(TextLayout, WrappedLinesStartAtTheLeftEdgeOnSuccessiveBaselines) {
  auto layout = LayoutText("aaa bbb", {}, {Width("aaa"), 1000});
  // Six glyphs and not seven, since the space at the break produces none; index 3 is therefore the
  // first b.
  ASSERT_EQ(layout.glyphs.size(), 6u);
  EXPECT_FLOAT_EQ(layout.glyphs[3].x, 0);
  EXPECT_FLOAT_EQ(layout.glyphs[0].y, Regular().Ascender(40));
  EXPECT_FLOAT_EQ(layout.glyphs[3].y, LineHeight() + Regular().Ascender(40));
}

TEST(TextLayout, WrapOffKeepsLinesWhole) {
  TextStyle style;
  style.wrap = false;
  // Only the newline splits the text here, and the reported width may exceed the 50 of the rect.
  auto layout = LayoutText("a long line that overflows\nnext", style, {50, 1000});
  EXPECT_EQ(Lines(layout), (Strings{"a long line that overflows", "next"}));
  EXPECT_FLOAT_EQ(layout.width, Width("a long line that overflows"));
}

TEST(TextLayout, EmptyTextAndEmptyLinesAreOneLineHighEach) {
  auto empty = LayoutText("", {}, {100, 100});
  EXPECT_TRUE(empty.glyphs.empty());
  EXPECT_EQ(empty.lineCount, 1);
  EXPECT_FLOAT_EQ(empty.height, LineHeight());
  EXPECT_FLOAT_EQ(PreferredHeight("", {}, 100), LineHeight());
  // A newline at the end opens one more empty line: a, empty, b, empty.
  EXPECT_EQ(LayoutText("a\n\nb\n", {}, {100, 100}).lineCount, 4);
}

TEST(TextLayout, LineSpacingScalesEveryLine) {
  TextStyle style;
  style.lineSpacing = 1.5f;
  // The spacing applies to the last line as well: 2 lines * 1.5 = 3 line heights, not 2.5.
  EXPECT_FLOAT_EQ(PreferredHeight("a\nb", style, 1000), 3 * LineHeight());
  auto layout = LayoutText("a\nb", style, {1000, 1000});
  EXPECT_FLOAT_EQ(layout.glyphs[1].y - layout.glyphs[0].y, 1.5f * LineHeight());
}

TEST(TextLayout, AlignmentPlacesTheBlockInsideTheRect) {
  const Vec2 rect{400, 200};
  const float w = Width("Hi");
  const float lh = LineHeight();
  const float ascender = Regular().Ascender(40);
  struct Case {
    TextAnchor anchor;
    float x, y;
  };
  // The free space, rect minus block, is split by the anchor: none of it, half or all goes before
  // the text. The ascender is then added because y is the baseline, not the top of the line.
  const float left = 0, center = (rect.x - w) / 2, right = rect.x - w;
  const float upper = ascender, middle = (rect.y - lh) / 2 + ascender, lower = rect.y - lh + ascender;
  for (const Case& c : {Case{TextAnchor::UpperLeft, left, upper}, Case{TextAnchor::UpperCenter, center, upper},
                        Case{TextAnchor::UpperRight, right, upper}, Case{TextAnchor::MiddleLeft, left, middle},
                        Case{TextAnchor::MiddleCenter, center, middle}, Case{TextAnchor::MiddleRight, right, middle},
                        Case{TextAnchor::LowerLeft, left, lower}, Case{TextAnchor::LowerCenter, center, lower},
                        Case{TextAnchor::LowerRight, right, lower}}) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    TextStyle style;
    style.alignment = c.anchor;
    auto layout = LayoutText("Hi", style, rect);
    EXPECT_FLOAT_EQ(layout.glyphs[0].x, c.x);
    EXPECT_FLOAT_EQ(layout.glyphs[0].y, c.y);
    EXPECT_FLOAT_EQ(layout.width, w);
  }
}

TEST(TextLayout, EachLineIsAlignedOnItsOwn) {
  TextStyle style;
  style.alignment = TextAnchor::LowerRight;
  // The rect is 100 wider than the longer line, so that line starts at x = 100. "Hi" is shifted by
  // its own width instead, and as it has two glyphs, index 2 is the H of "Hello".
  auto layout = LayoutText("Hi\nHello there", style, {Width("Hello there") + 100, 300});
  ASSERT_EQ(Lines(layout), (Strings{"Hi", "Hello there"}));
  EXPECT_FLOAT_EQ(layout.glyphs[0].x, Width("Hello there") + 100 - Width("Hi"));
  EXPECT_FLOAT_EQ(layout.glyphs[2].x, 100);
  EXPECT_FLOAT_EQ(layout.glyphs.back().y, 300 - LineHeight() + Regular().Ascender(40));
}

TEST(TextLayout, TruncateDropsLinesThatDoNotFit) {
  const std::string text = "one\ntwo\nthree\nfour";
  TextStyle style;
  style.truncate = true;
  // Room for two and a half lines shows two; a line that fits only in part is dropped whole, and
  // height and lineCount describe what is left.
  auto cut = LayoutText(text, style, {1000, 2.5f * LineHeight()});
  EXPECT_EQ(Lines(cut), (Strings{"one", "two"}));
  EXPECT_EQ(cut.lineCount, 2);
  EXPECT_FLOAT_EQ(cut.height, 2 * LineHeight());
  EXPECT_EQ(LayoutText(text, style, {1000, 1}).lineCount, 1) << "the first line always shows";
  EXPECT_EQ(LayoutText(text, style, {1000, 4 * LineHeight()}).lineCount, 4);
  style.truncate = false;
  EXPECT_EQ(LayoutText(text, style, {1000, 1}).lineCount, 4);

  style.truncate = true;
  style.alignment = TextAnchor::LowerLeft;
  auto bottom = LayoutText(text, style, {1000, 2.5f * LineHeight()});
  // Truncation comes before alignment. Aligned as four lines, "two" would sit two line heights
  // higher and "one" would start above the rect.
  EXPECT_FLOAT_EQ(bottom.glyphs.back().y, 2.5f * LineHeight() - LineHeight() + Regular().Ascender(40))
      << "aligned as the block that shows";
}

TEST(TextLayout, IntoReusesTheResult) {
  Engine::TextLayoutResult result;
  Engine::LayoutTextInto(Engine::FontLibrary::Shared(), "first text", {}, {1000, 100}, result);
  // The second text is shorter than the first, so glyphs or a width left over from the first call
  // would show.
  Engine::LayoutTextInto(Engine::FontLibrary::Shared(), "two", {}, {1000, 100}, result);
  EXPECT_EQ(TextTest::GlyphText(result), "two");
  EXPECT_FLOAT_EQ(result.width, Width("two"));
}

}  // namespace
