/*
 * Checks the sizes a Label asks for against the metrics of the shared fonts, and the cut applied
 * to overlong text. Expected widths are added up from glyph advances and kerning, so the tests do
 * not depend on one font's numbers.
 */
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/text/FontLibrary.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;

namespace {

class LabelTest : public UiFixture {
 protected:
  // Adds kerning between neighbours, with none after the last character, as the label is expected
  // to do.
  static float Advances(Font& font, std::u32string_view text, float px) {
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      width += font.Advance(text[i], px);
      if (i + 1 < text.size()) width += font.Kerning(text[i], text[i + 1], px);
    }
    return width;
  }
};

TEST_F(LabelTest, PreferredWidthFollowsTheFontsAdvancesAndBoldness) {
  auto& label = Child(root, "L").AddComponent<Label>("AVATAR Wave");
  label.fontSize = 32;
  Font& regular = FontLibrary::Shared().Regular();
  Font& bold = FontLibrary::Shared().Bold();
  EXPECT_NEAR(label.preferredWidth(), Advances(regular, U"AVATAR Wave", 32), 0.01f);
  label.bold = true;
  EXPECT_NEAR(label.preferredWidth(), Advances(bold, U"AVATAR Wave", 32), 0.01f);
  EXPECT_GT(Advances(bold, U"AVATAR Wave", 32), Advances(regular, U"AVATAR Wave", 32));

  // Tags are not text: the width is that of what is drawn.
  label.bold = false;
  label.SetText("<b>AVATAR</b> Wave");
  // The two runs use different fonts and are measured apart, so no kerning is added where they
  // meet; the tolerance is wider for that reason.
  EXPECT_NEAR(label.preferredWidth(), Advances(bold, U"AVATAR", 32) + Advances(regular, U" Wave", 32), 0.5f);
  EXPECT_EQ(label.plainText(), "AVATAR Wave");
}

TEST_F(LabelTest, PreferredHeightCountsTheLinesWrappedAtTheCurrentWidth) {
  Object& o = Child(root, "L", {2000, 10});
  auto& label = o.AddComponent<Label>("one two three four five six");
  Font& font = FontLibrary::Shared().Regular();
  float line = font.LineHeight(label.fontSize);
  EXPECT_FLOAT_EQ(label.preferredHeight(), line);

  float wide = label.preferredWidth();
  // At 55% of its one-line width the text needs a second line. The line spacing set later scales
  // both, and turning wrap off brings back one line at any width.
  o.rect().SetWidth(wide * 0.55f);
  EXPECT_FLOAT_EQ(label.preferredHeight(), 2 * line);
  EXPECT_EQ(label.layout().lineCount, 2);

  label.lineSpacing = 1.5f;
  EXPECT_FLOAT_EQ(label.preferredHeight(), 2 * line * 1.5f);

  label.wrap = false;
  EXPECT_FLOAT_EQ(label.preferredHeight(), line * 1.5f);
}

}  // namespace

namespace {

// Laying text out costs hundreds of bytes a character: whatever reaches a label is cut, at a
// character boundary, at 16 KB.
TEST_F(LabelTest, ATextBeyondTheLimitIsCutAtACharacterBoundary) {
  auto& label = Child(root, "L").AddComponent<Label>("");
  // "é" is two bytes: the limit falls inside the last one.
  std::string text = "a";
  while (text.size() < 20000) text += "\xC3\xA9";
  Engine::LogCapture log;
  label.SetText(text);
  // One byte and then pairs put the character boundaries at odd offsets: 16384 would split a pair,
  // so the cut falls at 16383.
  EXPECT_EQ(label.text().size(), 16383u);
  EXPECT_EQ(label.text(), text.substr(0, 16383));
  EXPECT_TRUE(log.Contains("a text of 20001 bytes cut to 16383")) << log.text();
  label.SetText(text);
  // Looks for a second "cut" after the first, as setting the same text again must not repeat the
  // message.
  EXPECT_EQ(log.text().find("cut", log.text().find("cut") + 1), std::string::npos) << "said again for the same text";
  label.SetText("short");
  EXPECT_EQ(label.text(), "short");
}

}  // namespace
