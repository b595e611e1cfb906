// The chat app scene as the game registers it, played on the game's own content: the deck and
// its matches, the hand-overs from other scenes, the time away, the back key and the shops.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/FileText.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"
#include "game/chat/SwoonixChatButton.h"
#include "game/chat/SwoonixChatImage.h"
#include "game/chat/SwoonixChoiceBox.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/EnergyManager.h"
#include "game/shared/Toast.h"
#include "game/shared/DateTimeText.h"
#include "game/infra/UITransition.h"
#include "game/matching/MatchCardDrag.h"
#include "game/shared/DialogType.h"
#include "tests/game/scenes/ChatAppSceneFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr const char* SekarBack = "Aku balik! Tadi ada rombongan yang pesan dua belas kopi sekaligus";

// A copy of the sample content, removed with the test.
struct ScratchContent {
  std::filesystem::path root;
  ScratchContent() {
    root = std::filesystem::temp_directory_path() /
           ("swoonix_content_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::copy(ChatAppSceneFixture::ContentRoot(), root, std::filesystem::copy_options::recursive);
  }
  ~ScratchContent() { std::filesystem::remove_all(root); }
};

class SwoonixMainmenuSceneTest : public ChatAppSceneFixture {
 protected:
  EnergyManager& energy() { return *runtime().FindFirst<EnergyManager>(true); }
  // Sekar left her chat on the cooldown of her first episode (step 16, 20 coins), with `saved`
  // seconds of it left when the player left at t0.
  void SekarAwayAtCooldown(float saved) {
    Visited();
    prefs().SetString("Sekar_Swoonix_Episode_Selected", "Episode 1");
    prefs().SetInt("StepNumber_History_Conversation_Data_Sekar", 19);
    prefs().SetFloat("CharacterChatting_Cooldown_Sekar", saved);
    prefs().SetString("LastOnline_logout", DateTimeText::Format(t0));
    prefs().SetInt("Sekar_Swoonix_Notification_Sended", 0);
    prefs().SetString("Swoonix_Notification_Sentence_Sekar", SekarBack);
    prefs().SetString("Swoonix_Skip_Identity_Sekar", "C");
    prefs().SetInt("Swoonix_Skip_Price_Sekar", 20);
  }
  void RunUntilServerTime() {
    RunUntil([this] { return energy().isSetUp(); }, 10, "the server time");
  }
  int Count(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
  }
};

// A pack whose every card starts matched: the deck is empty on the first visit, and the bars
// (and through them the chats) are there all the same.
TEST_F(SwoonixMainmenuSceneTest, WithEveryCardMatchedTheFirstVisitStillReachesTheChats) {
  ScratchContent copy;
  for (const auto& entry : std::filesystem::directory_iterator(copy.root / "Room/Swoonix")) {
    std::string text = Engine::ReadFileText(entry.path()).value_or("");
    const std::string unmatched = "\"matched\": 0";
    if (size_t at = text.find(unmatched); at != std::string::npos) text.replace(at, unmatched.size(), "\"matched\": 1");
    std::ofstream(entry.path(), std::ios::trunc) << text;
  }
  UseContent(copy.root);
  Open();
  EXPECT_TRUE(deck().CheckAllCharacterMatched());
  EXPECT_TRUE(Shown("Canvas/BottomBar/ChatTab"));
  Click("Canvas/BottomBar/ChatTab");
  EXPECT_TRUE(Shown(ButtonPath("Laras")));
  Click(ButtonPath("Laras"));
  RunFrames(1);
  EXPECT_TRUE(Shown(PanelPath("Laras")));
}

TEST_F(SwoonixMainmenuSceneTest, BuildsOneChatPerProfileInDeckOrderAndListsOnlyTheMatchedOnes) {
  Open();
  std::vector<std::string> names;
  for (const CharacterChatting& record : hub().characterChatData) names.push_back(record.nameID);
  EXPECT_THAT(names, ElementsAre("Sekar", "Kirana", "Putri", "Maya", "Dinda", "Laras"));
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    bool matched = n == "Sekar";
    SCOPED_TRACE(n);
    EXPECT_EQ(Get(ButtonPath(n)).activeSelf(), matched);
    EXPECT_EQ(Get("Canvas/Deck/MatchPanel/Viewport/Content/" + n).activeSelf(), matched);
    EXPECT_FALSE(Get(PanelPath(n)).activeSelf());
    EXPECT_EQ(Panel(n).characterID, n);
    EXPECT_EQ(Panel(n).chattingDataPath, "Room/SwoonixChat/" + n);
    EXPECT_EQ(Panel(n).chattingManager, &hub());
    // The list's order starts as the deck's and is stored.
    EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrder" + n, -1), static_cast<int>(i));
  }
  Engine::Object& list = Get("Canvas/ChatList/Viewport/Content");
  std::vector<std::string> top;
  for (size_t i = 0; i < list.childCount(); ++i) top.push_back(list.child(i)->name());
  EXPECT_THAT(top, ElementsAre("Laras", "Dinda", "Maya", "Putri", "Kirana", "Sekar"));
  EXPECT_EQ(Text("Canvas/Deck/MatchPanel/Viewport/Content/Sekar/Name"), "Sekar, 23");
  EXPECT_EQ(deck().cardSelected->nameID, "Laras");
  EXPECT_EQ(Panel("Laras").imageToSends.size(), 5u);
}

