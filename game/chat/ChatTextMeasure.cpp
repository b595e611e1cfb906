#include "game/chat/ChatTextMeasure.h"

#include <algorithm>
#include <array>

#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "game/chat/BubbleFace.h"

namespace {

struct CharacterClass {
  float width;
  std::string_view characters;
};

// 'c' and 'q' are listed twice on purpose: such characters count in both classes.
constexpr std::array<CharacterClass, 8> Classes = {{
    {40, "ijlI.,"},
    {50, "!()*frt"},
    {60, "cs^"},
    {75, "abcdeghknopquvxyzLJP_"},
    {80, "FTZ=+<>~?$q#"},
    {90, "ABEKSVXY&"},
    {100, "wCDGHNOQRU"},
    {125, "mMW%@"},
}};
constexpr float TagWidth = 106;
constexpr float OtherWidth = 80;

// Per byte: the summed width of every class listing it, and how many classes list it. Summing
// these over a sentence is the class-by-class count in one pass.
struct ByteTable {
  std::array<float, 256> width{};
  std::array<int, 256> classes{};
  ByteTable() {
    for (const CharacterClass& cls : Classes) {
      for (char c : cls.characters) {
        auto b = static_cast<unsigned char>(c);
        width[b] += cls.width;
        classes[b] += 1;
      }
    }
  }
};

const ByteTable& Table() {
  static const ByteTable table;
  return table;
}

}  // namespace

int ChatTextMeasure::CharacterCount(std::string_view text) {
  int n = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

int ChatTextMeasure::CheckWordsTotal(std::string_view target, std::string_view sentence) {
  int total = 0;
  for (char wanted : target) {
    for (char c : sentence) {
      if (c == wanted) ++total;
    }
  }
  return total;
}

std::string ChatTextMeasure::RemoveString(std::string_view str, std::string_view firstString,
                                          std::string_view lastString) {
  size_t first = str.find(firstString);
  if (first == std::string_view::npos) return std::string(str);
  size_t from = first + firstString.size();
  // The first closing text of the whole sentence: when it comes before the opening one, nothing goes.
  size_t last = str.find(lastString);
  if (last == std::string_view::npos || last < from) return std::string(str);
  std::string out(str.substr(0, from));
  out.append(str.substr(last));
  return out;
}

float ChatTextMeasure::totalPixel(std::string_view sentence) {
  int tags = CheckWordsTotal("<", sentence);
  std::string text =
      sentence.find('<') != std::string_view::npos ? RemoveString(sentence, "<", ">") : std::string(sentence);
  const ByteTable& table = Table();
  int n = 0;
  int counted = 0;
  float classWidth = 0;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) ++n;
    counted += table.classes[b];
    classWidth += table.width[b];
  }
  return TagWidth * static_cast<float>(tags) + classWidth + OtherWidth * static_cast<float>(n - counted);
}

void ChatTextMeasure::SizeLabel(Engine::Label& label, std::string_view sentence, int maxSize) {
  label.SetText(sentence);
  // Never narrower than the text really is on one line: an estimate a little short would wrap
  // the last word onto a line of its own.
  float width = std::max(totalPixel(sentence), label.preferredWidth());
  label.rect().SetWidth(std::min(width, static_cast<float>(maxSize)));
  // The label wraps at the width just set, so its height is known without waiting for a layout pass.
  label.rect().SetHeight(label.preferredHeight());
}

void ChatTextMeasure::SizeBorder(Engine::RectTransform& border, const Engine::Label& label, float x, float y) {
  Engine::Vec2 size = label.rect().size();
  border.SetSize({size.x + x, size.y + y});
  BubbleFace::FollowAll(border.object());
}
