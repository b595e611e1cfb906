/*
 * Checks where layout groups place their children and when they do so again. The first tests
 * compare rects with hand-computed ones for linear groups and grids, then for size fitters, nested
 * groups and wrapped labels. The later ones change a list that is already laid out and compare it
 * with a full rebuild, or count the passes to show that quiet frames cost none. Changes are laid
 * out at the end of a frame, so a test runs a frame, or forces a rebuild, before it reads a rect.
 * Fields written directly are followed by MarkLayoutForRebuild where a laid out list has to notice
 * them.
 */
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/routine/Routine.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;
using UiTest::TopLeftRect;

namespace {

// Three children preferring (100, 50), (150, 80), (120, 60), sized (60, 40), (70, 30),
// (80, 20) before layout; expected rects from the group's top-left, y down.
struct LinearCase {
  // Becomes the end of the test's name, so gtest needs it unique within the suite and made of
  // letters and digits.
  std::string name;
  bool vertical;
  Vec2 groupSize;
  // In the order left, right, top, bottom: with {10, 20, 30, 40} the first child lands at {10,
  // 30}.
  Padding padding{};
  float spacing = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // When false, the children keep the sizes they had and the group just places them.
  bool control = true;
  bool expandWidth = false, expandHeight = false;
  bool reverse = false;
  // Left at zero except in the case that has too little room, where the children shrink from
  // preferred towards these.
  std::array<Vec2, 3> mins{};
  std::array<Rect, 3> expected;
};

class LinearLayoutTest : public UiFixture, public ::testing::WithParamInterface<LinearCase> {};

TEST_P(LinearLayoutTest, PlacesChildren) {
  const LinearCase& c = GetParam();
  Object& groupObject = Child(root, "Group", c.groupSize);
  // The two branches of the conditional need one common type, and the cast of the first to the
  // base class supplies it.
  LinearLayoutGroup* group = c.vertical
                                 ? static_cast<LinearLayoutGroup*>(&groupObject.AddComponent<VerticalLayoutGroup>())
                                 : &groupObject.AddComponent<HorizontalLayoutGroup>();
  group->padding = c.padding;
  group->spacing = c.spacing;
  group->childAlignment = c.alignment;
  group->childControlWidth = group->childControlHeight = c.control;
  group->childForceExpandWidth = c.expandWidth;
  group->childForceExpandHeight = c.expandHeight;
  group->reverseArrangement = c.reverse;
  const Vec2 preferred[3] = {{100, 50}, {150, 80}, {120, 60}};
  const Vec2 initial[3] = {{60, 40}, {70, 30}, {80, 20}};
  Object* children[3];
  for (int i = 0; i < 3; ++i) {
    // The start position {33, 44} is one that no case expects, so a child the group failed to
    // place would be noticed.
    children[i] = &Child(groupObject, "C" + std::to_string(i), initial[i], {33, 44});
    auto& e = children[i]->AddComponent<LayoutElement>();
    e.preferredWidth = preferred[i].x;
    e.preferredHeight = preferred[i].y;
    e.minWidth = c.mins[static_cast<size_t>(i)].x;
    e.minHeight = c.mins[static_cast<size_t>(i)].y;
  }
  RunFrames(1);
  for (int i = 0; i < 3; ++i)
    EXPECT_THAT(TopLeftRect(*children[i]), RectNear(c.expected[static_cast<size_t>(i)], 0.01f)) << "child " << i;
}

// The preferred heights add up to 190, which leaves 420 of 610: centred children start at 210,
// bottom ones at 420, and expanding gives each 140 more. The widths add up to 370 and leave 240,
// so 120 when centred and 80 more each when expanded. With 140 of height and minimums adding up to
// 90, the share is (140 - 90) / (190 - 90) = 0.5, so each child gets the middle of its minimum and
// preferred height: 35, 60 and 45.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearLayoutTest,
    ::testing::Values(LinearCase{"VerticalPaddingAndSpacing",
                                 true,
                                 {400, 610},
                                 {10, 20, 30, 40},
                                 5,
                                 TextAnchor::UpperLeft,
                                 true,
                                 false,
                                 false,
                                 false,
                                 {},
                                 {{{10, 30, 100, 50}, {10, 85, 150, 80}, {10, 170, 120, 60}}}},
                      LinearCase{"VerticalMiddleCenter",
                                 true,
                                 {400, 610},
                                 {},
                                 0,
                                 TextAnchor::MiddleCenter,
                                 true,
                                 false,
                                 false,
                                 false,
                                 {},
                                 {{{150, 210, 100, 50}, {125, 260, 150, 80}, {140, 340, 120, 60}}}},
                      LinearCase{"VerticalLowerRight",
                                 true,
                                 {400, 610},
                                 {},
                                 0,
                                 TextAnchor::LowerRight,
                                 true,
                                 false,
                                 false,
                                 false,
                                 {},
                                 {{{300, 420, 100, 50}, {250, 470, 150, 80}, {280, 550, 120, 60}}}},
                      LinearCase{"VerticalForceExpand",
                                 true,
                                 {400, 610},
                                 {},
                                 0,
                                 TextAnchor::UpperLeft,
                                 true,
                                 true,
                                 true,
                                 false,
                                 {},
                                 {{{0, 0, 400, 190}, {0, 190, 400, 220}, {0, 410, 400, 200}}}},
                      LinearCase{"VerticalReverse",
                                 true,
                                 {400, 610},
                                 {},
                                 0,
                                 TextAnchor::UpperLeft,
                                 true,
                                 false,
                                 false,
                                 true,
                                 {},
                                 {{{0, 140, 100, 50}, {0, 60, 150, 80}, {0, 0, 120, 60}}}},
                      LinearCase{"VerticalUncontrolledKeepsSizes",
                                 true,
                                 {400, 610},
                                 {},
                                 0,
                                 TextAnchor::UpperCenter,
                                 false,
                                 false,
                                 false,
                                 false,
                                 {},
                                 {{{170, 0, 60, 40}, {165, 40, 70, 30}, {160, 70, 80, 20}}}},
                      LinearCase{"VerticalShortSpaceLerpsMinToPreferred",
                                 true,
                                 {400, 140},
                                 {},
                                 0,
                                 TextAnchor::UpperLeft,
                                 true,
                                 false,
                                 false,
                                 false,
                                 {{{0, 20}, {0, 40}, {0, 30}}},
                                 {{{0, 0, 100, 35}, {0, 35, 150, 60}, {0, 95, 120, 45}}}},
                      LinearCase{"HorizontalPaddingAndSpacing",
                                 false,
                                 {610, 400},
                                 {10, 20, 30, 40},
                                 5,
                                 TextAnchor::UpperLeft,
                                 true,
                                 false,
                                 false,
                                 false,
                                 {},
                                 {{{10, 30, 100, 50}, {115, 30, 150, 80}, {270, 30, 120, 60}}}},
                      LinearCase{"HorizontalMiddleCenter",
                                 false,
                                 {610, 400},
                                 {},
                                 0,
                                 TextAnchor::MiddleCenter,
                                 true,
                                 false,
                                 false,
                                 false,
                                 {},
                                 {{{120, 175, 100, 50}, {220, 160, 150, 80}, {370, 170, 120, 60}}}},
                      LinearCase{"HorizontalForceExpand",
                                 false,
                                 {610, 400},
                                 {},
                                 0,
                                 TextAnchor::UpperLeft,
                                 true,
                                 true,
                                 true,
                                 false,
                                 {},
                                 {{{0, 0, 180, 400}, {180, 0, 230, 400}, {410, 0, 200, 400}}}},
                      LinearCase{"HorizontalReverseWithSpacing",
                                 false,
                                 {610, 400},
                                 {},
                                 10,
                                 TextAnchor::UpperLeft,
                                 true,
                                 false,
                                 false,
                                 true,
                                 {},
                                 {{{290, 0, 100, 50}, {130, 0, 150, 80}, {0, 0, 120, 60}}}}),
    [](const auto& param) { return param.param.name; });