// A card's "see profile" and a matched card's face lead to the room only for its girls.
TEST_F(SwoonixMainmenuSceneTest, OnlyTheRoomsGirlsOfferTheirProfile) {
  prefs().SetInt("Swoonix_Matched_Putri", 1);
  Visited();
  Open();
  RunFrames(2);
  for (const char* girl : {"Laras", "Dinda"})
    EXPECT_TRUE(Get(std::string("Canvas/Deck/CardContainer/") + girl + "/ProfileButton").activeSelf()) << girl;
  for (const char* girl : {"Maya", "Kirana"})
    EXPECT_FALSE(runtime().Find(std::string("Canvas/Deck/CardContainer/") + girl + "/ProfileButton") &&
                 Get(std::string("Canvas/Deck/CardContainer/") + girl + "/ProfileButton").activeSelf())
        << girl;
  const std::string matched = "Canvas/Deck/MatchPanel/Viewport/Content/";
  Click("Canvas/Deck/MatchAndProfile/MatchButton");
  RunFor(0.5);
  ASSERT_TRUE(Get(matched + "Putri").activeInHierarchy());
  EXPECT_TRUE(Get(matched + "Sekar").GetComponent<Engine::Button>()->enabled());
  EXPECT_FALSE(Get(matched + "Putri").GetComponent<Engine::Button>()->enabled());
}

TEST_F(SwoonixMainmenuSceneTest, TheFirstVisitShowsOnlyTheDeckAndLaterVisitsGrowTheBarsInOnce) {
  Open();
  EXPECT_EQ(HeaderAlpha(), 0);
  EXPECT_FALSE(Get("Canvas/Header").GetComponent<Engine::CanvasGroup>()->interactable);
  EXPECT_FALSE(Get("Canvas/BottomBar").activeSelf());
  EXPECT_FALSE(Get("Canvas/Deck/MatchAndProfile").activeSelf());
  EXPECT_FALSE(Get("Canvas/ChatList").activeSelf());
  EXPECT_FALSE(Get("Canvas/Panels").activeSelf());
  EXPECT_TRUE(Get("Canvas/BottomBar/DeckTab/Mark").activeSelf());

  Visited();
  ASSERT_TRUE(runtime().LoadSceneImmediate(Scene));
  RunFrames(2);
  EXPECT_EQ(HeaderAlpha(), 1);
  EXPECT_TRUE(Shown("Canvas/BottomBar"));
  EXPECT_TRUE(Shown("Canvas/Deck/MatchAndProfile"));
  EXPECT_LT(Get("Canvas/BottomBar").rect().localScale.y, 1);
  RunFor(0.6);
  EXPECT_EQ(Get("Canvas/BottomBar").rect().localScale.y, 1);
  // Opening a chat keeps the bars as they are.
  OpenChat("Sekar");
  EXPECT_EQ(Get("Canvas/Header").rect().localScale.y, 1);
  EXPECT_EQ(Get("Canvas/BottomBar").rect().localScale.y, 1);
}

