#pragma once
#include <string>
#include <vector>

#include "engine/ui/text/TextLayout.h"

namespace TextTest {

inline void AppendUtf8(char32_t cp, std::string& out) {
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

/// All laid-out glyphs as UTF-8.
inline std::string GlyphText(const Engine::TextLayoutResult& result) {
  std::string text;
  for (const auto& glyph : result.glyphs) AppendUtf8(glyph.codepoint, text);
  return text;
}

/// The text of each drawn line, told apart by baseline.
inline std::vector<std::string> Lines(const Engine::TextLayoutResult& result) {
  std::vector<std::string> lines;
  float baseline = 0;
  for (const auto& glyph : result.glyphs) {
    if (lines.empty() || glyph.y != baseline) {
      lines.emplace_back();
      baseline = glyph.y;
    }
    AppendUtf8(glyph.codepoint, lines.back());
  }
  return lines;
}

}  // namespace TextTest