struct GridCase {
  std::string name;
  GridLayoutGroup::Corner corner = GridLayoutGroup::Corner::UpperLeft;
  GridLayoutGroup::StartAxis axis = GridLayoutGroup::StartAxis::Horizontal;
  GridLayoutGroup::Constraint constraint = GridLayoutGroup::Constraint::Flexible;
  // Used as the constraintCount; the Flexible cases leave it at 0 and take their columns from the
  // width.
  int count = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::array<Vec2, 5> expected;  // top-left corners
};

class GridLayoutTest : public UiFixture, public ::testing::WithParamInterface<GridCase> {};

// The cells are 100 x 50 with gaps of 10 and 20, so columns are 110 apart and rows 70. Cells are
// created without a size of their own, and the group must give them the cell size.
TEST_P(GridLayoutTest, PlacesCells) {
  const GridCase& c = GetParam();
  Object& groupObject = Child(root, "Grid", {400, 400});
  auto& grid = groupObject.AddComponent<GridLayoutGroup>();
  grid.cellSize = {100, 50};
  grid.spacing = {10, 20};
  grid.startCorner = c.corner;
  grid.startAxis = c.axis;
  grid.constraint = c.constraint;
  grid.constraintCount = c.count;
  grid.childAlignment = c.alignment;
  Object* cells[5];
  for (int i = 0; i < 5; ++i) cells[i] = &Child(groupObject, "Cell" + std::to_string(i));
  RunFrames(1);
  for (int i = 0; i < 5; ++i) {
    Vec2 at = c.expected[static_cast<size_t>(i)];
    EXPECT_THAT(TopLeftRect(*cells[i]), RectNear((Rect{at.x, at.y, 100, 50}), 0.01f)) << "cell " << i;
  }
}

