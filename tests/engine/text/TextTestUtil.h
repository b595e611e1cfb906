#pragma once
#include <string>
#include <vector>

#include "engine/ui/text/TextLayout.h"

namespace TextTest {

/// All laid-out glyphs as UTF-8.
inline std::string GlyphText(const Engine::TextLayoutResult& result) {
  std::string text;
  for (const auto& glyph : result.glyphs) Engine::EncodeUtf8(glyph.codepoint, text);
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
    Engine::EncodeUtf8(glyph.codepoint, lines.back());
  }
  return lines;
}

}  // namespace TextTest
