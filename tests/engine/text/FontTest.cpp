/*
 * These tests check Font's metrics, glyph bitmaps, cache and failure handling against the bundled
 * font. Metrics scale linearly with the pixel size, so asking at the em size gives whole font
 * units that can be compared directly. Glyph returns a reference to a cached coverage bitmap, and
 * the cache tests rely on comparing those addresses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/ui/text/Font.h"

using Engine::Font;

namespace {

// DejaVu Sans is drawn on a 2048-unit em, so at 2048 px every metric is the font's own number.
constexpr float Em = 2048;

// Loaded once and shared by the tests, so its glyph cache carries over from one to the next. Tests
// that count cache hits need a font of their own.
std::shared_ptr<Font> Regular() {
  static std::shared_ptr<Font> font = Font::Load(SWOONIX_DEFAULT_FONT);
  return font;
}

TEST(Font, VerticalMetricsAreTheFontsScaledLinearly) {
  auto font = Regular();
  ASSERT_NE(font, nullptr);
  EXPECT_FLOAT_EQ(font->Ascender(Em), 1901);
  EXPECT_FLOAT_EQ(font->Descender(Em), -483);
  // 1901 + 483 = 2384: the line height is ascender minus descender, with no extra gap.
  EXPECT_FLOAT_EQ(font->LineHeight(Em), 2384);
  EXPECT_FLOAT_EQ(font->LineHeight(40), 2384.f * 40 / Em);
  EXPECT_FLOAT_EQ(font->Advance(U'H', 80), 2 * font->Advance(U'H', 40));
}

TEST(Font, AdvancesAndKerningComeFromTheFontTables) {
  auto font = Regular();
  struct Case {
    char32_t left, right;
    float leftAdvance, kerning;
  };
  // Negative kerning pulls a pair together: "AV" takes 1401 - 131 = 1270 units before the V
  // starts. Pairs without an entry must give exactly 0.
  for (const Case& c : {Case{U'A', U'V', 1401, -131}, Case{U'T', U'o', 1251, -348}, Case{U'H', U'i', 1540, 0},
                        Case{U' ', U'a', 651, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.left));
    EXPECT_FLOAT_EQ(font->Advance(c.left, Em), c.leftAdvance);
    EXPECT_FLOAT_EQ(font->Kerning(c.left, c.right, Em), c.kerning);
  }
}

TEST(Font, LoadFailureReturnsNullAndLogsThePath) {
  auto notAFont = std::filesystem::temp_directory_path() / "swoonix-font-test-not-a-font.ttf";
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it.
  std::ofstream(notAFont) << "plain text, not a font";
  for (const std::filesystem::path& path : {std::filesystem::path("/nonexistent/Missing.ttf"), notAFont}) {
    // A new capture for each path keeps the first failure's log from satisfying the second check.
    Engine::LogCapture log;
    EXPECT_EQ(Font::Load(path), nullptr);
    EXPECT_TRUE(log.Contains(path.string())) << log.text();
  }
  std::filesystem::remove(notAFont);
}

TEST(Font, MissingGlyphFallsBackToReplacementCharacter) {
  auto font = Regular();
  constexpr char32_t Cjk = 0x4E00;  // DejaVu Sans has no CJK ideographs.
  EXPECT_FALSE(font->HasGlyph(Cjk));
  EXPECT_TRUE(font->HasGlyph(U'a'));
  EXPECT_FLOAT_EQ(font->Advance(Cjk, 40), font->Advance(0xFFFD, 40));
  const auto& missing = font->Glyph(Cjk, 40);
  const auto& replacement = font->Glyph(0xFFFD, 40);
  EXPECT_GT(missing.width, 0);
  // Equal pixels show that the replacement glyph itself is drawn, not just a box of the same
  // width.
  EXPECT_EQ(missing.pixels, replacement.pixels);
}

TEST(Font, GlyphBitmapIsCoverageWithBearingsFromTheBaseline) {
  auto font = Regular();
  const auto& h = font->Glyph(U'H', 40);
  // 'H' stands on the baseline and is 1493 units tall: 29.2 px at 40 px.
  EXPECT_NEAR(h.bearingY, 29.2, 1);
  EXPECT_NEAR(h.height, 29.2, 1.5);
  EXPECT_GT(h.width, 20);
  // One byte per pixel, with no padding between rows.
  ASSERT_EQ(h.pixels.size(), static_cast<size_t>(h.width * h.height));
  EXPECT_EQ(*std::max_element(h.pixels.begin(), h.pixels.end()), 255);
  EXPECT_FLOAT_EQ(h.advance, font->Advance(U'H', 40));

  const auto& g = font->Glyph(U'g', 40);
  EXPECT_GT(g.height, g.bearingY) << "descender reaches below the baseline";

  const auto& space = font->Glyph(U' ', 40);
  // A space has no bitmap but still moves the pen by its advance.
  EXPECT_EQ(space.width * space.height, 0);
  EXPECT_FLOAT_EQ(space.advance, font->Advance(U' ', 40));
}

TEST(Font, GlyphsAreCachedPerQuarterPixelAndSlant) {
  // A fresh font, so the cache counters below start at zero.
  auto font = Font::Load(SWOONIX_DEFAULT_FONT);
  const auto* first = &font->Glyph(U'a', 20);
  // Sizes round to the nearest quarter pixel: 20.1 × 4 = 80.4 rounds to 80, which is 20 again,
  // while 20.25 gets an entry of its own.
  EXPECT_EQ(&font->Glyph(U'a', 20.1f), first) << "20.1 rounds to 20";
  EXPECT_EQ(first->size, 20);
  EXPECT_NE(&font->Glyph(U'a', 20.25f), first);
  EXPECT_EQ(font->Glyph(U'a', 20.25f).size, 20.25f);
  // This reference is still read after the next lookup adds a glyph, so the cache must not move
  // its entries when it grows.
  const auto& italic = font->Glyph(U'l', 20, true);
  const auto& upright = font->Glyph(U'l', 20);
  EXPECT_GT(italic.width, upright.width) << "the slant widens a tall stem";
  // The four entries are 'a' at 20, 'a' at 20.25, and 'l' at 20 both slanted and upright. The hits
  // are the lookup at 20.1 and the second one at 20.25.
  EXPECT_EQ(font->CachedGlyphCount(), 4u);
  EXPECT_EQ(font->GlyphCacheMisses(), 4u);
  EXPECT_EQ(font->GlyphCacheHits(), 2u);
}

TEST(Font, RasterisesIdenticallyEveryTime) {
  // A second, separately loaded font has its own cache, so the glyph is really drawn twice and not
  // compared with itself.
  auto other = Font::Load(SWOONIX_DEFAULT_FONT);
  for (char32_t cp : {U'a', U'W', U'@', char32_t{0xE9}}) {
    const auto& a = Regular()->Glyph(cp, 33.5f);
    const auto& b = other->Glyph(cp, 33.5f);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.bearingX, b.bearingX);
    EXPECT_EQ(a.bearingY, b.bearingY);
  }
}

TEST(Font, PlaceholderHasUsableMetricsAndEmptyBitmaps) {
  auto font = Font::Placeholder();
  EXPECT_GT(font->LineHeight(40), 0);
  EXPECT_GT(font->Ascender(40), 0);
  EXPECT_LT(font->Descender(40), 0);
  EXPECT_GT(font->Advance(U'a', 40), 0);
  // Text in the placeholder takes up space but draws nothing, so callers must accept a glyph
  // without pixels.
  EXPECT_TRUE(font->Glyph(U'a', 40).pixels.empty());
}

}  // namespace