TEST_F(SwoonixMainmenuSceneTest, ALikeCelebratesTheMatchThenOpensHerChatAndStartsIt) {
  Open();
  Click("Canvas/Deck/LikeDislike/LikeButton");
  RunUntil([this] { return Shown("Canvas/MatchedPanel"); }, 2, "the celebration");
  EXPECT_EQ(Text("Canvas/MatchedPanel/LikesYou"), "Laras juga suka kamu!");
  Engine::Image& preview = *Get("Canvas/MatchedPanel/Frame/Preview").GetComponent<Engine::Image>();
  EXPECT_EQ(preview.sprite, Record("Laras").matchSprite);
  EXPECT_TRUE(Record("Laras").matchSprite);
  EXPECT_EQ(prefs().GetInt("Swoonix_Matched_Laras"), 1);
  // Her profile photo goes to the album.
  EXPECT_EQ(prefs().GetInt("Album_200"), 1);

  RunFor(1.4);
  EXPECT_FALSE(Shown("Canvas/ChatList"));
  RunFor(0.2);
  EXPECT_TRUE(Shown("Canvas/ChatList"));
  EXPECT_TRUE(Shown(PanelPath("Laras")));
  EXPECT_FALSE(Get("Canvas/BottomBar/DeckTab/Mark").activeSelf());
  EXPECT_TRUE(Get(ButtonPath("Laras")).activeSelf());
  EXPECT_TRUE(Get("Canvas/Deck/MatchPanel/Viewport/Content/Laras").activeSelf());
  EXPECT_EQ(Panel("Laras").chatState, ChatState::waitchat);
  EXPECT_EQ(HeaderAlpha(), 1);

  RunFor(1.3);
  EXPECT_TRUE(Shown("Canvas/MatchedPanel"));
  RunFor(0.2);
  EXPECT_FALSE(Shown("Canvas/MatchedPanel"));
  // Her first line, a title, is on screen a frame later.
  RunFrames(2);
  EXPECT_EQ(Panel("Laras").conversationStepNum, 1);
  EXPECT_EQ(prefs().GetInt("Swoonix_First_Chatting"), 1);
  EXPECT_EQ(prefs().GetString("Match3_Girls_Selected"), "Laras");
  EXPECT_EQ(prefs().GetString("First_Chat_Character_Language_Laras"), "id");
  EXPECT_EQ(deck().cardSelected->nameID, "Dinda");
}

