#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiQuery.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;

namespace {

class Tappable : public Component, public PointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override {}
};

class UiQueryTest : public UiFixture {
 protected:
  Label& Text(Object& parent, std::string name, std::string text, Vec2 at, Vec2 size = {200, 60}) {
    return Child(parent, std::move(name), size, at).AddComponent<Label>(std::move(text));
  }
  Object& ButtonWith(Object& parent, std::string name, std::string text, Vec2 at = {}) {
    Object& o = Child(parent, std::move(name), {300, 100}, at);
    o.AddComponent<Image>();
    o.AddComponent<Button>();
    Text(o, "Text", std::move(text), {}, {300, 100});
    return o;
  }
};

TEST_F(UiQueryTest, VisibleTextsAreWhatAPlayerSeesTopToBottomThenLeftToRight) {
  Text(root, "Bottom", "Bottom", {0, -800});
  Text(root, "Right", "Right", {300, 0});
  Text(root, "Left", "Left", {-300, 0});
  Text(root, "Title", "<b>Welcome</b>", {0, 800});

  Text(root, "Inactive", "x", {}).gameObject().SetActive(false);
  Text(root, "Disabled", "x", {}).SetEnabled(false);
  Text(root, "Clear", "x", {}).color.a = 0;
  Text(root, "Empty", "", {});
  Text(root, "OffScreen", "x", {2000, 0});
  Object& faded = Child(root, "Faded");
  faded.AddComponent<CanvasGroup>().alpha = 0;
  Text(faded, "Label", "x", {});
  Object& mask = Child(root, "Mask", {200, 200}, {0, -400});
  mask.AddComponent<RectMask>();
  Text(mask, "Seen", "Seen", {});
  Text(mask, "Clipped", "x", {0, 300});
  Text(Canvas::Create(runtime(), "Off").gameObject(), "Label", "x", {}).gameObject().parent()->SetActive(false);
  RunFrames(1);

  auto texts = CollectVisibleTexts(runtime());
  std::vector<std::string> seen;
  for (auto& t : texts) seen.push_back(t.text);
  EXPECT_EQ(seen, (std::vector<std::string>{"Welcome", "Left", "Right", "Seen", "Bottom"}));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].object, root.Find("Title"));
  EXPECT_EQ(texts[0].screenRect, (Rect{440, 130, 200, 60}));
}

TEST_F(UiQueryTest, TapTargetsMatchByLabelOrNameAndSkipWhatCannotBeTapped) {
  Object& play = ButtonWith(root, "Play", "Start", {0, 300});
  ButtonWith(root, "Locked", "Start", {0, 100}).GetComponent<Button>()->interactable = false;
  Object& frozen = Child(root, "Frozen");
  frozen.AddComponent<CanvasGroup>().interactable = false;
  ButtonWith(frozen, "Other", "Start");
  ButtonWith(root, "Gone", "Start", {0, -300}).SetActive(false);
  Object& icon = Child(root, "Gift", {80, 80}, {400, 0});
  icon.AddComponent<Image>();
  icon.AddComponent<Tappable>();
  Text(root, "Caption", "Start", {0, -600});  // text alone is not a widget
  RunFrames(1);

  auto byText = FindTapTargets(runtime(), "Start");
  ASSERT_EQ(byText.size(), 1u);
  EXPECT_EQ(byText[0].object, &play);
  EXPECT_EQ(byText[0].screenCenter, (Vec2{540, 660}));
  EXPECT_TRUE(byText[0].reachable);
  EXPECT_EQ(FindTapTargets(runtime(), "Play").size(), 1u);
  auto gift = FindTapTargets(runtime(), "Gift");
  ASSERT_EQ(gift.size(), 1u);
  EXPECT_EQ(gift[0].screenCenter, (Vec2{940, 960}));
  EXPECT_TRUE(FindTapTargets(runtime(), "Nothing").empty());
}

TEST_F(UiQueryTest, CoveredTargetsComeLastAndAreUnreachable) {
  Object& behind = ButtonWith(root, "Behind", "Go");
  Object& modal = Canvas::Create(runtime(), "Modal", 10).gameObject();
  Child(modal, "Shade", {1080, 1920}).AddComponent<Image>().color = {0, 0, 0, 0.5f};
  Object& front = ButtonWith(modal, "Front", "Go", {0, -400});
  RunFrames(1);

  auto targets = FindTapTargets(runtime(), "Go");
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].object, &front);
  EXPECT_TRUE(targets[0].reachable);
  EXPECT_EQ(targets[1].object, &behind);
  EXPECT_FALSE(targets[1].reachable);
}

TEST_F(UiQueryTest, TextsUnderAnOpaqueRectDrawnLaterAreCoveredButNotTheirBackgroundsDimsOrPartCovers) {
  Label& own = Text(root, "Own", "own", {0, 600});
  Child(own.gameObject(), "Sticker", {400, 100}).AddComponent<Image>();  // a child draws over its parent
  Object& card = Child(root, "Card", {300, 200}, {0, 200});
  card.AddComponent<Image>();
  Text(card, "OnCard", "on card", {});
  Text(root, "Under", "under", {0, -200});
  Text(root, "Partly", "partly", {0, -600});
  Object& sheet = Canvas::Create(runtime(), "Sheet", 5).gameObject();
  Child(sheet, "Opaque", {600, 200}, {0, -200}).AddComponent<Image>();
  Child(sheet, "Half", {600, 200}, {0, -600}).AddComponent<Image>().rect().sizeDelta = {100, 200};
  Child(sheet, "Dim", {1080, 600}, {0, 400}).AddComponent<Image>().color = {0, 0, 0, 0.5f};
  RunFrames(1);

  std::vector<std::string> covered, shown;
  for (const VisibleText& t : CollectVisibleTexts(runtime())) (t.covered ? covered : shown).push_back(t.text);
  EXPECT_EQ(covered, (std::vector<std::string>{"own", "under"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"on card", "partly"}));
}

TEST_F(UiQueryTest, CanvasAndScreenSpacesMeetAtTheReferenceResolution) {
  EXPECT_EQ(CanvasToScreen({0, 0}), (Vec2{540, 960}));
  EXPECT_EQ(CanvasToScreen({-540, 960}), (Vec2{0, 0}));
  EXPECT_EQ(ScreenToCanvas({1080, 1920}), (Vec2{540, -960}));
  Object& o = Child(root, "Box", {100, 40}, {100, 200});
  o.rect().pivot = {0, 1};
  EXPECT_EQ(ScreenCenter(o), (Vec2{690, 780}));
  EXPECT_EQ(ScreenRect(o), (Rect{640, 760, 100, 40}));
}

}  // namespace
