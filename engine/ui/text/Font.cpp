/*
 * Wraps one FreeType face and turns codepoints into metrics and coverage bitmaps. Metrics are kept
 * in font units and multiplied by px / unitsPerEm on request, so one lookup serves every size.
 * Bitmaps are rendered per quantised size and slant, then kept in a map that is not trimmed. Load
 * hands out a font only after the face has passed its checks. The placeholder has no face, and the
 * methods that would use one test for that first.
 */
#include "engine/ui/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/Log.h"

namespace Engine {

namespace {

// Codepoints below this live in a flat table (Latin, Greek, Cyrillic...); the rest in a map.
constexpr char32_t DirectGlyphCount = 0x800;
// Kerning between codepoints below this is looked up once and kept in a table (Latin-1).
constexpr char32_t KernTableSize = 0x100;
// Marks a pair not looked up yet. Stored kerning is clamped to INT16_MIN + 1 or more, so a real
// value cannot be mistaken for it.
constexpr int16_t KernUnknown = INT16_MIN;
// Largest size a bitmap is rendered at; bigger requests are clamped (memory, not layout).
constexpr long MaxQuarterPixels = 4 * 1024;
// Slant of the synthetic oblique (x += y * ItalicShear).
constexpr double ItalicShear = 0.2;

// `resolved` is separate from `index` because glyph 0 is a legitimate result, when the font has
// neither the character nor a fallback.
struct GlyphInfo {
  FT_UInt index = 0;
  float advanceUnits = 0;
  bool resolved = false;
};

}  // namespace

// The defaults double as the placeholder's metrics, with an em of one unit: at 20 px the ascender
// is 16, the descender -4 and most advances 10.
struct Font::Impl {
  std::filesystem::path path;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  float unitsPerEm = 1;
  float ascenderUnits = 0.8f;
  float descenderUnits = -0.2f;
  float heightUnits = 1;
  FT_UInt fallbackIndex = 0;
  // The size last set on the face; -1 matches no request, so the first render sets it.
  long currentQuarterPixels = -1;

  // Mutable because const metric queries fill these tables on first use.
  mutable std::array<GlyphInfo, DirectGlyphCount> direct{};
  mutable std::unordered_map<char32_t, GlyphInfo> others;
  // Kerning in font units for pairs of Latin-1 codepoints; allocated on first use.
  mutable std::unique_ptr<int16_t[]> kernTable;
  // Glyph() returns references into this map. They survive rehashing but not erasure, so entries
  // must not be removed while the font lives.
  std::unordered_map<uint64_t, GlyphBitmap> bitmaps;
  size_t hits = 0;
  size_t misses = 0;

  ~Impl() {
    // The face goes first: closing the library also destroys the faces it still owns, which would
    // leave this pointer dangling.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  GlyphInfo Resolve(char32_t codepoint) const {
    GlyphInfo info;
    info.resolved = true;
    if (!face) {
      // Placeholder metrics: half an em per glyph, a narrower space.
      info.advanceUnits = codepoint == U' ' ? 0.3f : 0.5f;
      return info;
    }
    info.index = FT_Get_Char_Index(face, codepoint);
    if (info.index == 0) info.index = fallbackIndex;
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE makes the advance come back in font units. If the call fails, the advance
    // stays 0.
    if (FT_Get_Advance(face, info.index, FT_LOAD_NO_SCALE, &advance) == 0) {
      info.advanceUnits = static_cast<float>(advance);
    }
    return info;
  }

  const GlyphInfo& Info(char32_t codepoint) const {
    if (codepoint < DirectGlyphCount) {
      GlyphInfo& slot = direct[codepoint];
      if (!slot.resolved) slot = Resolve(codepoint);
      return slot;
    }
    auto it = others.find(codepoint);
    if (it == others.end()) it = others.emplace(codepoint, Resolve(codepoint)).first;
    return it->second;
  }

