#pragma once
#include <string>
#include <string_view>

namespace Engine {
class Label;
class RectTransform;
}  // namespace Engine

// The width estimate that sizes text bubbles, titles and notification banners before their text
// is laid out: a fixed width per character class, in the bubble's own units.
struct ChatTextMeasure {
  // 106 per "<", then the classes below counted over the sentence with its first tag's inner
  // text removed; characters of no class count 80 each (the rest term may go negative, as a
  // character listed in two classes counts in both).
  static float totalPixel(std::string_view sentence);
  // Keeps both brackets and removes the text from just after the first `firstString` to just
  // before the first `lastString`; nothing when `lastString` is missing or comes first.
  static std::string RemoveString(std::string_view str, std::string_view firstString, std::string_view lastString);
  // For every character of `target`, its occurrences in `sentence`, summed.
  static int CheckWordsTotal(std::string_view target, std::string_view sentence);
  // Characters (UTF-8 sequences) of a text.
  static int CharacterCount(std::string_view text);

  // The text look of a bubble: the label min(max(totalPixel, its one-line width), maxSize) wide
  // holding the sentence, as tall as its wrapped lines.
  static void SizeLabel(Engine::Label& label, std::string_view sentence, int maxSize);
  // The bubble's background around its label: (label width + x, label height + y).
  static void SizeBorder(Engine::RectTransform& border, const Engine::Label& label, float x, float y);
};