using G = GridLayoutGroup;
// Three columns take 320 of the 400 and a fourth would need 430, so a flexible grid wraps after
// three. Its block of two rows is 320 x 120, which centred starts at {40, 140}. A start corner
// turns the filling order around but does not move the block: from the lower right, the first of
// five cells in two columns is at {110, 140} while the block stays at the upper left.
INSTANTIATE_TEST_SUITE_P(Cases, GridLayoutTest,
                         ::testing::Values(GridCase{"FlexibleFitsColumnsToWidth",
                                                    G::Corner::UpperLeft,
                                                    G::StartAxis::Horizontal,
                                                    G::Constraint::Flexible,
                                                    0,
                                                    TextAnchor::UpperLeft,
                                                    {{{0, 0}, {110, 0}, {220, 0}, {0, 70}, {110, 70}}}},
                                           GridCase{"FixedColumnsFromLowerRight",
                                                    G::Corner::LowerRight,
                                                    G::StartAxis::Horizontal,
                                                    G::Constraint::FixedColumnCount,
                                                    2,
                                                    TextAnchor::UpperLeft,
                                                    {{{110, 140}, {0, 140}, {110, 70}, {0, 70}, {110, 0}}}},
                                           GridCase{"FixedRowsVerticalFirst",
                                                    G::Corner::UpperLeft,
                                                    G::StartAxis::Vertical,
                                                    G::Constraint::FixedRowCount,
                                                    2,
                                                    TextAnchor::UpperLeft,
                                                    {{{0, 0}, {0, 70}, {110, 0}, {110, 70}, {220, 0}}}},
                                           GridCase{"AlignsTheBlockOfCells",
                                                    G::Corner::UpperLeft,
                                                    G::StartAxis::Horizontal,
                                                    G::Constraint::Flexible,
                                                    0,
                                                    TextAnchor::MiddleCenter,
                                                    {{{40, 140}, {150, 140}, {260, 140}, {40, 210}, {150, 210}}}}),
                         [](const auto& param) { return param.param.name; });

class LayoutTest : public UiFixture {};

// Five cells in two columns make three rows, so the fitter arrives at 2 * 100 + 10 = 210 by 3 * 50
// + 2 * 20 = 190.
TEST_F(LayoutTest, FitterSizesGridToItsCells) {
  Object& o = Child(root, "Grid", {10, 10});
  auto& grid = o.AddComponent<GridLayoutGroup>();
  grid.cellSize = {100, 50};
  grid.spacing = {10, 20};
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 2;
  auto& fitter = o.AddComponent<ContentSizeFitter>();
  fitter.horizontalFit = fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 5; ++i) Child(o, "Cell" + std::to_string(i));
  RunFrames(1);
  EXPECT_EQ(o.rect().size(), (Vec2{210, 190}));
}

// The row has no size of its own set; it reports the taller of its two cells, 70, to the outer
// group. The badge is ignored and keeps its position, and the hidden child, whose 500 would stand
// out in the sum, takes neither height nor spacing: 10 + 70 + 4 + 25 + 10 = 119.
TEST_F(LayoutTest, NestedGroupReportsItsChildrenAndSkipsIgnoredAndInactive) {
  Object& list = Child(root, "List", {500, 10});
  auto& outer = list.AddComponent<VerticalLayoutGroup>();
  outer.padding = {0, 0, 10, 10};
  outer.spacing = 4;
  outer.childForceExpandHeight = false;
  list.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;

  Object& row = Child(list, "Row");
  row.AddComponent<HorizontalLayoutGroup>().spacing = 6;
  for (float h : {30.f, 70.f}) Child(row, "Cell").AddComponent<LayoutElement>().preferredHeight = h;
  Child(list, "Tail").AddComponent<LayoutElement>().preferredHeight = 25;
  Object& ignored = Child(list, "Badge", {40, 40}, {7, 8});
  ignored.AddComponent<LayoutElement>().ignoreLayout = true;
  Child(list, "Hidden").AddComponent<LayoutElement>().preferredHeight = 500;
  list.Find("Hidden")->SetActive(false);
  RunFrames(1);

  EXPECT_FLOAT_EQ(list.rect().size().y, 10 + 70 + 4 + 25 + 10);
  EXPECT_THAT(TopLeftRect(row), RectNear((Rect{0, 10, 500, 70}), 0.01f));
  EXPECT_EQ(ignored.rect().anchoredPosition, (Vec2{7, 8}));
}