  // Returns kerning in font units. A Latin-1 pair gets a table slot at left * 256 + right, so 'A'
  // (65) and 'V' (86) share slot 16726; other pairs ask FreeType each time.
  float KerningUnits(char32_t left, char32_t right) const {
    if (!face || !FT_HAS_KERNING(face)) return 0;
    int16_t* slot = nullptr;
    if (left < KernTableSize && right < KernTableSize) {
      if (!kernTable) {
        kernTable = std::make_unique<int16_t[]>(KernTableSize * KernTableSize);
        std::fill_n(kernTable.get(), KernTableSize * KernTableSize, KernUnknown);
      }
      slot = &kernTable[left * KernTableSize + right];
      if (*slot != KernUnknown) return *slot;
    }
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, Info(left).index, Info(right).index, FT_KERNING_UNSCALED, &delta) != 0) delta.x = 0;
    if (slot) *slot = static_cast<int16_t>(std::clamp<FT_Pos>(delta.x, INT16_MIN + 1, INT16_MAX));
    return static_cast<float>(delta.x);
  }

  float Scale(float px) const { return px / unitsPerEm; }

  // Leaves `out` without pixels when there is no face, the size is zero or FreeType fails.
  void Rasterise(GlyphBitmap& out, FT_UInt index, long quarterPixels, bool italic) {
    if (!face || quarterPixels <= 0) return;
    if (quarterPixels != currentQuarterPixels) {
      // 26.6 fixed point at 72 dpi: one point is one pixel; a quarter pixel is 16/64.
      if (FT_Set_Char_Size(face, 0, quarterPixels * 16, 72, 72) != 0) return;
      currentQuarterPixels = quarterPixels;
    }
    if (italic) {
      // The matrix is 16.16 fixed point: 0x10000 is 1.0, and the 0.2 shear becomes 13107.
      FT_Matrix shear{0x10000, static_cast<FT_Fixed>(ItalicShear * 0x10000), 0, 0x10000};
      FT_Set_Transform(face, &shear, nullptr);
    }
    // Unhinted outlines rendered in grey levels: the shapes scale exactly with the size.
    FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
    // Reset before the error check, because the transform stays on the face and would slant later
    // upright glyphs.
    if (italic) FT_Set_Transform(face, nullptr, nullptr);
    if (error != 0) return;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.bearingX = slot->bitmap_left;
    out.bearingY = slot->bitmap_top;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    int pitch = bitmap.pitch;
    for (int row = 0; row < out.height; ++row) {
      // Source rows are `pitch` bytes apart, which can exceed the width, so rows are packed one at
      // a time.
      const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * pitch;
      uint8_t* dst = out.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(out.width);
      for (int col = 0; col < out.width; ++col) {
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
          // One bit per pixel, highest bit first: column 10 is bit 0x20 of byte 1.
          dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
        } else {
          dst[col] = src[col];
        }
      }
    }
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  if (FT_Error error = FT_Init_FreeType(&impl->library); error != 0) {
    // Cleared so that the destructor, which runs on this early return, does not release a library
    // that never started.
    impl->library = nullptr;
    Log::Error("Font: cannot start the rasteriser for '{}' (FreeType error {})", path.string(), error);
    return nullptr;
  }
  if (FT_Error error = FT_New_Face(impl->library, path.string().c_str(), 0, &impl->face); error != 0) {
    impl->face = nullptr;
    Log::Error("Font: cannot load '{}' (FreeType error {})", path.string(), error);
    return nullptr;
  }
  FT_Face face = impl->face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    Log::Error("Font: '{}' is not a scalable font", path.string());
    return nullptr;
  }
  // FreeType selects a Unicode map itself when it opens a face that has one; the explicit
  // selection is for faces left without a map.
  if (!face->charmap && FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    Log::Error("Font: '{}' has no Unicode character map", path.string());
    return nullptr;
  }
  impl->unitsPerEm = face->units_per_EM;
  impl->ascenderUnits = face->ascender;
  impl->descenderUnits = face->descender;
  impl->heightUnits = face->height;
  impl->fallbackIndex = FT_Get_Char_Index(face, 0xFFFD);
  if (impl->fallbackIndex == 0) impl->fallbackIndex = FT_Get_Char_Index(face, U'?');
  return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::Placeholder() {
  auto impl = std::make_unique<Impl>();
  impl->path = "<placeholder>";
  return std::shared_ptr<Font>(new Font(std::move(impl)));
}

float Font::Ascender(float px) const { return impl_->ascenderUnits * impl_->Scale(px); }
float Font::Descender(float px) const { return impl_->descenderUnits * impl_->Scale(px); }
float Font::LineHeight(float px) const { return impl_->heightUnits * impl_->Scale(px); }

float Font::Advance(char32_t codepoint, float px) const {
  return impl_->Info(codepoint).advanceUnits * impl_->Scale(px);
}

float Font::Kerning(char32_t left, char32_t right, float px) const {
  return impl_->KerningUnits(left, right) * impl_->Scale(px);
}

bool Font::HasGlyph(char32_t codepoint) const {
  return impl_->face && FT_Get_Char_Index(impl_->face, codepoint) != 0;
}

// Rounds the size to quarter pixels first, so near-equal sizes share a bitmap: 12.3 px becomes 49
// quarters, or 12.25 px. Zero, negative and non-finite sizes become 0 and give an empty bitmap.
const GlyphBitmap& Font::Glyph(char32_t codepoint, float px, bool italic) {
  long quarterPixels = std::isfinite(px) && px > 0 ? std::lround(px * 4) : 0;
  quarterPixels = std::min(quarterPixels, MaxQuarterPixels);
  // The clamped size needs 13 bits and sits above the italic bit, so it stays clear of the
  // codepoint at bit 24.
  uint64_t key = (static_cast<uint64_t>(codepoint) << 24) | (static_cast<uint64_t>(quarterPixels) << 1) |
                 (italic ? 1u : 0u);
  auto it = impl_->bitmaps.find(key);
  if (it != impl_->bitmaps.end()) {
    ++impl_->hits;
    return it->second;
  }
  ++impl_->misses;
  // Inserted before rendering, so a glyph that fails to render is cached empty and not tried
  // again.
  GlyphBitmap& bitmap = impl_->bitmaps[key];
  const GlyphInfo& info = impl_->Info(codepoint);
  bitmap.size = static_cast<float>(quarterPixels) / 4;
  bitmap.advance = info.advanceUnits * impl_->Scale(bitmap.size);
  impl_->Rasterise(bitmap, info.index, quarterPixels, italic);
  return bitmap;
}

size_t Font::CachedGlyphCount() const { return impl_->bitmaps.size(); }
size_t Font::GlyphCacheHits() const { return impl_->hits; }
size_t Font::GlyphCacheMisses() const { return impl_->misses; }
const std::filesystem::path& Font::path() const { return impl_->path; }

}  // namespace Engine
