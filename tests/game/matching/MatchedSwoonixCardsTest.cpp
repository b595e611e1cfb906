/*
 * Checks how a card hands its character to the room scene through preferences, once from the swipe
 * deck and once from a single matched card. Build() reads withDeck while Open() loads the scene,
 * so the flag and the starting preferences have to be set before OpenAndSettle(). Clicks then go
 * through the UI, and the outcome is read from the preferences, the calls logged by HubProbe and
 * the active scene name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "game/scenes/InfraPrefabs.h"
#include "game/matching/MatchedSwoonixCards.h"
#include "tests/game/matching/MatchingFixture.h"

namespace {

// The deck scene with the scene fader, and a room to go to.
class RoomHandOverTest : public MatchingFixture {
 public:
  bool withDeck = true;

  RoomHandOverTest() { Register(); }
  void Register() {
    runtime().scenes().Register("RoomScene", [](Engine::Scene&) {});
  }
  void Build() override {
    if (withDeck) {
      MatchingFixture::Build();
    } else {
      Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas");
      Engine::Object& card = runtime().Instantiate(MakeMatchedCard(), &canvas.gameObject(), "MatchedCard");
      MatchedSwoonixCards& matched = *card.GetComponent<MatchedSwoonixCards>();
      matched.nameID = "Aira";
      matched.age = 21;
      matched.description = "Loves coffee and sunsets.";
      // The fields are filled in before Setup(), since the labels are expected to read "Aira, 21"
      // and the description once the scene is open.
      matched.Setup();
      canvas.gameObject().CreateChild("Hub").AddComponent<HubProbe>(calls);
    }
    Engine::Canvas& top = Engine::Canvas::Create(runtime(), "Fader", TransitionSortOrder);
    runtime().Instantiate(MakeUITransition(), &top.gameObject(), "UITransition");
  }
  void OpenAndSettle() {
    Open();
    RunFor(1);  // the fader uncovers the scene
  }
  bool ReachesTheRoom() {
    return RunUntil([this] { return runtime().activeSceneName() == "RoomScene"; }, 5, "the room");
  }
};

TEST_F(RoomHandOverTest, TheProfileButtonShowsTheCardsCharacterInTheRoom) {
  // Starts at 1 so that the 0 read after the click must have been written by it; the default of -1
  // there would show a deleted key.
  prefs().SetInt("GirlsCharacter_Selected_Matched", 1);
  OpenAndSettle();
  Click(Cards + std::string("Eva/ProfileButton"));
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected"), "Eva");
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected_Temp"), "Eva");
  EXPECT_EQ(prefs().GetInt("GirlsCharacter_Selected_Matched", -1), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(ReachesTheRoom());
}

TEST_F(RoomHandOverTest, AMatchedCardShowsTheProfileAndOpensHerChatOrTheRoom) {
  withDeck = false;
  // Differs from the card's own name, so the last check can tell that opening the room from a
  // matched card left this key alone.
  prefs().SetString("GirlsCharacter_Selected_Temp", "Dinda");
  OpenAndSettle();
  MatchedSwoonixCards& card = *Get("Canvas/MatchedCard").GetComponent<MatchedSwoonixCards>();
  EXPECT_EQ(card.nameText->text(), "Aira, 21");
  EXPECT_EQ(card.descriptionText->text(), "Loves coffee and sunsets.");

  Click("Canvas/MatchedCard/ChatButton");
  EXPECT_EQ(CallsJoined(), "SelectCharacterToChat:Aira:true");
  EXPECT_EQ(runtime().activeSceneName(), "SwoonixMainmenu");

  Click("Canvas/MatchedCard");
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected"), "Aira");
  EXPECT_EQ(prefs().GetInt("GirlsCharacter_Selected_Matched"), 1);
  EXPECT_EQ(prefs().GetString("GirlsCharacter_Selected_Temp"), "Dinda");  // the deck's place is kept
  EXPECT_TRUE(ReachesTheRoom());
}

}  // namespace