// A wrapped label's height depends on its width, so the widths have to be settled before any
// height is asked for. Measured at another width, the long label would report the wrong number of
// lines, and the fitter would size the list by it.
TEST_F(LayoutTest, WrappedLabelsSizeTheListAtTheWidthTheyAreGiven) {
  Object& list = Child(root, "List", {300, 10});
  auto& group = list.AddComponent<VerticalLayoutGroup>();
  // Without this the group would share out spare height, and the labels would not be held to their
  // preferred heights.
  group.childForceExpandHeight = false;
  list.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto& longLabel = Child(list, "Long").AddComponent<Label>("many words that cannot fit on one narrow line");
  auto& shortLabel = Child(list, "Short").AddComponent<Label>("ok");
  RunFrames(1);

  // The group gave the label its width first, so its height is that of the wrapped lines.
  EXPECT_FLOAT_EQ(longLabel.rect().size().x, 300);
  EXPECT_FLOAT_EQ(longLabel.rect().size().y, PreferredHeight(longLabel.text(), longLabel.style(), 300));
  EXPECT_GT(longLabel.layout().lineCount, 1);
  EXPECT_FLOAT_EQ(list.rect().size().y, longLabel.rect().size().y + shortLabel.rect().size().y);
}

TEST_F(LayoutTest, TextChangeRelayoutsAtEndOfFrameOrWhenForced) {
  Object& o = Child(root, "Tag", {10, 10});
  auto& label = o.AddComponent<Label>("Hi");
  label.wrap = false;
  auto& fitter = o.AddComponent<ContentSizeFitter>();
  fitter.horizontalFit = fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  RunFrames(1);
  float shortWidth = o.rect().size().x;
  EXPECT_FLOAT_EQ(shortWidth, label.preferredWidth());
  EXPECT_FLOAT_EQ(o.rect().size().y, label.preferredHeight());

  label.SetText("Hello there");
  // Setting the text only records that a layout is due; the rect keeps its old width until the
  // frame ends or a rebuild is forced.
  EXPECT_FLOAT_EQ(o.rect().size().x, shortWidth);
  RunFrames(1);
  EXPECT_FLOAT_EQ(o.rect().size().x, label.preferredWidth());
  EXPECT_GT(o.rect().size().x, shortWidth);

  label.SetText("Hi");
  LayoutRebuilder::ForceRebuildLayoutImmediate(o.rect());
  EXPECT_FLOAT_EQ(o.rect().size().x, shortWidth);
}

// Changes text at the end of the frame it is enabled in.
class LateRenamer : public Component {
 public:
  // Keeps a reference, so the label has to outlive this component.
  explicit LateRenamer(Label& label) : label_(label) {}
  void Start() override { StartRoutine(Rename()); }

 private:
  Routine Rename() {
    // Suspends until the end of the frame, so the text changes after the updates of that frame are
    // over.
    co_await EndOfFrame();
    label_.SetText("A much longer name");
  }
  Label& label_;
};

// Layout has to run after the end-of-frame routines, or the fitter would still show the width of
// "Hi" when the frame is done.
TEST_F(LayoutTest, ChangesMadeByEndOfFrameRoutinesAreLaidOutInTheSameFrame) {
  Object& o = Child(root, "Tag", {10, 10});
  auto& label = o.AddComponent<Label>("Hi");
  label.wrap = false;
  o.AddComponent<ContentSizeFitter>().horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  o.AddComponent<LateRenamer>(label);
  RunFrames(1);
  EXPECT_EQ(label.text(), "A much longer name");
  EXPECT_FLOAT_EQ(o.rect().size().x, label.preferredWidth());
}


// A column that counts its rebuilds.
class CountingColumn : public VerticalLayoutGroup {
 public:
  int rebuilds = 0;
  // A layout pass asks for the input of both axes; counting one of them counts a pass once. The
  // base class still does the work, so the column is placed as usual.
  void CalculateLayoutInput(Axis axis) override {
    if (axis == Axis::Vertical) ++rebuilds;
    VerticalLayoutGroup::CalculateLayoutInput(axis);
  }
};

