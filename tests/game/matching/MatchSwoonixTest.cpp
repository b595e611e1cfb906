/*
 * Plays the swipe deck as a user would and checks which card is on top, what is stored in the
 * preferences and which panels show. A test first prepares preferences and profiles, then calls
 * Open, which writes the records and deals the deck; changes to the cast after that come too late.
 * Like and Dislike press a button and wait out the card's exit, so the next card can be checked at
 * once. Calls to the hub collect in the fixture's log, and table tests call Restart so that no
 * case inherits preferences, files or calls from the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiQuery.h"
#include "tests/game/matching/MatchingFixture.h"

namespace {

class MatchSwoonixTest : public MatchingFixture {
 public:
  std::string Title() { return deck().profilesOutTittle->text(); }
  std::string Offers() { return deck().profilesOutOffers->text(); }
  bool Shown(const std::string& part) { return Get(std::string(Deck) + "/" + part).activeSelf(); }
  // Stores the same key that a like leaves behind. It belongs after Restart, which empties the
  // preferences, and before Open, which deals the deck.
  void Match(const std::string& name) { prefs().SetInt("Swoonix_Matched_" + name, 1); }
  // Every card has its own reminder animator, so the caller names the card whose hint it wants.
  std::string HintState(const std::string& card) {
    return Get(Cards + card + "/ClickReminder").GetComponent<Engine::Animator>()->currentState();
  }
};

TEST_F(MatchSwoonixTest, DealsFromTheHighestOrderDownAndOffersTheResetWhenUsedUp) {
  Open();
  EXPECT_EQ(Top(), "Eva");
  EXPECT_EQ(ShownCards(), "Aira Bella Citra Dinda Eva");
  EXPECT_TRUE(Card("Eva").canSwipe);
  EXPECT_FALSE(Card("Dinda").canSwipe);
  EXPECT_FALSE(Shown("ProfilesOut"));
  EXPECT_FALSE(Shown("ResetButton"));

  // The deck index falls from 4 to 3 here. Both name preferences follow the new top card, so
  // leaving the scene now would resume at Dinda.
  Dislike();
  EXPECT_EQ(Top(), "Dinda");
  EXPECT_TRUE(Card("Dinda").canSwipe);
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected"), "Dinda");
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected_Temp"), "Dinda");
  EXPECT_EQ(ShownCards(), "Aira Bella Citra Dinda");

  // Dinda, Citra, Bella and Aira are turned down in turn, taking the index from 3 to -1, the value
  // for a used-up deck.
  for (int i = 0; i < 4; ++i) Dislike();
  EXPECT_EQ(deck().selectedCardNum, -1);
  EXPECT_EQ(Title(), "Those were all the profiles!");
  EXPECT_EQ(Offers(), "Sure there's no one you like? \n\n\nHave another look!");
  EXPECT_TRUE(Shown("ProfilesOut"));
  EXPECT_TRUE(Shown("ResetButton"));
  // The next visit deals from the top again.
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected"), "Eva");
  // Only the first name is rewound to the top; this one still holds the last card dealt.
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected_Temp"), "Aira");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(prefs().HasKey("Swoonix_Matched_Aira"));

  // The texts and active flags are already right before this wait. Full opacity, a usable reset
  // button and the hidden card container are checked only after it.
  RunFor(1.1);
  EXPECT_FLOAT_EQ(deck().resetCardButton->alpha, 1);
  EXPECT_TRUE(deck().resetCardButton->interactable);
  EXPECT_FLOAT_EQ(deck().profilesOutStockImages->alpha, 1);
  EXPECT_FALSE(Shown("CardContainer"));
  EXPECT_FALSE(Shown("LikeDislike"));
}

// A character who starts matched by her record counts as matched, like one matched by a like.
TEST_F(MatchSwoonixTest, UsingUpTheDeckShowsNoMoreProfilesOnlyWhenEveryoneIsMatched) {
  struct Case {
    const char* what;
    // The third value of a profile is its matched flag: {"Bella", 2, 1} has order 2 and starts
    // matched, while {"Eva", 3} starts unmatched and available.
    std::vector<Profile> cast;
    std::vector<std::string> matchedBefore;
    const char* title;
    bool reset;
  };
  const Case cases[] = {
      {"the others matched by likes", {{"Aira", 1}, {"Bella", 2}, {"Eva", 3}}, {"Aira", "Bella"},
       "No more profiles!", false},
      {"the others start matched", {{"Aira", 1, 1}, {"Bella", 2, 1}, {"Eva", 3}}, {}, "No more profiles!", false},
      {"one left unmatched", {{"Aira", 1}, {"Bella", 2, 1}, {"Eva", 3}}, {}, "Those were all the profiles!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // The cast has to be replaced before Open writes it to files, and the stored matches have to
    // follow Restart, which would erase them.
    profiles = c.cast;
    for (const std::string& name : c.matchedBefore) Match(name);
    Open();
    ASSERT_EQ(Top(), "Eva");
    // In the first two cases Eva is the only card in the deck, so her like empties it and the loop
    // below does nothing. In the third, Aira is still there and is disliked once, which leaves her
    // unmatched and brings up the reset.
    Like();
    EXPECT_EQ(Count("SwipeLiked:Eva"), 1);
    while (!Top().empty()) Dislike();
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(Shown("ResetButton"), c.reset);
    if (!c.reset) {
      EXPECT_EQ(Offers(), "Keep checking to find new profiles");
    }
  }
}

TEST_F(MatchSwoonixTest, ResetDealsTheUnmatchedCardsAgainFromTheHighestOrder) {
  Open();
  Like();     // Eva
  Like();     // Dinda
  Dislike();  // Citra
  // A drag of -400 passes the left marker at -320, so this counts as a dislike just like the
  // button, and Bella has to come back after the reset.
  Swipe("Bella", -400);
  RunFor(1.1);
  Dislike();  // Aira
  ASSERT_EQ(Title(), "Those were all the profiles!");
  // The reset button becomes usable only once it has faded in, so the click has to wait.
  RunFor(1.1);

  Click(ResetButton);
  EXPECT_EQ(Top(), "Citra");
  EXPECT_EQ(ShownCards(), "Aira Bella Citra");
  // Eva and Dinda were liked and drop out. The other three fill indexes 0 to 2, so Citra, with the
  // highest remaining order, is at index 2.
  ASSERT_EQ(deck().girlCards.size(), 3u);
  EXPECT_EQ(deck().selectedCardNum, 2);
  EXPECT_TRUE(Card("Citra").canSwipe);
  EXPECT_FALSE(Card("Bella").canSwipe);
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected"), "Citra");
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected_Temp"), "Citra");
  // Time for the returning cards to settle: each has to be back at its start position and fully
  // opaque, including Bella, who left by a swipe.
  RunFor(1.1);
  for (const char* name : {"Aira", "Bella", "Citra"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Card(name).rect().anchoredPosition, Card(name).StartPos.xy());
    EXPECT_FLOAT_EQ(Card(name).canvasGroup->alpha, 1);
  }
  EXPECT_FALSE(Shown("ResetButton"));
  EXPECT_FALSE(Shown("ProfilesOut"));
  EXPECT_TRUE(Shown("LikeDislike"));
  EXPECT_FLOAT_EQ(deck().likeDislikeCanvasGroup->alpha, 1);
  EXPECT_FLOAT_EQ(deck().cardsContainerImages->GetAlpha(), 1);

  // The dealt-again deck plays as before.
  Like();
  EXPECT_EQ(Count("SwipeLiked:Citra"), 1);
  EXPECT_EQ(Top(), "Bella");
}

// The deck's place comes back from "GirlsCharacter_Selected"; from a matched character (chat or
// matched card) the deck's own place is the _Temp name. A name the deck does not hold keeps every card.
TEST_F(MatchSwoonixTest, ResumesTheDeckAtTheRememberedCard) {
  struct Case {
    const char* selected;
    const char* temp;
    int fromMatched;
    const char* top;
    const char* shown;
  };
  // Resuming at a card hides those above it: with Citra remembered, Dinda and Eva are out and
  // three cards show. In the Bella and Dinda row the matched flag is 1, so Dinda decides and Bella
  // is ignored.
  const Case cases[] = {
      {"", "", 0, "Eva", "Aira Bella Citra Dinda Eva"},
      {"Citra", "Citra", 0, "Citra", "Aira Bella Citra"},
      {"Bella", "Dinda", 1, "Dinda", "Aira Bella Citra Dinda"},
      {"Zara", "", 0, "Eva", "Aira Bella Citra Dinda Eva"},
      {"Bella", "", 1, "Eva", "Aira Bella Citra Dinda Eva"},
      {"Eva", "Eva", 0, "Dinda", "Aira Bella Citra Dinda"},  // Eva is matched: not in the deck
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selected) + "/" + c.temp);
    Restart();
    prefs().SetString("GirlsCharacter_Selected", c.selected);
    prefs().SetString("GirlsCharacter_Selected_Temp", c.temp);
    prefs().SetInt("GirlsCharacter_Selected_Matched", c.fromMatched);
    if (std::string(c.selected) == "Eva") Match("Eva");
    Open();
    EXPECT_EQ(Top(), c.top);
    EXPECT_EQ(ShownCards(), c.shown);
    EXPECT_TRUE(Card(c.top).canSwipe);
    // The resumed card has to be playable too, so one dislike must move the deck on.
    Dislike();
    EXPECT_NE(Top(), c.top);
  }
}

TEST_F(MatchSwoonixTest, AnEmptyDeckShowsNoMoreProfilesAndIgnoresEveryInput) {
  for (const char* name : {"Aira", "Bella", "Citra", "Dinda", "Eva"}) Match(name);
  Open();
  EXPECT_EQ(deck().selectedCardNum, -1);
  EXPECT_EQ(deck().cardSelected, nullptr);
  EXPECT_EQ(ShownCards(), "");
  EXPECT_EQ(Title(), "No more profiles!");
  EXPECT_FALSE(Shown("ResetButton"));

  Click(LikeButton);
  Click(DislikeButton);
  Drag(Engine::Vec2{540, 900}, {400, 0});
  // Called directly, because the hidden reset button cannot be clicked. With no card to deal, both
  // calls have to leave the index at -1 and the reset hidden.
  deck().SetNextCard();
  deck().ResetCardList();
  RunFor(4.5);  // the idle hint ticks with no card
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(deck().selectedCardNum, -1);
  EXPECT_FALSE(Shown("ResetButton"));
}

// Another scene's hand-over likes the named card wherever it lies in the deck (the hub plays the
// card's like); the top card stays on top and dealing goes on without the liked one.
TEST_F(MatchSwoonixTest, AHandOverLikeOnACardOffTheTopKeepsTheTopCard) {
  struct Case {
    const char* selected;  // the remembered top card
    const char* liked;
    const char* top;
    const char* dealOrder;  // the tops after each dislike
  };
  const Case cases[] = {
      {"", "Bella", "Eva", "Dinda Citra Aira"},
      {"", "Aira", "Eva", "Dinda Citra Bella"},
      {"Citra", "Eva", "Citra", "Bella Aira"},  // a card already dealt past
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.liked);
    Restart();
    prefs().SetString("GirlsCharacter_Selected", c.selected);
    Open();
    // Called on the card itself, as a hand-over does, so neither the top position nor the buttons
    // are involved. In the last case Eva lies above the resumed Citra and is already hidden, yet
    // her like still counts.
    Card(c.liked).SwipeLiked();
    RunFor(1.1);
    EXPECT_EQ(Count(std::string("SwipeLiked:") + c.liked), 1);
    EXPECT_EQ(prefs().GetInt(std::string("Swoonix_Matched_") + c.liked), 1);
    EXPECT_FALSE(Get(Cards + std::string(c.liked)).activeSelf());
    EXPECT_EQ(Top(), c.top);
    std::string dealt;
    // Four dislikes are the most a case needs: with Bella liked, Eva, Dinda, Citra and Aira go in
    // turn. The limit also ends the loop if the deck never empties.
    for (int i = 0; i < 4 && !Top().empty(); ++i) {
      Dislike();
      // The empty name after the last card is skipped, so the joined list has no trailing space.
      if (!Top().empty()) dealt += (dealt.empty() ? "" : " ") + Top();
    }
    EXPECT_EQ(dealt, c.dealOrder);
    EXPECT_EQ(Title(), "Those were all the profiles!");
  }
}

TEST_F(MatchSwoonixTest, TheTabsSwitchBetweenTheDeckAndTheMatchedProfiles) {
  Open();
  // The button of the tab being shown is disabled, and the two swap on each switch.
  EXPECT_FALSE(deck().girlsButton->interactable);
  EXPECT_TRUE(deck().matchButton->interactable);
  EXPECT_FALSE(Shown("MatchPanel"));

  Click("Canvas/SwipeDeck/MatchButton");
  EXPECT_TRUE(Shown("MatchPanel"));
  EXPECT_FALSE(Shown("LikeDislike"));
  EXPECT_TRUE(deck().girlsButton->interactable);
  EXPECT_FALSE(deck().matchButton->interactable);

  Click("Canvas/SwipeDeck/GirlsButton");
  EXPECT_FALSE(Shown("MatchPanel"));
  EXPECT_TRUE(Shown("LikeDislike"));
  EXPECT_FALSE(Shown("ResetButton"));  // the deck is not used up
}

TEST_F(MatchSwoonixTest, TheIdleHintRemindsAfterThreeSecondsWithoutTouching) {
  Open();
  // 2.5 seconds is short of the three-second wait, and one more second passes it.
  RunFor(2.5);
  EXPECT_EQ(HintState("Eva"), "Idle");
  RunFor(1);
  EXPECT_EQ(HintState("Eva"), "Reminder");

  // Dragging the card leans the hint the way the finger goes; letting go rests it and restarts the wait.
  Engine::Vec2 centre = Engine::ScreenCenter(Get(Cards + std::string("Eva")));
  Press(centre);
  // 60 to either side stays well inside the markers at 320, so letting go returns Eva to the top
  // instead of deciding her, and her hint can still be read.
  MoveTo(centre + Engine::Vec2{60, 0});
  EXPECT_EQ(HintState("Eva"), "SwipeRight");
  EXPECT_TRUE(deck().right);
  MoveTo(centre + Engine::Vec2{-60, 0});
  EXPECT_EQ(HintState("Eva"), "SwipeLeft");
  EXPECT_TRUE(deck().left);
  Lift(centre + Engine::Vec2{-60, 0});
  EXPECT_EQ(HintState("Eva"), "Idle");
  EXPECT_FALSE(deck().isTouch);
  RunFor(2);
  EXPECT_EQ(HintState("Eva"), "Idle");
  // The count starts at the release: 2 seconds are too few, 4 are enough.
  RunFor(2);
  EXPECT_EQ(HintState("Eva"), "Reminder");
}

}  // namespace
