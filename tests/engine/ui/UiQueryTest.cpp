/*
 * Checks the queries that report which texts a player can see and which objects can be tapped,
 * along with the canvas-to-screen conversions and the tree walk. Tests build small scenes on a
 * 1080 x 1920 canvas and run a frame before querying, so that layout is in place. The last fixture
 * scales this up to a long scrolled column, where the walk may skip rows far from the view but the
 * reported texts must stay the same.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiWalk.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;

namespace {

// Handles clicks without being a Button, so the Gift icon can show that tap targets are not
// limited to buttons.
class Tappable : public Component, public PointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override {}
};

class UiQueryTest : public UiFixture {
 protected:
  // Returns the label rather than its object, so callers can still fade or disable it; the object
  // is reached through gameObject().
  Label& Text(Object& parent, std::string name, std::string text, Vec2 at, Vec2 size = {200, 60}) {
    return Child(parent, std::move(name), size, at).AddComponent<Label>(std::move(text));
  }
  // The label fills the button, and its text is what a search by caption matches. The object's
  // name can differ from it, as with Play and Start.
  Object& ButtonWith(Object& parent, std::string name, std::string text, Vec2 at = {}) {
    Object& o = Child(parent, std::move(name), {300, 100}, at);
    o.AddComponent<Image>();
    o.AddComponent<Button>();
    Text(o, "Text", std::move(text), {}, {300, 100});
    return o;
  }
};

TEST_F(UiQueryTest, VisibleTextsAreWhatAPlayerSeesTopToBottomThenLeftToRight) {
  // Created out of reading order, so the expected list can only come from sorting by position.
  Text(root, "Bottom", "Bottom", {0, -800});
  Text(root, "Right", "Right", {300, 0});
  Text(root, "Left", "Left", {-300, 0});
  Text(root, "Title", "<b>Welcome</b>", {0, 800});

  // From here on, each label except Seen breaks one condition for being visible.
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
  // The mask reaches 100 above its centre and this label starts at 270, so all of it is cut off.
  Text(mask, "Clipped", "x", {0, 300});
  // The label's parent is the new canvas object, so this switches off a whole canvas.
  Text(Canvas::Create(runtime(), "Off").gameObject(), "Label", "x", {}).gameObject().parent()->SetActive(false);
  RunFrames(1);

  auto texts = CollectVisibleTexts(runtime());
  std::vector<std::string> seen;
  for (auto& t : texts) seen.push_back(t.text);
  EXPECT_EQ(seen, (std::vector<std::string>{"Welcome", "Left", "Right", "Seen", "Bottom"}));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].object, root.Find("Title"));
  // The centre is (540, 960 - 800 = 160); taking off half of 200 x 60 gives the corner (440, 130).
  EXPECT_EQ(texts[0].screenRect, (Rect{440, 130, 200, 60}));
}

TEST_F(UiQueryTest, TapTargetsMatchByLabelOrNameAndSkipWhatCannotBeTapped) {
  Object& play = ButtonWith(root, "Play", "Start", {0, 300});
  // Three more buttons say Start but are ruled out: by their own flag, by a group above them, and
  // by being inactive.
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
  // Matched by object name this time, since the caption is Start.
  EXPECT_EQ(FindTapTargets(runtime(), "Play").size(), 1u);
  auto gift = FindTapTargets(runtime(), "Gift");
  ASSERT_EQ(gift.size(), 1u);
  EXPECT_EQ(gift[0].screenCenter, (Vec2{940, 960}));
  EXPECT_TRUE(FindTapTargets(runtime(), "Nothing").empty());
}

TEST_F(UiQueryTest, CoveredTargetsComeLastAndAreUnreachable) {
  Object& behind = ButtonWith(root, "Behind", "Go");
  Object& modal = Canvas::Create(runtime(), "Modal", 10).gameObject();
  // Half transparent, yet it still keeps the pointer from the button on the canvas below.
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
  // Narrowed to 100, it hides only the middle of the 200-wide label, which therefore counts as
  // shown.
  Child(sheet, "Half", {600, 200}, {0, -600}).AddComponent<Image>().rect().sizeDelta = {100, 200};
  // Spans canvas y 100 to 700, so it lies over the card's text, but at half alpha it must not
  // cover it.
  Child(sheet, "Dim", {1080, 600}, {0, 400}).AddComponent<Image>().color = {0, 0, 0, 0.5f};
  RunFrames(1);

  std::vector<std::string> covered, shown;
  // Covered texts are still returned, with a flag, so they are split into two lists here.
  for (const VisibleText& t : CollectVisibleTexts(runtime())) (t.covered ? covered : shown).push_back(t.text);
  EXPECT_EQ(covered, (std::vector<std::string>{"own", "under"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"on card", "partly"}));
}

TEST_F(UiQueryTest, CanvasAndScreenSpacesMeetAtTheReferenceResolution) {
  // Screen x is canvas x + 540 and screen y is 960 - canvas y, so the canvas's top left (-540,
  // 960) becomes (0, 0).
  EXPECT_EQ(CanvasToScreen({0, 0}), (Vec2{540, 960}));
  EXPECT_EQ(CanvasToScreen({-540, 960}), (Vec2{0, 0}));
  EXPECT_EQ(ScreenToCanvas({1080, 1920}), (Vec2{540, -960}));
  Object& o = Child(root, "Box", {100, 40}, {100, 200});
  // The position now names the top left corner, (640, 760) on screen; the centre lies 50 right and
  // 20 down from it.
  o.rect().pivot = {0, 1};
  EXPECT_EQ(ScreenCenter(o), (Vec2{690, 780}));
  EXPECT_EQ(ScreenRect(o), (Rect{640, 760, 100, 40}));
}


// Counts the objects a walk reaches.
class CountingVisitor : public UiVisitor {
 public:
  // Accepts every node, so the count reflects what the walk itself chose to skip.
  bool Visit(const UiNode&) override {
    ++visited;
    return true;
  }
  int visited = 0;
};

// A masked view 1,000 high over a column of 1,000 rows 100 high ("Row 0" at the top), with a
// badge the column leaves alone, last in sibling order but placed over the view.
class LongColumnTest : public UiQueryTest {
 protected:
  void SetUp() override {
    view = &Child(root, "View", {1080, 1000});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    content = &Child(*view, "Content", {1080, 0});
    content->rect().anchorMin = content->rect().anchorMax = content->rect().pivot = {0.5f, 1};
    auto& column = content->AddComponent<VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    // Grows the content to fit its rows: 1000 * 100 = 100,000 units.
    content->AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 1000; ++i) {
      Object& row = ButtonWith(*content, "Row" + std::to_string(i), "Row " + std::to_string(i));
      row.AddComponent<LayoutElement>().preferredHeight = 100;
    }
    Object& badge = Child(*content, "Badge", {200, 60});
    badge.AddComponent<LayoutElement>().ignoreLayout = true;
    badge.AddComponent<Label>("Badge");
    badge.rect().anchorMin = badge.rect().anchorMax = {0.5f, 1};
    // The column must be laid out before a test scrolls it, as the short walk depends on a
    // finished layout.
    RunFrames(1);
  }
  // Scrolls so that row `top` is at the view's top edge.
  void ScrollTo(int top) {
    content->rect().anchoredPosition.y = 100.f * static_cast<float>(top);
    // Undoes the scroll for the badge. At row 500 the content is 50,000 up and the badge 50,450
    // down, so it stays 450 below the view's top edge, level with the middle of the fifth visible
    // row.
    content->Find("Badge")->rect().anchoredPosition.y = -100.f * static_cast<float>(top) - 450;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const VisibleText& t : CollectVisibleTexts(runtime())) out.push_back(t.text);
    return out;
  }
  // Expected texts for an inclusive range of rows, with the badge after the fifth: Rows(500, 509)
  // puts it after Row 504.
  std::vector<std::string> Rows(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
      out.push_back("Row " + std::to_string(i));
      if (i == from + 4) out.push_back("Badge");
    }
    return out;
  }
  Object* view = nullptr;
  Object* content = nullptr;
};

TEST_F(LongColumnTest, OnlyTheRowsNearTheViewAreWalkedAndWhatIsShownIsUnchanged) {
  // Both ends and the middle: 990 is the last offset that leaves ten rows to fill the view.
  for (int top : {0, 500, 990}) {
    ScrollTo(top);
    CountingVisitor counter;
    WalkUi(runtime(), counter);
    // The rows in view and a view's height either side: a few dozen objects, not 2,000.
    EXPECT_LT(counter.visited, 200) << top;
    EXPECT_EQ(Texts(), Rows(top, top + 9)) << top;
    std::vector<TapTarget> taps = FindAllTapTargets(runtime(), false);
    ASSERT_FALSE(taps.empty());
    // The last entry is the row at the view's top edge, such as Row500, so rows walked above the
    // view do not follow it.
    EXPECT_EQ(taps.back().object->name(), "Row" + std::to_string(top)) << top;
  }
}

TEST_F(LongColumnTest, AColumnChangedSinceItsLayoutIsWalkedWhole) {
  ScrollTo(500);
  // Shown after the layout ran: the column's order is not yet known, so every row is walked.
  content->child(2)->SetActive(false);
  // Row2 is far above the view and ends up active as before, yet touching it is enough to give up
  // the shortcut for the whole column. No frame runs before the walk, so it meets the column in
  // this state.
  content->child(2)->SetActive(true);
  CountingVisitor counter;
  WalkUi(runtime(), counter);
  // Each of the 1000 rows has a label child, so the rows alone account for 2000 nodes.
  EXPECT_GT(counter.visited, 2000);
  EXPECT_EQ(Texts(), Rows(500, 509));
}

}  // namespace