TEST_F(LayoutTest, NothingIsLaidOutAgainUntilSomethingChanges) {
  Object& list = Child(root, "List", {400, 1000});
  auto& column = list.AddComponent<CountingColumn>();
  column.childForceExpandHeight = false;
  Object& a = Child(list, "A", {400, 50});
  a.AddComponent<LayoutElement>().preferredHeight = 50;
  Object& b = Child(list, "B", {400, 50});
  b.AddComponent<LayoutElement>().preferredHeight = 70;
  auto& label = Child(b, "Text", {400, 50}).AddComponent<Label>("Hi");
  // Lets the first layout settle, so that the count taken next holds no passes left over from
  // building the list.
  RunFrames(2);
  const int settled = column.rebuilds;
  RunFrames(30);
  EXPECT_EQ(column.rebuilds, settled) << "quiet frames lay nothing out";

  // Each kind of change is laid out in the frame it happened in, and only then.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"hidden", [&] { a.SetActive(false); }},
      {"shown", [&] { a.SetActive(true); }},
      {"moved", [&] { b.SetSiblingIndex(0); }},
      {"added", [&] { Child(list, "C", {400, 30}).AddComponent<LayoutElement>().preferredHeight = 30; }},
      {"text", [&] { label.SetText("Hello"); }},
      {"marked", [&] { LayoutRebuilder::MarkLayoutForRebuild(list.rect()); }},
  };
  for (const auto& [what, change] : changes) {
    int before = column.rebuilds;
    change();
    RunFrames(1);
    // More than one pass is allowed for a change, but at least one must happen in its own frame.
    // The three frames after it must add none, which would catch a layout that marks itself again.
    EXPECT_GT(column.rebuilds, before) << what;
    before = column.rebuilds;
    RunFrames(3);
    EXPECT_EQ(column.rebuilds, before) << what;
  }
  // The last state is placed as a full rebuild would place it: B, A, C from the top.
  EXPECT_THAT(UiTest::TopLeftRect(b), RectNear(Rect{0, 0, 400, 70}, 0.01f));
  // B is first with its preferred 70, so A starts at 70 and, being 50 high, puts C at 120.
  EXPECT_THAT(UiTest::TopLeftRect(a), RectNear(Rect{0, 70, 400, 50}, 0.01f));
  EXPECT_THAT(UiTest::TopLeftRect(*list.Find("C")), RectNear(Rect{0, 120, 400, 30}, 0.01f));
}


// A long column laid out again only where it changed ends where a rebuild of everything ends,
// whatever changed: a row's height, a row added in the middle, hidden, moved, a wrapped text.
TEST_F(LayoutTest, ALongColumnLaidOutByItsChangesMatchesAFullRebuild) {
  Object& list = Child(root, "List", {600, 100});
  // With the anchors and the pivot at the top, the list grows downwards when the fitter changes
  // its height, and its top edge stays where it is.
  list.rect().anchorMin = list.rect().anchorMax = list.rect().pivot = {0.5f, 1};
  auto& column = list.AddComponent<CountingColumn>();
  column.childForceExpandHeight = false;
  column.spacing = 4;
  list.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // Indexed by creation, not by place in the list: once a row is inserted at 50, rows[120] is no
  // longer child 120. The pointers stay valid because this test hides and moves rows but destroys
  // none.
  std::vector<LayoutElement*> rows;
  for (int i = 0; i < 200; ++i) {
    Object& row = Child(list, "Row" + std::to_string(i), {600, 40});
    rows.push_back(&row.AddComponent<LayoutElement>());
    rows.back()->preferredHeight = 40 + static_cast<float>(i % 3) * 10;
  }
  Object& texts = Child(list, "Texts", {600, 10});
  auto& inner = texts.AddComponent<VerticalLayoutGroup>();
  inner.childForceExpandHeight = false;
  auto& label = Child(texts, "Text", {600, 10}).AddComponent<Label>("Short");
  RunFrames(2);

  // Takes the children in their current order and then the list's own rect, so a wrong fitted
  // height is found as well as a misplaced row.
  auto placed = [&] {
    std::vector<Rect> out;
    for (size_t i = 0; i < list.childCount(); ++i) out.push_back(UiTest::TopLeftRect(*list.child(i)));
    out.push_back(list.rect().rect());
    return out;
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a row grows", [&] {
         // Row 7 starts at 40 + (7 % 3) * 10 = 50, so this pushes what follows it down by 250. The
         // height is a plain field, so the row is marked by hand.
         rows[7]->preferredHeight = 300;
         LayoutRebuilder::MarkLayoutForRebuild(rows[7]->rect());
       }},
      {"a row added in the middle", [&] {
         Object& extra = Child(list, "Extra", {600, 40});
         extra.AddComponent<LayoutElement>().preferredHeight = 77;
         extra.SetSiblingIndex(50);
       }},
      {"a row hidden", [&] { rows[120]->gameObject().SetActive(false); }},
      {"a row moved", [&] { rows[3]->gameObject().SetSiblingIndex(150); }},
      {"a wrapped text grows", [&] { label.SetText(std::string(400, 'w') + " and more words to wrap over lines"); }},
      {"the column's padding, the column marked", [&] {
         column.padding.top = 30;
         LayoutRebuilder::MarkLayoutForRebuild(list.rect());
       }},
      {"nothing", [] {}},
  };
  // After each change the list is read twice: as the frame left it, laid out from what changed,
  // and again after a forced rebuild. The changes add up, and each starts from the fully rebuilt
  // state of the one before.
  for (const auto& [what, change] : changes) {
    change();
    RunFrames(1);
    std::vector<Rect> incremental = placed();
    LayoutRebuilder::ForceRebuildLayoutImmediate(list.rect());
    std::vector<Rect> full = placed();
    ASSERT_EQ(incremental.size(), full.size()) << what;
    for (size_t i = 0; i < full.size(); ++i) EXPECT_THAT(incremental[i], RectNear(full[i], 0.01f)) << what << " " << i;
  }
}


