#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiQuery.h"
#include "tests/game/matching/MatchingFixture.h"

namespace {

class MatchCardDragTest : public MatchingFixture {
 public:
  Profile& Eva() { return profiles.back(); }
  std::optional<int> MatchedKey(const std::string& name) {
    std::string key = "Swoonix_Matched_" + name;
    if (!prefs().HasKey(key)) return std::nullopt;
    return prefs().GetInt(key);
  }
  // After one decided card: the next card is on top, in the deck and untouched.
  void ExpectDealtOnceTo(const std::string& name) {
    EXPECT_EQ(Top(), name);
    EXPECT_TRUE(Card(name).canSwipe);
    EXPECT_FALSE(Card(name).isLeaving());
    EXPECT_EQ(Card(name).rect().anchoredPosition, Card(name).StartPos.xy());
    EXPECT_EQ(deck().selectedCardNum, 3);
    EXPECT_EQ(ShownCards(), "Aira Bella Citra Dinda");
  }
};

// The markers lie 320 left and right of the card's start; a released card's centre decides.
TEST_F(MatchCardDragTest, AReleasedCardSnapsBackOrLeavesByTheMarkers) {
  struct Case {
    const char* what;
    float dx;
    int unlocked;
    bool swipe;
    bool test;
    const char* top;          // after the exit
    std::optional<int> stored;  // "Swoonix_Matched_Eva"
    int celebrations;
    float endX;  // the card's anchored x after the exit
  };
  const Case cases[] = {
      {"between the markers", 200, 1, true, false, "Eva", std::nullopt, 0, 0},
      {"between the markers, left", -319, 1, true, false, "Eva", std::nullopt, 0, 0},
      {"past the left marker", -400, 1, true, false, "Dinda", std::nullopt, 0, -1800},
      {"past the right marker", 400, 1, true, false, "Dinda", 1, 1, 1800},
      {"on the right marker", 320, 1, true, false, "Dinda", 1, 1, 1400},
      {"on the left marker", -320, 1, true, false, "Dinda", std::nullopt, 0, -1400},
      {"unavailable, past the right marker", 400, 0, true, false, "Dinda", std::nullopt, 0, -1000},
      {"swiping switched off", 400, 1, false, false, "Eva", std::nullopt, 0, 400},
      {"a test card", 400, 1, true, true, "Dinda", std::nullopt, 1, 1800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Eva().unlocked = c.unlocked;
    cardSetup = [c](MatchCardDrag& card) {
      card.swipe = c.swipe;
      card.test = c.test;
    };
    Open();
    Swipe("Eva", c.dx);
    RunFor(1.1);
    EXPECT_EQ(Top(), c.top);
    EXPECT_EQ(MatchedKey("Eva"), c.stored);
    EXPECT_EQ(Count("SwipeLiked:Eva"), c.celebrations);
    EXPECT_FLOAT_EQ(Card("Eva").rect().anchoredPosition.x, c.endX);
    if (std::string(c.top) == "Eva" && c.swipe) {
      EXPECT_FLOAT_EQ(Card("Eva").canvasGroup->alpha, 1);
      EXPECT_TRUE(Card("Eva").canSwipe);
    }
    if (std::string(c.top) == "Dinda") {
      EXPECT_FALSE(Get(Cards + std::string("Eva")).activeSelf());
    }
  }
}

// A leaving card stays nearly solid while it still covers the next one, so their bios never
// read over each other, and is gone when the exit ends.
TEST_F(MatchCardDragTest, ALeavingCardStaysSolidWhileItCoversTheNext) {
  for (int dx : {400, -400}) {
    SCOPED_TRACE(dx);
    Restart();
    Open();
    Swipe("Eva", static_cast<float>(dx));
    RunFor(0.5);
    EXPECT_GT(Card("Eva").canvasGroup->alpha, 0.8f);
    RunFor(0.6);
    EXPECT_FALSE(Get(Cards + std::string("Eva")).activeSelf());
  }
}

TEST_F(MatchCardDragTest, TheCardFollowsTheFingerInBothAxes) {
  Open();
  Engine::Vec2 centre = Engine::ScreenCenter(Get(Cards + std::string("Eva")));
  Press(centre);
  MoveTo(centre + Engine::Vec2{150, 90});
  // Screen y grows downwards, canvas y upwards.
  EXPECT_EQ(Card("Eva").rect().anchoredPosition, (Engine::Vec2{150, -90}));
  EXPECT_TRUE(Card("Eva").isTouched);
  Lift(centre + Engine::Vec2{150, 90});
  EXPECT_FALSE(Card("Eva").isTouched);
  EXPECT_EQ(Card("Eva").rect().anchoredPosition, Card("Eva").StartPos.xy());
}

// A character is available by her record or once another part of the game sets
// n + "_Swoonix_Characters"; the like button on an unavailable card flies right but ends as a dislike.
TEST_F(MatchCardDragTest, OnlyAnAvailableCharacterIsMatchedByALike) {
  struct Case {
    int unlocked;
    int characters;  // n + "_Swoonix_Characters"; -1: unset
    bool matches;
  };
  const Case cases[] = {{1, -1, true}, {0, -1, false}, {0, 0, false}, {0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "unlocked " << c.unlocked << ", characters " << c.characters);
    Restart();
    Eva().unlocked = c.unlocked;
    if (c.characters >= 0) prefs().SetInt("Eva_Swoonix_Characters", c.characters);
    Open();
    EXPECT_EQ(Get(Cards + std::string("Eva/ProfileButton")).activeSelf(), c.matches);
    Like();
    EXPECT_FLOAT_EQ(Card("Eva").rect().anchoredPosition.x, 1400);
    EXPECT_EQ(MatchedKey("Eva"), c.matches ? std::optional<int>(1) : std::nullopt);
    EXPECT_EQ(Card("Eva").matched, c.matches ? 1 : 0);
    EXPECT_EQ(Count("SwipeLiked:Eva"), c.matches ? 1 : 0);
    EXPECT_EQ(Top(), "Dinda");
  }
}

TEST_F(MatchCardDragTest, ACardBelowTheTopDoesNotMoveWhenDragged) {
  Open();
  Click(LikeButton);
  RunFor(0.3);  // Eva is flying out to the right and no longer covers Dinda
  Swipe("Dinda", 400);
  EXPECT_EQ(Card("Dinda").rect().anchoredPosition, Card("Dinda").StartPos.xy());
  RunFor(1);
  EXPECT_EQ(Count("SwipeLiked:Eva"), 1);
  EXPECT_EQ(calls.size(), 1u);
  ExpectDealtOnceTo("Dinda");
}

// A drag that starts on the profile button still swipes the card.
TEST_F(MatchCardDragTest, ASwipeBegunOnTheProfileButtonDecides) {
  Open();
  Drag(Cards + std::string("Eva/ProfileButton"), {400, 0});
  RunFor(1.1);
  EXPECT_EQ(Count("SwipeLiked:Eva"), 1);
  ExpectDealtOnceTo("Dinda");
}

// A decided card leaves once: one deal, one match and one celebration, whatever else arrives
// during its exit.
TEST_F(MatchCardDragTest, ADecidedCardIsDealtAndMatchedOnceUnderDoubleInput) {
  struct Case {
    const char* what;
    std::function<void(MatchCardDragTest&)> input;
    int celebrations;
  };
  const Case cases[] = {
      {"swiped again while leaving",
       [](MatchCardDragTest& t) {
         t.Swipe("Eva", 320);
         t.RunFor(0.1);
         t.Drag(Cards + std::string("Eva"), {-700, 0});
       },
       1},
      {"the like button, then a swipe on the leaving card",
       [](MatchCardDragTest& t) {
         t.Click(LikeButton);
         t.RunFor(0.1);
         t.Drag(Cards + std::string("Eva"), {-700, 0});
       },
       1},
      {"the like button twice",
       [](MatchCardDragTest& t) {
         t.Click(LikeButton);
         t.Click(LikeButton);
       },
       1},
      {"a swipe, then the dislike button",
       [](MatchCardDragTest& t) {
         t.Swipe("Eva", 400);
         t.Click(DislikeButton);
       },
       1},
      {"a hand-over like during a swipe's exit",
       [](MatchCardDragTest& t) {
         t.Swipe("Eva", 400);
         t.RunFor(0.2);
         t.Card("Eva").SwipeLiked();
       },
       1},
      {"a hand-over like during a dislike",
       [](MatchCardDragTest& t) {
         t.Click(DislikeButton);
         t.RunFor(0.2);
         t.Card("Eva").SwipeLiked();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Open();
    c.input(*this);
    RunFor(1.5);
    EXPECT_EQ(Count("SwipeLiked:Eva"), c.celebrations);
    EXPECT_EQ(calls.size(), static_cast<size_t>(c.celebrations));
    EXPECT_EQ(MatchedKey("Eva"), c.celebrations ? std::optional<int>(1) : std::nullopt);
    ExpectDealtOnceTo("Dinda");
  }
}

}  // namespace
