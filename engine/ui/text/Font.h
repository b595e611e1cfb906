#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace Engine {

/// One rasterised glyph: an 8-bit coverage bitmap (0 = empty, 255 = fully covered), rows top
/// to bottom, `width` bytes per row. To draw it with its pen origin at (penX, baselineY) in a
/// y-down space, put the bitmap's top-left pixel at (penX + bearingX, baselineY - bearingY).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int bearingX = 0;
  int bearingY = 0;
  /// Pen advance at the size the bitmap was rendered at, unhinted.
  float advance = 0;
  /// The size the bitmap was rendered at (the requested size quantised to 1/4 px).
  float size = 0;
  std::vector<uint8_t> pixels;
};

/// A scalable font face. Every metric is unhinted and scales linearly with the pixel size,
/// so layout depends on nothing but the font file and the size; the same rasteriser serves
/// headless runs and the window, so metrics and pixels match in both.
class Font {
 public:
  /// Loads a TrueType/OpenType file; null (and an error in the log) on failure.
  static std::shared_ptr<Font> Load(const std::filesystem::path& path);
  /// A face-less stand-in with plausible metrics and empty bitmaps, for when no font file
  /// can be loaded: text still lays out and the game keeps running.
  static std::shared_ptr<Font> Placeholder();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Distance from the baseline up to the top of the tallest glyphs (positive).
  float Ascender(float px) const;
  /// Distance from the baseline to the bottom of the lowest glyphs; negative (below the
  /// baseline), as the font file stores it.
  float Descender(float px) const;
  /// Recommended baseline-to-baseline distance.
  float LineHeight(float px) const;
  /// Pen advance of a codepoint (of its fallback glyph when the font lacks it).
  float Advance(char32_t codepoint, float px) const;
  /// Horizontal kerning to add between two adjacent codepoints (usually zero or negative).
  float Kerning(char32_t left, char32_t right, float px) const;
  /// True when the font has a glyph of its own for the codepoint (no fallback needed).
  bool HasGlyph(char32_t codepoint) const;

  /// The glyph's coverage bitmap, rendered at `px` quantised to 1/4 px; `italic` slants it
  /// (synthetic oblique; advances do not change). Missing glyphs show U+FFFD, else '?'.
  /// Bitmaps are cached per (codepoint, quantised size, italic); the reference stays valid
  /// for the font's lifetime.
  const GlyphBitmap& Glyph(char32_t codepoint, float px, bool italic = false);

  /// Number of cached glyph bitmaps.
  size_t CachedGlyphCount() const;
  /// Glyph() calls answered from the cache, and those that had to rasterise.
  size_t GlyphCacheHits() const;
  size_t GlyphCacheMisses() const;

  const std::filesystem::path& path() const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