// Appends and single changes to a long list are laid out from the changed child on; whatever
// changed, every child ends exactly (to the bit) where a new list of the same children, laid
// out from nothing, places it. One table of changes, run one after another on each list shape.
struct ListShape {
  std::string name;
  bool vertical = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool fitted = true;  // sized to its content; else much longer than it
  bool reverse = false;
  bool expand = false;
};

class IncrementalListTest : public UiFixture, public ::testing::WithParamInterface<ListShape> {
 protected:
  // The model of one row, from which a fresh copy of the list can be built at any time. The size
  // is along the list; size and flexible go to the height in a column and to the width in a row.
  struct Row {
    int id;
    float size, flexible = 0;
    bool active = true;
  };

  // A list of `rows` as the live one now is: shape, padding and spacing from `model`.
  Object& Build(const std::string& name, const std::vector<Row>& rows, Padding pad) {
    const ListShape& shape = GetParam();
    Object& list = Child(root, name, shape.vertical ? Vec2{600, 3000} : Vec2{3000, 300});
    // Anchored and pivoted at the top left, so the live list and a fresh one get the same position
    // whatever size the fitter gives them.
    list.rect().anchorMin = list.rect().anchorMax = list.rect().pivot = {0, 1};
    LinearLayoutGroup* group = shape.vertical ? static_cast<LinearLayoutGroup*>(&list.AddComponent<VerticalLayoutGroup>())
                                              : &list.AddComponent<HorizontalLayoutGroup>();
    group->padding = pad;
    group->spacing = spacing;
    group->childAlignment = shape.alignment;
    group->reverseArrangement = shape.reverse;
    group->childForceExpandWidth = group->childForceExpandHeight = shape.expand;
    if (shape.vertical) group->childForceExpandWidth = shape.expand;
    // Fits the list along its own direction only; across, it keeps the size it was created with.
    if (shape.fitted) {
      auto& fitter = list.AddComponent<ContentSizeFitter>();
      (shape.vertical ? fitter.verticalFit : fitter.horizontalFit) = ContentSizeFitter::FitMode::PreferredSize;
    }
    for (const Row& r : rows) AddRow(list, r);
    return list;
  }
  // Used for the live list and the fresh one alike, so that a row built from the same model has
  // the same layout input. The minimum is half the preferred size, which leaves rows something to
  // give up when a list is shorter than they ask for.
  Object& AddRow(Object& list, const Row& r) {
    Object& row = Child(list, "Row" + std::to_string(r.id), {50, 50});
    auto& e = row.AddComponent<LayoutElement>();
    (GetParam().vertical ? e.preferredHeight : e.preferredWidth) = r.size;
    (GetParam().vertical ? e.minHeight : e.minWidth) = r.size * 0.5f;
    (GetParam().vertical ? e.flexibleHeight : e.flexibleWidth) = r.flexible;
    // Sizes across vary with the id, so the rows are not all alike: id 45 gives 100 + 3 * 30 =
    // 190. An entry in crossSize takes the place of that, so a row changed later is rebuilt with
    // its new size.
    auto cross = crossSize.find(r.id);
    (GetParam().vertical ? e.preferredWidth : e.preferredHeight) =
        cross != crossSize.end() ? cross->second : 100 + static_cast<float>(r.id % 7) * 30;
    row.SetActive(r.active);
    return row;
  }
  // Held by the fixture because Build reads it; a test that changes the live group's spacing must
  // change this too, or the fresh list would differ.
  float spacing = 3.3f;
  std::map<int, float> crossSize;  // rows given another size across, by id
  // Takes a place in the list, not an id, and counts on the child having a LayoutElement, as those
  // made by AddRow do.
  LayoutElement& Element(Object& list, size_t i) { return *list.child(i)->GetComponent<LayoutElement>(); }
  // Changes the model and the live element together, with the same half-size minimum that AddRow
  // uses. The fields are written directly, so the row is marked for the next layout.
  void Resize(Object& list, std::vector<Row>& rows, size_t i, float size) {
    rows[i].size = size;
    auto& e = Element(list, i);
    (GetParam().vertical ? e.preferredHeight : e.preferredWidth) = size;
    (GetParam().vertical ? e.minHeight : e.minWidth) = size * 0.5f;
    LayoutRebuilder::MarkLayoutForRebuild(e.rect());
  }
};