TEST_F(SwoonixMainmenuSceneTest, HandOversFromOtherScenesOpenTheScreenTheyAskFor) {
  struct Case {
    const char* name;
    const char* sceneBefore;
    const char* plotScene;
    int goTo;
    const char* target;
    int showList;
    // What shows: the open panel ("" for none), the chat list, the celebration.
    const char* panel;
    bool list;
    bool celebration;
    int goToAfter;
    int showListAfter;
  };
  const Case cases[] = {
      {"RoomUnmatched", "RoomScene", "", 1, "Laras", 0, "", false, true, 0, 0},
      {"RoomUnmatchedBelowTheTop", "RoomScene", "", 1, "Dinda", 0, "", false, true, 0, 0},
      {"RoomMatched", "RoomScene", "", 1, "Sekar", 0, "Sekar", true, false, 0, 0},
      {"RoomWithoutRequest", "RoomScene", "", 0, "Sekar", 0, "", false, false, 0, 0},
      {"DateBackToList", "Date_Game", "", 1, "Sekar", 1, "", true, false, 1, 0},
      {"DateToChat", "Date_Game", "", 1, "Sekar", 0, "Sekar", true, false, 0, 0},
      {"StoryScene", "scene_ravo", "scene_ravo", 1, "Sekar", 0, "Sekar", true, false, 0, 0},
      {"OtherStoryScene", "scene_ravo", "scene1", 1, "Sekar", 0, "", false, false, 1, 0},
      {"MainMenu", "mainMenu", "", 1, "Sekar", 0, "", false, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(DefaultConfig());
    UseContent(ContentRoot());
    Visited();
    prefs().SetString("Swoonix_Plot_Scene_Target", c.plotScene);
    prefs().SetInt("GoTo_ChattingSystem", c.goTo);
    prefs().SetString("GoTo_ChattingSystem_Character", c.target);
    prefs().SetInt("ShowListChatting", c.showList);
    Open(c.sceneBefore);
    RunFor(1.2);
    EXPECT_EQ(Shown("Canvas/MatchedPanel"), c.celebration);
    EXPECT_EQ(Shown("Canvas/ChatList"), c.list);
    for (const CharacterChatting& record : hub().characterChatData)
      EXPECT_EQ(Shown(PanelPath(record.nameID)), record.nameID == c.panel) << record.nameID;
    EXPECT_EQ(prefs().GetInt("GoTo_ChattingSystem"), c.goToAfter);
    EXPECT_EQ(prefs().GetInt("ShowListChatting"), c.showListAfter);
    if (c.celebration) {
      EXPECT_EQ(Text("Canvas/MatchedPanel/LikesYou"), std::string(c.target) + " juga suka kamu!");
      // The deck keeps dealing from its own top card.
      EXPECT_EQ(deck().cardSelected->nameID, std::string(c.target) == "Laras" ? "Dinda" : "Laras");
    }
    // An open chat asked for by another scene goes on by itself.
    if (*c.panel) {
      EXPECT_NE(Panel(c.panel).chatState, ChatState::waitchat);
    }
  }
}

TEST_F(SwoonixMainmenuSceneTest, ACooldownThatRanOutWhileAwayIsAnnouncedOnceTheServerTimeIsKnown) {
  SekarAwayAtCooldown(600);
  AnswerAt(t0 + 700);
  Load();
  RunUntilServerTime();
  RunFrames(2);
  EXPECT_THAT(Banners(), ElementsAre("Sekar"));
  EXPECT_EQ(Text("Canvas/Notifications/Sekar/Bubble/Text"), SekarBack);
  EXPECT_EQ(Text("Canvas/Notifications/Sekar/Sender"), "Sekar");
  EXPECT_EQ(prefs().GetInt("Sekar_Swoonix_Notification_Sended"), 1);
  EXPECT_EQ(prefs().GetInt("Sekar_New_Message"), 1);
  EXPECT_EQ(prefs().GetInt("Message_New_Info"), 1);
  EXPECT_EQ(prefs().GetInt("Sekar_Swoonix_AutoStart"), 1);
  EXPECT_EQ(prefs().GetString("Swoonix_Button_LastSentence_Sekar"), SekarBack);
  EXPECT_TRUE(Shown("Canvas/BottomBar/ChatTab/Badge"));
  EXPECT_EQ(Text("Canvas/BottomBar/ChatTab/Badge/Count"), "1");
  EXPECT_TRUE(Get(ButtonPath("Sekar") + "/Badge").activeSelf());
  // The banner stays 2.5 s and fades out in a quarter of a second.
  RunFor(2.4);
  EXPECT_THAT(Banners(), ElementsAre("Sekar"));
  RunFor(0.5);
  EXPECT_THAT(Banners(), IsEmpty());

  // Her chat goes on by itself when opened, and the badges clear.
  OpenChat("Sekar");
  RunUntil([this] { return Count(Bubbles("Sekar"), SekarBack) == 1; }, 5, "her return message");
  EXPECT_EQ(prefs().GetInt("Message_New_Info"), 0);
  EXPECT_EQ(prefs().GetInt("Sekar_New_Message"), 0);
  EXPECT_FALSE(Shown("Canvas/BottomBar/ChatTab/Badge"));
}

TEST_F(SwoonixMainmenuSceneTest, TheTimeAwayIsTakenOffEveryCountdownOnceAndOnlyOnce) {
  struct Case {
    const char* name;
    float saved;
    int away;
    // Frames the time service takes to answer; the countdown counts meanwhile.
    int answerFrames;
    float remaining;
  };
  const Case cases[] = {
      {"RanOut", 600, 700, 0, -0.1f},
      {"StillRunning", 600, 500, 0, 100},
      {"SlowAnswer", 600, 590, 300, 10},
      {"ExactlyOver", 60, 60, 0, -0.1f},
      {"ClockWentBack", 60, -3600, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(DefaultConfig());
    UseContent(ContentRoot());
    SekarAwayAtCooldown(c.saved);
    AnswerAt(t0 + c.away, c.answerFrames);
    Load();
    RunUntilServerTime();
    EXPECT_NEAR(Record("Sekar").cooldownTime, c.remaining, 0.1f);
    bool announced = c.remaining < 0;
    RunFrames(2);
    EXPECT_EQ(Banners().size(), announced ? 1u : 0u);
    EXPECT_EQ(prefs().GetInt("Sekar_New_Message"), announced ? 1 : 0);
  }
}

TEST_F(SwoonixMainmenuSceneTest, ACooldownStillRunningAfterAReloadHoldsTheChatUntilItsEndContinuesItOnce) {
  SekarAwayAtCooldown(60);
  AnswerAt(t0 + 20);
  Open();
  RunUntilServerTime();
  OpenChat("Sekar");
  SwoonixChattingSystem& sekar = Panel("Sekar");
  EXPECT_TRUE(sekar.wait);
  EXPECT_TRUE(Shown(PanelPath("Sekar") + "/CooldownPanel"));
  EXPECT_EQ(sekar.skipPrice, 20);
  RunFrames(1);
  EXPECT_EQ(Text(PanelPath("Sekar") + "/CooldownPanel/Box/Countdown").substr(0, 4), "00:3");

  // Neither the overlay nor the continue panel behind it plays past the cooldown.
  Click(PanelPath("Sekar") + "/CooldownPanel");
  sekar.StartAndContinueChatting();
  RunFor(3);
  EXPECT_EQ(sekar.conversationStepNum, 19);
  EXPECT_THAT(Bubbles("Sekar"), IsEmpty());

  RunUntil([&] { return !sekar.wait; }, 40, "the end of her cooldown");
  EXPECT_GT(runtime().time().time(), 40);
  EXPECT_FALSE(Shown(PanelPath("Sekar") + "/CooldownPanel"));
  EXPECT_THAT(Banners(), ElementsAre("Sekar"));
  // She is open: no badge, the chat goes on by itself, one step at a time.
  EXPECT_EQ(prefs().GetInt("Sekar_New_Message"), 0);
  RunUntil([&] { return sekar.conversationStepNum >= 21; }, 15, "the chat to go on");
  EXPECT_EQ(Count(Bubbles("Sekar"), SekarBack), 1);
  EXPECT_EQ(prefs().GetString("SekarHistory_Conversation_Data_0"),
            std::string("spawnChat(LeftChat;\"Sekar\";\"") + SekarBack + "\")");
  EXPECT_EQ(prefs().GetInt("SekarTemp_Amount_History_Conversation_Data"), 2);
}

TEST_F(SwoonixMainmenuSceneTest, LeavingOrQuittingStoresEveryCountdownAndTheLogoutTime) {
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "leave");
    Reset(DefaultConfig());
    UseContent(ContentRoot());
    Visited();
    Open();
    RunUntilServerTime();
    hub().SetCharacterCooldown(120, "Sekar");
    RunFor(10);
    int64_t leftAt = energy().serverTime / EnergyManager::MicrosPerSecond;
    if (quit) {
      runtime().Quit();
    } else {
      PressBack();
      RunUntil([this] { return runtime().activeSceneName() == "mainMenu"; }, 3, "the main menu");
    }
    EXPECT_NEAR(prefs().GetFloat("CharacterChatting_Cooldown_Sekar"), 110, 0.6f);
    EXPECT_LT(prefs().GetFloat("CharacterChatting_Cooldown_Laras", 1), 0);
    auto logout = DateTimeText::Parse(prefs().GetString("LastOnline_logout"));
    ASSERT_TRUE(logout);
    EXPECT_NEAR(static_cast<double>(*logout), static_cast<double>(leftAt), 1);
    if (!quit) {
      EXPECT_EQ(prefs().GetString("Scene_Before"), Scene);
    }
  }
}

