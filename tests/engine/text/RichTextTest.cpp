/*
 * Feeds marked-up strings through LayoutText, PreferredWidth, PreferredHeight and PlainText and
 * checks what survives: which code points are drawn, in what style, and how much room they take.
 * The layout tests flatten the result with GlyphText, or read glyphs one by one, so a tag that was
 * not consumed shows up as extra characters. Passing {} as the style means the default one, which
 * the expectations take to be white, regular, size 40 and with rich text on. Widths and heights
 * are compared with metrics from the shared font library, not with fixed pixel counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/TextLayout.h"
#include "tests/engine/text/TextTestUtil.h"

using Engine::Color;
using Engine::LayoutText;
using Engine::PreferredWidth;
using Engine::TextStyle;
using TextTest::GlyphText;

namespace {

Engine::FontLibrary& Fonts() { return Engine::FontLibrary::Shared(); }
// Far wider than the short strings laid out here, so wrapping does not disturb the glyph positions
// and counts under test.
constexpr Engine::Vec2 Wide{4000, 1000};

const Color Red{1, 0, 0, 1}, Blue{0, 0, 1, 1}, White{1, 1, 1, 1};

TEST(RichText, TagsStyleTheGlyphsBetweenThemAndAreNotDrawn) {
  // Colours nest: </color> after e brings back the enclosing red for f, not the base white, and
  // the second one ends red. The size works the same way, so h is back at 40 after g at 60.
  auto layout = LayoutText("a<b>b<i>c</i></b><color=red>d<color=#0000FF>e</color>f</color><size=60>g</size>h", {},
                           Wide);
  // An ASSERT, because the loop below indexes glyphs[i] and must not run past a shorter result.
  ASSERT_EQ(GlyphText(layout), "abcdefgh");
  struct Expect {
    bool bold, italic;
    Color color;
    float size;
  };
  const std::vector<Expect> expected = {
      {false, false, White, 40}, {true, false, White, 40}, {true, true, White, 40}, {false, false, Red, 40},
      {false, false, Blue, 40},  {false, false, Red, 40},  {false, false, White, 60}, {false, false, White, 40},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout.glyphs[i].bold, expected[i].bold);
    EXPECT_EQ(layout.glyphs[i].italic, expected[i].italic);
    EXPECT_EQ(layout.glyphs[i].color, expected[i].color);
    EXPECT_FLOAT_EQ(layout.glyphs[i].size, expected[i].size);
  }
}

// A colour tag replaces the base red, green and blue but multiplies the alpha. With a base alpha
// of 0.5, an explicit 80 (128 of 255) gives 0.5 * 128 / 255, about 0.25, while a tag without alpha
// keeps 0.5. Names and hex digits ignore case, and quotes around the value are accepted.
TEST(RichText, ColorTagsTakeHexAlphaNamesAndTheBaseAlpha) {
  struct Case {
    std::string tag;
    Color color;
  };
  const std::vector<Case> cases = {
      {"<color=#FF8000>", {1, 128 / 255.f, 0, 0.5f}}, {"<color=#ff800080>", {1, 128 / 255.f, 0, 0.5f * 128 / 255.f}},
      {"<color=red>", {1, 0, 0, 0.5f}},               {"<color=white>", {1, 1, 1, 0.5f}},
      {"<color=black>", {0, 0, 0, 0.5f}},             {"<color=yellow>", {1, 1, 0, 0.5f}},
      {"<color=green>", {0, 1, 0, 0.5f}},             {"<color=blue>", {0, 0, 1, 0.5f}},
      {"<COLOR=Blue>", {0, 0, 1, 0.5f}},              {"<color=\"red\">", {1, 0, 0, 0.5f}},
  };
  TextStyle style;
  style.color = {0.2f, 0.3f, 0.4f, 0.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto layout = LayoutText(c.tag + "x</color>y", style, Wide);
    ASSERT_EQ(GlyphText(layout), "xy");
    EXPECT_FLOAT_EQ(layout.glyphs[0].color.r, c.color.r);
    EXPECT_FLOAT_EQ(layout.glyphs[0].color.g, c.color.g);
    EXPECT_FLOAT_EQ(layout.glyphs[0].color.b, c.color.b);
    EXPECT_FLOAT_EQ(layout.glyphs[0].color.a, c.color.a);
    // The glyph after the closing tag must have the whole base colour again, alpha included.
    EXPECT_EQ(layout.glyphs[1].color, style.color);
  }
}

TEST(RichText, TagsTakeNoWidthButStyledGlyphsTakeTheirOwn) {
  Engine::Font& regular = Fonts().Regular();
  Engine::Font& bold = Fonts().Bold();
  EXPECT_FLOAT_EQ(PreferredWidth("<color=red>Hi</color>", {}), PreferredWidth("Hi", {}));
  // Italic text is measured with the regular advances, whereas bold has a face and advances of its
  // own.
  EXPECT_FLOAT_EQ(PreferredWidth("<i>Hi</i>", {}), PreferredWidth("Hi", {}));
  EXPECT_FLOAT_EQ(PreferredWidth("<b>Hi</b>", {}), bold.Advance(U'H', 40) + bold.Advance(U'i', 40));
  // Each glyph is measured at its own size, so only H counts at 80 and i falls back to 40.
  EXPECT_FLOAT_EQ(PreferredWidth("<size=80>H</size>i", {}), regular.Advance(U'H', 80) + regular.Advance(U'i', 40));
  TextStyle boldStyle;
  boldStyle.bold = true;
  EXPECT_FLOAT_EQ(PreferredWidth("Hi", boldStyle), PreferredWidth("<b>Hi</b>", {}));
}

TEST(RichText, LargerSizeTagMakesItsLineTaller) {
  Engine::Font& regular = Fonts().Regular();
  auto layout = LayoutText("a<size=80>B</size>\nc", {}, Wide);
  // The tallest glyph sets the height of its line only: the first line is 80 high because of B,
  // the second is back to 40.
  EXPECT_FLOAT_EQ(layout.height, regular.LineHeight(80) + regular.LineHeight(40));
  EXPECT_FLOAT_EQ(layout.glyphs[0].y, regular.Ascender(80)) << "glyphs of a line share one baseline";
  EXPECT_FLOAT_EQ(layout.glyphs[1].y, regular.Ascender(80));
  EXPECT_FLOAT_EQ(Engine::PreferredHeight("<size=20>small</size>", {}, 1000), regular.LineHeight(40))
      << "the base size is the least";
}

TEST(RichText, MalformedOrUnknownTagsAreShownLiterally) {
  struct Case {
    std::string text, shown;
  };
  // A tag that fails to parse stays in the text character by character, and scanning goes on right
  // behind its '<'. That is why "<<b>x</b>" keeps one bracket and still uses the <b>. A closing
  // tag with no matching opener is literal too, while the opener in "<b>x</i>" still takes effect.
  const std::vector<Case> cases = {
      {"<", "<"},
      {"a < b > c", "a < b > c"},
      {"<b", "<b"},
      {"<<b>x</b>", "<x"},
      {"<unknown>x", "<unknown>x"},
      {"</b>x", "</b>x"},
      {"<b>x</i>", "x</i>"},
      {"<color=#12345>x", "<color=#12345>x"},
      {"<color=#GG0000>x", "<color=#GG0000>x"},
      {"<color=purple>x", "<color=purple>x"},
      {"<color>x", "<color>x"},
      {"<size=abc>x", "<size=abc>x"},
      {"<size=-5>x", "<size=-5>x"},
      {"<size=>x", "<size=>x"},
      {"<size=12px>x", "<size=12px>x"},
      {"<b=1>x", "<b=1>x"},
      {"<>", "<>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GlyphText(LayoutText(c.text, {}, Wide)), c.shown);
    EXPECT_EQ(Engine::PlainText(c.text), c.shown);
  }
}

TEST(RichText, ManyLoneAngleBracketsAreLiteralText) {
  // No '>' ever follows, so a parser that searched to the end from each bracket would take about
  // 200 million steps here.
  std::string text(20000, '<');
  auto layout = LayoutText(text, {}, {1000, 1000});
  EXPECT_EQ(layout.glyphs.size(), text.size());
}

TEST(RichText, RichTextOffShowsTagsAsText) {
  TextStyle style;
  style.richText = false;
  EXPECT_EQ(GlyphText(LayoutText("<b>x</b>", style, Wide)), "<b>x</b>");
  EXPECT_EQ(Engine::PlainText("<b>x</b>", false), "<b>x</b>");
}

TEST(RichText, PlainTextDropsOnlyWellFormedTags) {
  EXPECT_EQ(Engine::PlainText("<b>Hi</b> <color=red>there</color>, <size=50>you</size> <3"), "Hi there, you <3");
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string codepoints;
  };
  // One bad sequence may give several U+FFFD. A valid but cut-off prefix such as E2 82 becomes
  // one, while bytes that can't start or continue a legal sequence count singly: two for the
  // overlong C0 AF, three for the surrogate ED A0 80, four for F4 90 80 80, which lies above
  // U+10FFFF. The literal before "A" is split because A would otherwise be read as another hex
  // digit.
  const std::vector<Case> cases = {
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", U"caf\u00E9 \u20AC \U0001F600"},
      {"\xFF", U"\uFFFD"},
      {"a\xC3", U"a\uFFFD"},
      {"\xE2\x82" "A", U"\uFFFDA"},
      {"\x80\x80", U"\uFFFD\uFFFD"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"<b>\xFE</b>", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    auto layout = LayoutText(c.bytes, {}, Wide);
    std::u32string shown;
    for (const auto& glyph : layout.glyphs) shown += glyph.codepoint;
    EXPECT_EQ(shown, c.codepoints);
  }
  EXPECT_FLOAT_EQ(PreferredWidth("\xFF", {}), Fonts().Regular().Advance(0xFFFD, 40));
  EXPECT_EQ(Engine::PlainText("a\xFF"), "a\xEF\xBF\xBD");
}

}  // namespace