// Each change is made twice, to the live list and to the model in rows, pad, spacing and
// crossSize. After a frame, a new list is built from the model and laid out in full, and the two
// must agree exactly. Whoever adds a change has to update both sides in the same order, or the
// comparison fails for a reason that has nothing to do with layout.
TEST_P(IncrementalListTest, EveryChangeEndsWhereAFreshLayoutDoes) {
  std::vector<Row> rows;
  // The sizes repeat 20, 27.7, 35.4, 43.1 and 50.8. Fractions like these make positions depend on
  // the order in which they are added up, so a list resumed from the middle must add them as a
  // full layout does.
  for (int i = 0; i < 80; ++i) rows.push_back({i, 20 + static_cast<float>(i % 5) * 7.7f});
  Padding pad{5, 7, 11, 13};
  Object& list = Build("Live", rows, pad);
  auto& group = *list.GetComponent<LinearLayoutGroup>();
  RunFrames(2);
  // Appended rows are numbered from 1000, clear of the first 80, because crossSize looks rows up
  // by id.
  int next = 1000;
  auto append = [&] {
    rows.push_back({next++, 31.1f});
    AddRow(list, rows.back());
  };
  // Mirrors SetSiblingIndex in the model: the row is taken out first and the target index then
  // applies to the shorter list, with a negative one meaning the end. The live child is looked up
  // by its old index, which still holds because the live list has not been touched yet.
  auto move = [&](size_t from, int to) {
    Row r = rows[from];
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from));
    size_t at = to < 0 ? rows.size() : static_cast<size_t>(to);
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), r);
    list.child(from)->SetSiblingIndex(to);
  };
  // Run in this order on one list, so an index means the row that stands there after the changes
  // above it. The rows picked lie at the start, in the middle and at the end, as a layout that
  // resumes from the changed child takes a different stretch for each.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"append one", append},
      {"append three in a frame", [&] { append(), append(), append(); }},
      {"append, then it grows in the next frame", [&] {
         append();
         // Lays out the appended row before it grows, so the second change meets a list that
         // already counts it.
         RunFrames(1);
         Resize(list, rows, rows.size() - 1, 90.5f);
       }},
      {"last grows", [&] { Resize(list, rows, rows.size() - 1, 140.25f); }},
      {"first grows", [&] { Resize(list, rows, 0, 75); }},
      {"middle shrinks", [&] { Resize(list, rows, 40, 9); }},
      {"middle marked, same size", [&] { Resize(list, rows, 41, rows[41].size); }},
      {"middle moved and sized by hand, then marked", [&] {
         // The model is left alone here: the size and position set by hand belong to the group,
         // which must overwrite them with what it would have chosen anyway.
         RectTransform& r = list.child(35)->rect();
         r.sizeDelta = {1, 2};
         r.anchoredPosition = {3, 4};
         LayoutRebuilder::MarkLayoutForRebuild(r);
       }},
      {"middle hidden", [&] {
         rows[30].active = false;
         list.child(30)->SetActive(false);
       }},
      {"middle shown again", [&] {
         rows[30].active = true;
         list.child(30)->SetActive(true);
       }},
      {"middle destroyed (gone at the end of its frame)", [&] {
         // Destroy takes effect at the end of the frame, so the child is still in the list until
         // then. The frame run here removes it, and the one that follows shows that the list stays
         // right afterwards.
         runtime().Destroy(*list.child(50));
         rows.erase(rows.begin() + 50);
         RunFrames(1);
       }},
      {"middle moved to the end", [&] { move(20, -1); }},
      {"last moved to the front", [&] { move(rows.size() - 1, 0); }},
      {"middle turns flexible", [&] {
         // A flexible row claims a share of the spare room, so it can change rows before it as
         // well as after it. The model gets the same 2 for the fresh list.
         rows[60].flexible = 2;
         auto& e = Element(list, 60);
         (GetParam().vertical ? e.flexibleHeight : e.flexibleWidth) = 2;
         LayoutRebuilder::MarkLayoutForRebuild(e.rect());
       }},
      {"middle grows across", [&] {
         auto& e = Element(list, 45);
         (GetParam().vertical ? e.preferredWidth : e.preferredHeight) = 555;
         // Stored under the row's id, not its index, because ids stay with a row when others are
         // moved or removed.
         crossSize[rows[45].id] = 555;
         LayoutRebuilder::MarkLayoutForRebuild(e.rect());
       }},
      {"spacing", [&] {
         // Sets the fixture's value and the live group's in one go, as Build takes the former. The
         // list itself is marked, since no single child has changed.
         group.spacing = spacing = 1.7f;
         LayoutRebuilder::MarkLayoutForRebuild(list.rect());
       }},
      {"padding at the start", [&] {
         // Both the top and the left are set, so the start of the list moves in a column as well
         // as in a row.
         pad.top = pad.left = 30;
         group.padding = pad;
         LayoutRebuilder::MarkLayoutForRebuild(list.rect());
       }},
      {"padding at the end, then append", [&] {
         pad.bottom = pad.right = 55;
         group.padding = pad;
         LayoutRebuilder::MarkLayoutForRebuild(list.rect());
         // Appends in the same frame as the padding change, so the full pass and the new child are
         // handled together.
         append();
       }},
      {"a row destroyed at once at the end", [&] {
         // This child is gone before the call returns, so unlike the deferred case above no extra
         // frame is needed before the model drops its row.
         runtime().DestroyImmediate(*list.child(list.childCount() - 1));
         rows.pop_back();
       }},
      {"nothing", [] {}},
  };
  // Compares the stored values of the transform, not a computed rect, and std::array compares them
  // with plain equality, so a difference in the last bit of one float is enough to fail.
  auto placement = [](const Object& o) {
    const RectTransform& r = o.rect();
    return std::array<float, 8>{r.anchorMin.x, r.anchorMin.y, r.anchorMax.x, r.anchorMax.y,
                                r.anchoredPosition.x, r.anchoredPosition.y, r.sizeDelta.x, r.sizeDelta.y};
  };
  for (const auto& [what, change] : changes) {
    change();
    RunFrames(1);
    Object& fresh = Build("Fresh", rows, pad);
    LayoutRebuilder::ForceRebuildLayoutImmediate(fresh.rect());
    // Asserted first because the loop below uses the same index in both lists.
    ASSERT_EQ(list.childCount(), fresh.childCount()) << what;
    EXPECT_EQ(placement(list), placement(fresh)) << what;
    for (size_t i = 0; i < fresh.childCount(); ++i) {
      if (!fresh.child(i)->activeSelf()) continue;  // a hidden row keeps whatever place it had
      ASSERT_EQ(placement(*list.child(i)), placement(*fresh.child(i))) << what << ", row " << i;
    }
    // Removes the copy at once so that copies do not pile up under the root, then runs a frame
    // before the next change is made.
    runtime().DestroyImmediate(fresh);
    RunFrames(1);
  }
}

// The shapes vary what decides how far a change reaches. In a reversed list an appended row comes
// first, and in one aligned to its middle or end, or expanded, new content can shift or resize the
// rows before it too. The plain column and row cover the two directions with the default settings.
INSTANTIATE_TEST_SUITE_P(Shapes, IncrementalListTest,
                         ::testing::Values(ListShape{"Column"}, ListShape{"Row", false},
                                           ListShape{"ColumnReversed", true, TextAnchor::UpperLeft, true, true},
                                           ListShape{"ShortColumnAtTheBottom", true, TextAnchor::LowerCenter, false},
                                           ListShape{"ShortColumnInTheMiddle", true, TextAnchor::MiddleLeft, false},
                                           ListShape{"ShortRowAtTheRight", false, TextAnchor::MiddleRight, false},
                                           ListShape{"ExpandedColumn", true, TextAnchor::UpperLeft, false, false, true},
                                           ListShape{"FittedExpandedColumn", true, TextAnchor::LowerLeft, true, false,
                                                     true}),
                         [](const auto& param) { return param.param.name; });

}  // namespace