TEST_F(SwoonixMainmenuSceneTest, ACooldownIsStoredAsItStartsSoThatAKilledGameStillWaitsItOut) {
  Visited();
  Open();
  RunUntilServerTime();
  hub().SetCharacterCooldown(300, "Laras");
  RunFor(5);
  hub().SetCharacterCooldown(120, "Sekar");
  int64_t startedAt = energy().serverTime / EnergyManager::MicrosPerSecond;
  // Nothing left or quit: the store holds what a restart needs, all countdowns as of one time.
  EXPECT_FLOAT_EQ(prefs().GetFloat("CharacterChatting_Cooldown_Sekar"), 120);
  EXPECT_NEAR(prefs().GetFloat("CharacterChatting_Cooldown_Laras"), 295, 0.6f);
  auto logout = DateTimeText::Parse(prefs().GetString("LastOnline_logout"));
  ASSERT_TRUE(logout);
  EXPECT_NEAR(static_cast<double>(*logout), static_cast<double>(startedAt), 1);
}

TEST_F(SwoonixMainmenuSceneTest, TheBackKeyStepsBackOneScreenAtATimeToTheMainMenu) {
  Visited();
  Open();
  OpenChat("Sekar");
  Click(PanelPath("Sekar") + "/Header/ResetButton");
  ASSERT_TRUE(Shown(PanelPath("Sekar") + "/ResetChatPanel"));
  PressBack();
  EXPECT_FALSE(Shown(PanelPath("Sekar") + "/ResetChatPanel"));
  EXPECT_TRUE(Shown(PanelPath("Sekar")));
  hub().SetFullScreen(true);
  RunFor(0.3);
  PressBack();
  RunFor(0.3);
  EXPECT_FALSE(Shown("Canvas/Viewer"));
  EXPECT_TRUE(Shown(PanelPath("Sekar")));

  PressBack();
  EXPECT_FALSE(Shown(PanelPath("Sekar")));
  EXPECT_TRUE(Shown("Canvas/ChatList"));
  EXPECT_EQ(prefs().GetInt("ShowListChatting"), 1);
  PressBack();
  EXPECT_FALSE(Shown("Canvas/ChatList"));
  EXPECT_TRUE(Get("Canvas/BottomBar/DeckTab/Mark").activeSelf());

  Click("Canvas/Deck/MatchAndProfile/MatchButton");
  ASSERT_TRUE(Shown("Canvas/Deck/MatchPanel"));
  PressBack();
  EXPECT_FALSE(Shown("Canvas/Deck/MatchPanel"));

  // An open dialog takes the key itself.
  Click("Canvas/Header/CoinButton");
  ASSERT_EQ(ShownDialog(), static_cast<int>(DialogType::Shop));
  PressBack();
  RunFor(0.5);
  EXPECT_EQ(ShownDialog(), -1);
  EXPECT_EQ(runtime().activeSceneName(), Scene);

  PressBack();
  RunUntil([this] { return runtime().activeSceneName() == "mainMenu"; }, 3, "the main menu");
}

