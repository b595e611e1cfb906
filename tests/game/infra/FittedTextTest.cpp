/*
 * Checks how FittedText makes a label's text fit a fixed box: it lowers the font size as far as a
 * minimum, and if that is not enough it cuts the text at a word and adds an ellipsis. Build()
 * creates the box with a chosen minimum, and Show() sets a text and runs the frame in which the
 * fitting happens.
 */
#include "game/infra/FittedText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "tests/support/SceneFixture.h"

namespace {

class FittedTextTest : public SceneFixture {
 protected:
  Engine::Label* label = nullptr;

  // A 600 x 150 box, 40 px text, shrinking to no less than `minSize`.
  void Build(float minSize) {
    LoadScene("box", [this, minSize](Engine::Scene&) {
      Engine::Object& canvas = Engine::Canvas::Create(runtime(), "Canvas").gameObject();
      Engine::Object& box = canvas.CreateChild("Box");
      box.rect().sizeDelta = {600, 150};
      label = &box.AddComponent<Engine::Label>();
      label->fontSize = 40;
      box.AddComponent<FittedText>().minSize = minSize;
    });
    RunFrames(1);
  }
  void Show(const std::string& text) {
    label->SetText(text);
    RunFrames(1);
  }
  // Allows half a pixel over the 150 px box for rounding in the layout.
  bool Fits() const { return label->preferredHeight() <= 150.5f; }
};

const std::string Long =
    "Marine biology student, more often on a boat than on land. Once got chased by a clownfish. Looking for "
    "someone who is not afraid of water or of a good sunburn.";

TEST_F(FittedTextTest, AShortTextKeepsItsSizeALongOneShrinksUntilEveryWordFits) {
  Build(20);
  Show("Loves coffee and sunsets.");
  EXPECT_EQ(label->fontSize, 40);
  EXPECT_EQ(label->text(), "Loves coffee and sunsets.");

  Show(Long);
  EXPECT_EQ(label->text(), Long);
  EXPECT_LT(label->fontSize, 40);
  EXPECT_GE(label->fontSize, 20);
  EXPECT_TRUE(Fits());
  // The largest size that fits: one point more would not.
  label->fontSize += 1;
  EXPECT_FALSE(Fits());
}

TEST_F(FittedTextTest, AtItsSmallestTheTextEndsAtAWholeWordWithAnEllipsis) {
  // With a minimum of 36 there is little room to shrink from 40, so the long text has to be cut.
  Build(36);
  Show(Long);
  EXPECT_EQ(label->fontSize, 36);
  const std::string& shown = label->text();
  ASSERT_GE(shown.size(), 4u);
  // The ellipsis is one character but three bytes in UTF-8, hence the 3 here and in the cut below.
  EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
  std::string kept = shown.substr(0, shown.size() - 3);
  // What is left must be a prefix of the original, and the next original character a space, which
  // proves that no word was split.
  EXPECT_EQ(Long.rfind(kept, 0), 0u) << kept;
  EXPECT_EQ(Long[kept.size()], ' ') << kept;
  EXPECT_TRUE(Fits());

  // A new text starts again from the full size.
  Show("Short again.");
  EXPECT_EQ(label->fontSize, 40);
  EXPECT_EQ(label->text(), "Short again.");
}

}  // namespace
