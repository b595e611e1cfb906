/*
 * Checks what surrounds a conversation: cooldowns, the text of their notifications, badges, the
 * order of the chat list, the language notice and voice playback. Tests put scripts and
 * preferences in place, load the chat scene and usually tap the first step into play. They then
 * advance simulated time and read the panel, the chat button and the stored preferences.
 */
#include <gmock/gmock.h>

#include <string>

#include "game/shared/DialogType.h"
#include "tests/game/chat/ChatPanelFixture.h"

using ::testing::ElementsAre;

namespace {

class PlayerHubTest : public ChatPanelFixture {
 protected:
  void Begin(std::vector<std::string> others = {}) {
    LoadChatScene({}, {}, std::move(others));
    OpenChat();
    TapToContinue();
  }
  std::string Countdown() { return panel().cooldownText->text(); }
};

TEST_F(PlayerHubTest, ALiveStepPutsTheCharacterOnTopAndKeepsTheOthersInOrder) {
  Script("Episode 1", "spawnChat(RightChat;\"Hi\")\n");
  prefs().SetInt("Swoonix_Button_SortingOrderAira", 0);
  prefs().SetInt("Swoonix_Button_SortingOrderBella", 2);
  prefs().SetInt("Swoonix_Button_SortingOrderCinta", 1);
  LoadChatScene({}, {}, {"Bella", "Cinta"});
  // A higher stored number stands higher in the list: Bella 2, Cinta 1, Aira 0.
  EXPECT_THAT(ChatList(), ElementsAre("Bella", "Cinta", "Aira"));
  OpenChat();
  TapToContinue();
  EXPECT_THAT(ChatList(), ElementsAre("Aira", "Bella", "Cinta"));
  // Aira takes the highest of the three numbers and the others close up below without changing
  // places, so Bella goes from 2 to 1 and Cinta from 1 to 0.
  EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrderAira"), 2);
  EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrderBella"), 1);
  EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrderCinta"), 0);
}

TEST_F(PlayerHubTest, ACooldownHoldsTheChatCountsDownAndContinuesWhenItEnds) {
  Script("Episode 1", "setCooldown(90;20C)\nspawnChat(RightChat;\"Aira\";\"I'm back!\")\n");
  Begin();
  EXPECT_TRUE(panel().wait);
  EXPECT_TRUE(Waiting());
  EXPECT_TRUE(Shown("CooldownPanel"));
  EXPECT_EQ(panel().cooldownTittleText->text(), "Aira will be back later");
  EXPECT_EQ(panel().cooldownPriceText->text(), "20");
  EXPECT_EQ(prefs().GetString("Swoonix_Notification_Sentence_Aira"), "I'm back!");
  // The default of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(prefs().GetInt("Aira_Swoonix_Notification_Sended", -1), 0);
  RunFrames(1);
  // One frame into the 90 seconds the display still reads 90, so a second that has just begun
  // counts in full; 31 seconds later 59 remain.
  EXPECT_EQ(Countdown(), "01:30");
  RunFor(31);
  EXPECT_EQ(Countdown(), "00:59");
  // A tap while away plays nothing.
  TapToContinue();
  RunFor(1);
  EXPECT_EQ(panel().conversationStepNum, 1);
  // With the 31 and 1 already run this makes 91 seconds, just past the 90 of the cooldown.
  RunFor(59);
  EXPECT_FALSE(Shown("CooldownPanel"));
  EXPECT_FALSE(panel().wait);
  RunFor(1.5);
  EXPECT_THAT(Screen(), ElementsAre("R:I'm back!"));
  EXPECT_EQ(prefs().GetInt("Aira_Swoonix_Notification_Sended"), 1);
}

// 3700 seconds are 1 hour, 1 minute and 40 seconds. The D after the price marks it as diamonds.
TEST_F(PlayerHubTest, ALongCooldownShowsHoursMinutesAndSeconds) {
  Script("Episode 1", "setCooldown(3700;2D)\n");
  Begin();
  RunFrames(1);
  EXPECT_EQ(Countdown(), "01:01:40");
  EXPECT_TRUE(panel().skipPricedDiamond);
}

struct NotificationCase {
  const char* name;
  const char* next;
  const char* sentence;
};

class NotificationTextTest : public PlayerHubTest, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(NotificationTextTest, TheStepAfterACooldownNamesTheReturn) {
  // A value stored beforehand shows whether the cooldown writes the key at all: before a goto it
  // stays as it was.
  prefs().SetString("Swoonix_Notification_Sentence_Aira", "earlier");
  Photo(1, "beach");
  Script("Episode 1", std::string("setCooldown(60;20C)\n") + GetParam().next + "\n");
  Begin();
  EXPECT_EQ(prefs().GetString("Swoonix_Notification_Sentence_Aira"), GetParam().sentence);
}

// A spawnChat line gives its last field as the sentence, in the two-field and the three-field
// form. The word must match in case here, and a blank next line falls back to the ready text.
INSTANTIATE_TEST_SUITE_P(
    NextSteps, NotificationTextTest,
    ::testing::Values(NotificationCase{"Message", "spawnChat(LeftChat;\"x\";\"I'm back!\")", "I'm back!"},
                      NotificationCase{"ShortMessage", "spawnChat(LeftChat;\"Hey\")", "Hey"},
                      NotificationCase{"Picture", "spawnImage(ChatPhotoLeft;\"beach\";600;800;0C)",
                                       "Aira send an image"},
                      NotificationCase{"Jump", "goto(x)", "earlier"},
                      NotificationCase{"Other", "waitForClick()", "Aira ready to chat"},
                      NotificationCase{"CaseMatters", "SPAWNCHAT(LeftChat;\"x\";\"y\")", "Aira ready to chat"},
                      NotificationCase{"Missing", "", "Aira ready to chat"}),
    [](const ::testing::TestParamInfo<NotificationCase>& row) { return std::string(row.param.name); });

TEST_F(PlayerHubTest, ACooldownEndingWhileThePlayerIsElsewhereRaisesTheBadges) {
  Script("Episode 1", "setCooldown(5;20C)\nspawnChat(RightChat;\"Aira\";\"Miss me?\")\n");
  Begin();
  CloseChat();
  // Six seconds outlast the cooldown of 5 while the chat is closed, so its end shows in flags and
  // on the button.
  RunFor(6);
  SwoonixChatButton& button = *Get(ButtonPath()).GetComponent<SwoonixChatButton>();
  EXPECT_EQ(prefs().GetInt("Aira_New_Message"), 1);
  EXPECT_EQ(prefs().GetInt("Message_New_Info"), 1);
  EXPECT_EQ(prefs().GetInt("Aira_Swoonix_AutoStart"), 1);
  EXPECT_TRUE(button.newMassage->gameObject().activeSelf());
  EXPECT_EQ(button.sentenceText->text(), "Miss me?");
  // Opening the chat continues it by itself.
  OpenChat();
  RunFor(1.5);
  EXPECT_THAT(Screen(), ElementsAre("R:Miss me?"));
  EXPECT_EQ(prefs().GetInt("Message_New_Info"), 0);
}

TEST_F(PlayerHubTest, AChatStartedInAnotherLanguageShowsTheNotice) {
  Script("Episode 1", "waitForClick()\n");
  Script("Episode 1", "waitForClick()\n", "en");
  // The chat was begun in id and the game is now set to en; this mismatch brings up the notice.
  prefs().SetString("First_Chat_Character_Language_Aira", "id");
  prefs().SetString("LangPref", "en");
  LoadChatScene();
  OpenChat();
  EXPECT_TRUE(Shown("ChangeLanguagePanel"));
  EXPECT_EQ(panel().multiLangSelected, "en");
  Click(Panel("ChangeLanguagePanel/Box/OkButton"));
  EXPECT_FALSE(Shown("ChangeLanguagePanel"));
  // Confirming closes the notice but keeps the language the chat began in.
  EXPECT_EQ(prefs().GetString("First_Chat_Character_Language_Aira"), "id");
}

TEST_F(PlayerHubTest, TheVoicePlayerSwitchesToANewClipByName) {
  VoiceClip("a", 2.0);
  VoiceClip("b", 2.0);
  Script("Episode 1", "waitForClick()\n");
  Begin();
  Engine::AudioSource& player = *hub().voiceChatPlayer;
  panel().PlayVoiceChat("a");
  ASSERT_TRUE(player.clip);
  EXPECT_EQ(player.clip->name, "a");
  EXPECT_TRUE(player.isPlaying());
  panel().PlayVoiceChat("b");
  EXPECT_EQ(player.clip->name, "b");
  panel().PauseVoiceChat();
  EXPECT_TRUE(player.isPaused());
}

}  // namespace