// The energy bar's "+" buys a unit for a diamond, once per press and never past the cap; a unit
// comes back every five minutes.
TEST_F(SwoonixMainmenuSceneTest, TheEnergyPlusBuysAUnitAndUnitsComeBackEveryFiveMinutes) {
  Visited();
  prefs().SetInt("Currency_Balance_1", 1);
  prefs().SetInt("currentEnergy", 2);
  prefs().SetString("nextEnergyTime", DateTimeText::Format(t0 + 10));
  prefs().SetString("lastEnergyTime", DateTimeText::Format(t0 - 290));
  Open();
  RunUntilServerTime();
  ASSERT_EQ(energy().CurrentEnergy(), 2);
  Click("Canvas/Header/Energy/EnergyPlus");
  EXPECT_EQ(energy().CurrentEnergy(), 3);
  EXPECT_EQ(CurrencyController::GetBalance(1), 0);
  EXPECT_EQ(prefs().GetInt("currentEnergy"), 3);
  // No diamond left: the shortage says so and the diamond shop opens.
  RunFor(0.5);
  Click("Canvas/Header/Energy/EnergyPlus");
  EXPECT_EQ(energy().CurrentEnergy(), 3);
  EXPECT_EQ(ShownDialog(), static_cast<int>(DialogType::ShopDiamond));
  CloseDialog();

  // The unit due at t0 + 10 s comes; the next one 300 s after it.
  frameMicros = 500'000;
  RunFor(10);
  EXPECT_EQ(energy().CurrentEnergy(), 4);
  RunFor(297);
  EXPECT_EQ(energy().CurrentEnergy(), 4) << "before t0 + 310 s";
  RunFor(3);
  EXPECT_EQ(energy().CurrentEnergy(), 5);
  EXPECT_EQ(Text("Canvas/Header/Energy/Timer"), "penuh");
  frameMicros = Engine::Time::Frame60Micros;
  prefs().SetInt("Currency_Balance_1", 1);
  Click("Canvas/Header/Energy/EnergyPlus");
  EXPECT_EQ(CurrencyController::GetBalance(1), 1) << "nothing bought at the cap";
}

// A picture's preview in the chat list was stored in the language of its day: it reads in today's.
TEST_F(SwoonixMainmenuSceneTest, TheChatListsPicturePreviewFollowsTheLanguage) {
  struct Case {
    const char* language;
    const char* stored;
    const char* shown;
  };
  for (const Case& c : {Case{"id", "Sent a photo", "Mengirim foto"}, Case{"en", "Mengirim foto", "Sent a photo"},
                        Case{"id", "Sent a voice note", "Mengirim pesan suara"}, Case{"en", "Hello", "Hello"}}) {
    SCOPED_TRACE(c.stored);
    UseContent(ContentRoot());
    Visited();
    prefs().SetString("LangPref", c.language);
    prefs().SetString("Swoonix_Button_LastSentence_Sekar", c.stored);
    Open();
    EXPECT_EQ(Get(ButtonPath("Sekar")).GetComponent<SwoonixChatButton>()->sentenceText->text(), c.shown);
  }
}

// The scene's own wiring of the picture viewer: a tap on a picture opens it, its close button
// closes it.
TEST_F(SwoonixMainmenuSceneTest, APictureOpensFullScreenAndTheViewersCloseButtonClosesIt) {
  Visited();
  prefs().SetString("SekarHistory_Conversation_Data_0", "spawnImage(ChatPhotoLeft;\"sekar_latte\";600;800;0C)");
  prefs().SetInt("SekarTemp_Amount_History_Conversation_Data", 1);
  prefs().SetInt("Sekar_Album_sekar_latte", 1);
  Open();
  OpenChat("Sekar");
  RunFrames(2);
  SwoonixChatImage* picture = nullptr;
  for (const auto& item : Panel("Sekar").chattingItemTemp)
    if (auto* image = dynamic_cast<SwoonixChatImage*>(item.Get())) picture = image;
  ASSERT_NE(picture, nullptr);
  runtime().ui().RebuildLayout();
  Tap(Engine::ScreenCenter(*picture->gameObject().Find("Border/Photo")));
  RunFor(0.5);
  ASSERT_TRUE(Shown("Canvas/Viewer"));
  ASSERT_NE(picture->spritesSendingImage, nullptr);
  EXPECT_EQ(Get("Canvas/Viewer/Picture").GetComponent<Engine::Image>()->sprite, picture->spritesSendingImage);
  Click("Canvas/Viewer/CloseButton");
  RunFor(0.5);
  EXPECT_FALSE(Shown("Canvas/Viewer"));
}

// Real shortages, caused by tapping what the sample chats sell: each says so and leads to the
// shop of its currency.
TEST_F(SwoonixMainmenuSceneTest, EveryShortageLeadsToTheShopOfItsCurrency) {
  Visited();
  prefs().SetInt("Currency_Balance_0", 0);
  // Sekar's second episode at its answer options (one costs 10 coins), her locked 2-diamond
  // picture from the third episode on screen above them.
  prefs().SetString("SekarHistory_Conversation_Data_0", "spawnImage(ChatPhotoLeft;\"sekar_selfie_apron\";600;800;2D)");
  prefs().SetInt("SekarTemp_Amount_History_Conversation_Data", 1);
  prefs().SetString("Sekar_Swoonix_Episode_Selected", "Episode 2");
  prefs().SetInt("StepNumber_History_Conversation_Data_Sekar", 10);
  Open();
  OpenChat("Sekar");
  RunFrames(2);
  SwoonixChattingSystem& sekar = Panel("Sekar");
  const std::string box = PanelPath("Sekar") + "/InsufficientPanel/Box/";
  auto tapOption = [&](size_t i) {
    runtime().ui().RebuildLayout();
    Tap(Engine::ScreenCenter(sekar.choice.at(i)->gameObject()));
  };
  ASSERT_EQ(sekar.choice.size(), 3u);
  ASSERT_EQ(sekar.choice[1]->price, 10);

  // Coins: the shortage panel, whose offer opens the coin shop.
  tapOption(1);
  ASSERT_TRUE(Shown(box + "TopUpCoin"));
  EXPECT_FALSE(Shown(box + "TopUpDiamond"));
  // There is no date minigame to earn coins in.
  EXPECT_FALSE(Shown(box + "PlayMatch3"));
  Click(box + "TopUpCoin");
  EXPECT_EQ(ShownDialog(), static_cast<int>(DialogType::Shop));
  CloseDialog();
  Click(box + "CloseButton");
  EXPECT_FALSE(Shown(PanelPath("Sekar") + "/InsufficientPanel"));

  // Diamonds: the picture says so and opens the diamond shop.
  SwoonixChatImage* picture = nullptr;
  for (const auto& item : sekar.chattingItemTemp)
    if (auto* image = dynamic_cast<SwoonixChatImage*>(item.Get())) picture = image;
  ASSERT_NE(picture, nullptr);
  runtime().ui().RebuildLayout();
  Tap(Engine::ScreenCenter(*picture->gameObject().Find("Border/Photo/Locked/BuyButton")));
  EXPECT_EQ(ShownDialog(), static_cast<int>(DialogType::ShopDiamond));
  ASSERT_NE(Toast::instance, nullptr);
  EXPECT_EQ(Toast::instance->toastText->text(), "Berlian tidak cukup");
  CloseDialog();

  // With the date minigame there, the coin shortage offers it.
  runtime().scenes().Register("Date_Game", [this](Engine::Scene&) { runtime().CreateObject("Date"); });
  tapOption(1);
  ASSERT_TRUE(Shown(box + "PlayMatch3"));
  Click(box + "PlayMatch3");
  RunUntil([this] { return runtime().activeSceneName() == "Date_Game"; }, 3, "the date");
  EXPECT_EQ(prefs().GetString("Match3_Girls_Selected"), "Sekar");
  EXPECT_EQ(CurrencyController::GetBalance(0), 0);
}

}  // namespace
