/*
 * Plays small episode scripts in the chat panel and checks what it stores in the prefs and how it
 * rebuilds the chat from them. The stored state is a numbered list of script lines with its count,
 * the index where the current episode begins, and the number of the step reached. Tests either
 * play a script to produce this state or seed it directly, then load the scene again and compare
 * the screen with the prefs. The later suites press reset or restart in the middle of a step and
 * expect the same chat as from an undisturbed play. Seeds and scripts have to be set before the
 * scene is loaded, since opening the chat reads them.
 */
#include <gmock/gmock.h>

#include <string>

#include "tests/game/chat/ChatPanelFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Adds to the panel fixture ways to seed a history, to start an episode and to come back to it.
class HistoryTest : public ChatPanelFixture {
 protected:
  // Entries are stored as script commands, so entry 3 is spawnChat(LeftChat;"m3") and appears on
  // screen as "L:m3".
  static std::string Line(int i) { return "spawnChat(LeftChat;\"m" + std::to_string(i) + "\")"; }
  // `count` stored entries "m0", "m1", ... with the episode beginning at `beginning`.
  void SeedHistory(int count, int beginning) {
    for (int i = 0; i < count; ++i) prefs().SetString("AiraHistory_Conversation_Data_" + std::to_string(i), Line(i));
    prefs().SetInt("AiraTemp_Amount_History_Conversation_Data", count);
    prefs().SetInt("EpisodeBeginningConversationStepNum_Aira", beginning);
  }
  // Leaving and entering the chat scene again, as after closing the game.
  void ReloadScene(ChatPoolAmounts amounts = {}) {
    // There is no tap here, unlike in Play, so whatever shows up afterwards comes from the restore
    // itself.
    LoadChatScene(amounts);
    OpenChat();
  }
  // The tap sets off the first step of an episode that has not been played yet.
  void Play() {
    LoadChatScene();
    OpenChat();
    TapToContinue();
  }
};

TEST_F(HistoryTest, StoresEveryBubbleUnderItsKeysAndReplaysThemAtOnceWhenReopened) {
  Script("Episode 1", "spawnChat(LeftChat;\"One\")\nspawnDialog(\"Two\")\nspawnChat(RightChat;\"Three\")\n");
  Play();
  RunUntilWaiting();
  EXPECT_EQ(prefs().GetString("AiraHistory_Conversation_Data_0"), "spawnChat(LeftChat;\"One\")");
  EXPECT_EQ(prefs().GetString("AiraHistory_Conversation_Data_1"), "spawnDialog(\"Two\")");
  EXPECT_EQ(prefs().GetString("AiraHistory_Conversation_Data_2"), "spawnChat(RightChat;\"Three\")");
  EXPECT_EQ(prefs().GetInt("AiraTemp_Amount_History_Conversation_Data"), 3);
  EXPECT_EQ(prefs().GetInt("StepNumber_History_Conversation_Data_Aira"), 3);
  // The default of -1 tells a stored 0 from a missing key; other tests here use it the same way.
  EXPECT_EQ(prefs().GetInt("lastCommandNextEpisode_Aira", -1), 0);

  ReloadScene();
  // The frame the panel started in shows everything: no typing, no delays.
  EXPECT_THAT(Screen(), ElementsAre("L:One", "T:Two", "R:Three"));
  // The last step was a message: it is not sent again, playback just goes on (to the file's end).
  RunFor(3);
  EXPECT_THAT(Screen(), ElementsAre("L:One", "T:Two", "R:Three"));
  EXPECT_TRUE(Waiting());
}

struct WindowCase {
  int beginning;
  const char* first;
  // Bubbles on screen, which is the 45 seeded entries less those left out at the front.
  size_t shown;
  int deductStored;  // -1: not written
};

class HistoryWindowTest : public HistoryTest, public ::testing::WithParamInterface<WindowCase> {};

// The bubbles of the current episode are all shown, however many there are; the limit of 25
// applies to those before its beginning. The number left out at the front is stored as the
// deduction.
TEST_P(HistoryWindowTest, ShowsTheCurrentEpisodeAndAtMost25EarlierBubbles) {
  const WindowCase& c = GetParam();
  Script("Episode 1", "waitForClick()\n");
  SeedHistory(45, c.beginning);
  // Far fewer bubbles in the pool than on screen: the replay grows it as live play does.
  ChatPoolAmounts amounts;
  amounts.chatLeft = 5;
  ReloadScene(amounts);
  std::vector<std::string> screen = Screen();
  // The size is asserted first because front and back must not be called on an empty vector.
  ASSERT_EQ(screen.size(), c.shown);
  EXPECT_EQ(screen.front(), c.first);
  EXPECT_EQ(screen.back(), "L:m44");
  if (c.deductStored < 0) {
    EXPECT_FALSE(prefs().HasKey("LimitDeductEpisodeBeginningConversationStepNum_Aira"));
  } else {
    EXPECT_EQ(prefs().GetInt("LimitDeductEpisodeBeginningConversationStepNum_Aira"), c.deductStored);
  }
}

// The deduction is the beginning less 25, if that is above 0. A beginning of 40 leaves out 15, so
// m15 to m44 make 30 bubbles; 26 leaves out one and shows 44. At 20 and at exactly 25 nothing is
// left out, and the key is not written at all.
INSTANTIATE_TEST_SUITE_P(Beginnings, HistoryWindowTest,
                         ::testing::Values(WindowCase{40, "L:m15", 30, 15}, WindowCase{20, "L:m0", 45, -1},
                                           WindowCase{25, "L:m0", 45, -1}, WindowCase{26, "L:m1", 44, 1}));

TEST_F(HistoryTest, ResetDropsTheCurrentEpisodeAndPlaysItsFileAgain) {
  Script("Episode 1", "waitForClick()\nspawnChat(RightChat;\"Again from the top\")\n");
  SeedHistory(52, 40);
  prefs().SetInt("LimitDeductEpisodeBeginningConversationStepNum_Aira", 15);
  prefs().SetInt("StepNumber_History_Conversation_Data_Aira", 1);
  ReloadScene();
  // Of 52 entries the first 15 are left out, which leaves 37 on screen.
  ASSERT_EQ(Screen().size(), 37u);
  Click(Panel("Header/ResetButton"));
  Click(Panel("ResetChatPanel/Box/ResetButton"));
  EXPECT_EQ(prefs().GetInt("AiraTemp_Amount_History_Conversation_Data"), 40);
  // Entries 40 to 51 belong to the episode being reset. Their keys have to go, not just the count,
  // while entry 39, the last of the earlier ones, stays.
  for (int i = 40; i < 52; ++i) EXPECT_FALSE(prefs().HasKey("AiraHistory_Conversation_Data_" + std::to_string(i)));
  EXPECT_TRUE(prefs().HasKey("AiraHistory_Conversation_Data_39"));
  // The panel counts only the bubbles it shows: 40 kept entries less the 15 left out.
  EXPECT_EQ(panel().historyconversationAmountTemp, 25);
  EXPECT_EQ(Screen().size(), 25u);
  // The file's first line has played already: it waits for a tap.
  EXPECT_EQ(panel().conversationStepNum, 1);
  TapToContinue();
  RunUntilWaiting();
  std::vector<std::string> screen = Screen();
  // The 25 kept bubbles and the new one; the size also guards the index 24 below.
  ASSERT_EQ(screen.size(), 26u);
  EXPECT_EQ(screen.front(), "L:m15");
  EXPECT_EQ(screen[24], "L:m39");
  EXPECT_EQ(screen.back(), "R:Again from the top");
  // The replayed line takes index 40, directly after the kept entries, so the numbering has no
  // gap.
  EXPECT_EQ(prefs().GetString("AiraHistory_Conversation_Data_40"), "spawnChat(RightChat;\"Again from the top\")");
}

// The stored deduction of 30 is larger than the beginning of 10, and subtracting it would give
// -20. The panel's count has to stop at 0, while the ten earlier entries stay stored and on
// screen.
TEST_F(HistoryTest, ResetKeepsItsCountWithinTheEpisodeBeginningWhateverTheStoredDeduction) {
  Script("Episode 1", "waitForClick()\n");
  SeedHistory(12, 10);
  prefs().SetInt("LimitDeductEpisodeBeginningConversationStepNum_Aira", 30);
  ReloadScene();
  Click(Panel("Header/ResetButton"));
  Click(Panel("ResetChatPanel/Box/ResetButton"));
  EXPECT_EQ(panel().historyconversationAmountTemp, 0);
  EXPECT_EQ(prefs().GetInt("AiraTemp_Amount_History_Conversation_Data"), 10);
  // The earlier episodes' bubbles stay, the current one's go.
  EXPECT_EQ(Screen().size(), 10u);
}

// Unlike reset, restart goes back to before the first episode. The seed therefore fills what it
// has to undo: a later episode, a deduction, an ended conversation and entries from before the
// current beginning.
TEST_F(HistoryTest, RestartLeavesNoHistoryAndPlaysTheFirstFile) {
  Script("Episode 1", "waitForClick()\nspawnChat(LeftChat;\"First file\")\n");
  Script("Episode 2", "waitForClick()\n");
  SeedHistory(30, 28);
  prefs().SetString("Aira_Swoonix_Episode_Selected", "Episode 2");
  prefs().SetInt("LimitDeductEpisodeBeginningConversationStepNum_Aira", 3);
  prefs().SetInt("Chatting_EndConversation_DataAira", 1);
  ReloadScene();
  Click(Panel("Header/ResetButton"));
  Click(Panel("ResetChatPanel/Box/RestartButton"));
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(prefs().HasKey("AiraHistory_Conversation_Data_" + std::to_string(i)));
  EXPECT_EQ(prefs().GetInt("AiraTemp_Amount_History_Conversation_Data", -1), 0);
  EXPECT_EQ(prefs().GetInt("EpisodeBeginningConversationStepNum_Aira", -1), 0);
  // This key is removed rather than set to 0, in keeping with its being absent when nothing is
  // left out.
  EXPECT_FALSE(prefs().HasKey("LimitDeductEpisodeBeginningConversationStepNum_Aira"));
  EXPECT_EQ(prefs().GetInt("Chatting_EndConversation_DataAira", -1), 0);
  EXPECT_EQ(prefs().GetString("First_Chat_Character_Language_Aira"), "id");
  EXPECT_FALSE(Shown("EndChatPanel"));
  EXPECT_THAT(Screen(), IsEmpty());
  EXPECT_EQ(prefs().GetString("Aira_Swoonix_Episode_Selected"), "Episode 1");
  // The first file has already run its waitForClick step without a tap, so the step number is 1
  // and the next tap brings its message.
  EXPECT_EQ(prefs().GetInt("StepNumber_History_Conversation_Data_Aira"), 1);
  TapToContinue();
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:First file"));
  EXPECT_THAT(StoredHistory(), ElementsAre("spawnChat(LeftChat;\"First file\")"));
}

// Showing the panel again in the same scene and loading the scene anew are separate ways back to
// the choice. Either could add the options a second time, which would give four instead of two.
TEST_F(HistoryTest, APendingChoiceIsOfferedOnceWhenThePanelIsShownAgain) {
  Script("Episode 1",
         "spawnChat(RightChat;\"Hi\")\nspawnChoice(Choice;\"You\"_\"A\";\"a\";\"0C\"_\"B\";\"b\";\"0C\"_ _ )\n"
         "loadOption()\n");
  Play();
  RunUntil([this] { return Choices().size() == 2; }, 10, "the options");
  CloseChat();
  OpenChat();
  EXPECT_THAT(Choices(), ElementsAre("A", "B"));
  EXPECT_THAT(Screen(), ElementsAre("R:Hi"));
  ReloadScene();
  EXPECT_THAT(Choices(), ElementsAre("A", "B"));
  EXPECT_THAT(Screen(), ElementsAre("R:Hi"));
  // With options on screen a tap on the chat must not carry the episode on, so the continue panel
  // stays hidden.
  EXPECT_FALSE(Shown("ChatView/ClickToContinue"));
}

// The reply is not sent until its button is tapped, so the restore has to offer the button again
// instead of posting the message.
TEST_F(HistoryTest, RestoringAReplyButtonOffersItAgain) {
  Script("Episode 1", "spawnChatBtn(RightChat;\"On my way\")\n");
  Play();
  ReloadScene();
  EXPECT_THAT(Choices(), ElementsAre("On my way"));
  TapChoice(0);
  RunFor(1.5);
  EXPECT_THAT(Screen(), ElementsAre("R:On my way"));
}

TEST_F(HistoryTest, RestoringACooldownRestoresItsSkipPrice) {
  Script("Episode 1", "setCooldown(600;5D)\nspawnChat(LeftChat;\"Aira\";\"Back!\")\n");
  Play();
  // The price "5D" is stored in two parts, the letter and the amount, and both are needed to
  // restore it.
  EXPECT_EQ(prefs().GetString("Swoonix_Skip_Identity_Aira"), "D");
  EXPECT_EQ(prefs().GetInt("Swoonix_Skip_Price_Aira"), 5);
  // The sentence comes from the spawnChat after the cooldown: its last field, not the name "Aira"
  // before it.
  EXPECT_EQ(prefs().GetString("Swoonix_Notification_Sentence_Aira"), "Back!");
  ReloadScene();
  EXPECT_EQ(panel().skipPrice, 5);
  EXPECT_TRUE(panel().skipPricedDiamond);
  EXPECT_EQ(panel().cooldownPriceText->text(), "5");
}

TEST_F(HistoryTest, RestoringAStoryFinishedMeanwhileOpensTheNextFile) {
  Script("Episode 1", "setNextEpisode(\"scene_ravo\";\"Episode 2\";\"RavoDone\";\"Start\";\"\")\n");
  Script("Episode 2", "spawnChat(LeftChat;\"After the date\")\n");
  Play();
  // A 1 here records that the last step was a setNextEpisode still waiting for its story; ordinary
  // messages leave it at 0.
  EXPECT_EQ(prefs().GetInt("lastCommandNextEpisode_Aira"), 1);
  // Stands for the story being finished while the chat was closed: this is the key named in the
  // script's setNextEpisode.
  prefs().SetInt("RavoDone", 1);
  // Not marked to continue by itself: the restore alone must find the pending step.
  prefs().SetInt("Aira_Swoonix_AutoStart", 0);
  ReloadScene();
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:After the date"));
  EXPECT_EQ(prefs().GetString("Aira_Swoonix_Episode_Selected"), "Episode 2");
  // Episode 1 posted no bubble, so the next episode begins at entry 0.
  EXPECT_EQ(prefs().GetInt("EpisodeBeginningConversationStepNum_Aira", -1), 0);
}

// The step reached is waitForClick, which has nothing to show again. After the reload one tap must
// lead straight to the line behind it, without "Hi" being posted twice.
TEST_F(HistoryTest, RestoringAnyOtherStepWaitsForATap) {
  Script("Episode 1", "spawnChat(RightChat;\"Hi\")\nwaitForClick()\nspawnChat(RightChat;\"Tapped\")\n");
  Play();
  RunUntilWaiting();
  ReloadScene();
  EXPECT_TRUE(Waiting());
  EXPECT_TRUE(Shown("ChatView/ClickToContinue"));
  TapToContinue();
  RunFor(1.5);
  EXPECT_THAT(Screen(), ElementsAre("R:Hi", "R:Tapped"));
}

// The skipped reply still takes its place in the stored list, with the name "You" added to the
// script's line, but makes no bubble either live or on replay. Entry count and bubble count can
// therefore differ.
TEST_F(HistoryTest, ASkippedReplyKeepsItsLineButIsNotReplayed) {
  Script("Episode 1", "spawnChatBtn(RightChat;\"System.Skip\")\nspawnChat(RightChat;\"After\")\n");
  Play();
  TapChoice(0);
  RunUntilWaiting();
  EXPECT_THAT(StoredHistory(),
              ElementsAre("spawnChat(RightChat;\"You\";\"System.Skip\")", "spawnChat(RightChat;\"After\")"));
  ReloadScene();
  EXPECT_THAT(Screen(), ElementsAre("R:After"));
}

TEST_F(HistoryTest, SavingWritesOnlyTheNewEntryAndTheCount) {
  Script("Episode 1", "spawnChat(RightChat;\"One\")\nspawnChat(RightChat;\"Two\")\n");
  Play();
  // The marker text set below has to be in place before the second bubble is saved, so this stops
  // at the first stored entry and not at the end of the episode.
  RunUntil([this] { return prefs().HasKey("AiraHistory_Conversation_Data_0"); }, 5, "the first entry");
  // Entry 0 is stored already: the second save must not write it again.
  prefs().SetString("AiraHistory_Conversation_Data_0", "kept as is");
  RunUntilWaiting();
  EXPECT_EQ(prefs().GetString("AiraHistory_Conversation_Data_0"), "kept as is");
  EXPECT_EQ(prefs().GetString("AiraHistory_Conversation_Data_1"), "spawnChat(RightChat;\"Two\")");
  EXPECT_EQ(prefs().GetInt("AiraTemp_Amount_History_Conversation_Data"), 2);
}

// The seeded step number of 1 would put playback behind the only line of the file. With the switch
// on it is ignored and "One" plays, and afterwards the seeded count and entry 0 are unchanged.
TEST_F(HistoryTest, TheTestSwitchNeitherReadsNorWritesHistory) {
  Script("Episode 1", "spawnChat(RightChat;\"One\")\n");
  SeedHistory(3, 0);
  prefs().SetInt("StepNumber_History_Conversation_Data_Aira", 1);
  // The switch is set through the loading callback, so that it is on before OpenChat could restore
  // the history.
  LoadChatScene({}, [](SwoonixChattingSystem& p) { p.test = true; });
  OpenChat();
  EXPECT_THAT(Screen(), IsEmpty());
  TapToContinue();
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("R:One"));
  EXPECT_EQ(prefs().GetInt("AiraTemp_Amount_History_Conversation_Data"), 3);
  EXPECT_EQ(prefs().GetString("AiraHistory_Conversation_Data_0"), Line(0));
}

}  // namespace

// Reset and restart at every phase of a live step: exactly one step runs afterwards, and the
// chat reads as a fresh play of the file.
struct LivePhaseCase {
  // Becomes part of the test's name, so gtest needs it to be unique in its suite and made of
  // letters, digits and underscores.
  const char* name;
  double after;  // seconds after the first tap; < 0: once the options are on screen
  // The name of the button under ResetChatPanel/Box.
  const char* button;
};

class ResetWhileLiveTest : public HistoryTest, public ::testing::WithParamInterface<LivePhaseCase> {};

// The episode begins at entry 0 with nothing before it, so reset and restart must come to the same
// result and share their expectations.
TEST_P(ResetWhileLiveTest, LeavesOneStepInFlightAndTheTranscriptOfAFreshPlay) {
  const LivePhaseCase& c = GetParam();
  Script("Episode 1",
         "spawnChat(LeftChat;\"One\")\n"
         "spawnChoice(Choice;\"You\"_\"A\";\"a\";\"0C\"_\"B\";\"b\";\"0C\"_ _ )\n"
         "loadOption()\n"
         "::OptionChat == \"a\"::\n"
         "spawnChat(RightChat;\"Picked A\")\n"
         "goto(end)\n"
         "::OptionChat == \"b\"::\n"
         "spawnChat(RightChat;\"Picked B\")\n"
         "::OptionChat == \"end\"::\n"
         "waitForClick()\n");
  Play();
  // Typing ends at 0.5 s, the reading pause at 1.5 s.
  if (c.after < 0) {
    RunUntilWaiting();
    ASSERT_THAT(Choices(), ElementsAre("A", "B"));
  } else {
    RunFor(c.after);
  }
  Click(Panel("Header/ResetButton"));
  Click(Panel(std::string("ResetChatPanel/Box/") + c.button));
  RunUntilWaiting();
  // Long past every timer of the cancelled step: nothing more plays by itself.
  RunFor(5);
  EXPECT_THAT(Screen(), ElementsAre("L:One"));
  EXPECT_THAT(Choices(), ElementsAre("A", "B"));
  EXPECT_THAT(StoredHistory(), ElementsAre("spawnChat(LeftChat;\"One\")"));
  EXPECT_TRUE(Waiting());
  // Both the message and the choice count as steps, though only the message is in the history.
  EXPECT_EQ(prefs().GetInt("StepNumber_History_Conversation_Data_Aira"), 2);
  // Picking B proves that the options on screen work after the reset: playback goes to label b and
  // "Picked A" is never posted.
  TapChoice(1);
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:One", "R:Picked B"));
}

// At 0.2 s the bubble is still typing and at 0.9 s the reading pause is running, since they end at
// 0.5 s and 1.5 s. The negative time waits for the options instead.
INSTANTIATE_TEST_SUITE_P(Phases, ResetWhileLiveTest,
                         ::testing::Values(LivePhaseCase{"TypingReset", 0.2, "ResetButton"},
                                           LivePhaseCase{"ReadingReset", 0.9, "ResetButton"},
                                           LivePhaseCase{"OptionsReset", -1, "ResetButton"},
                                           LivePhaseCase{"TypingRestart", 0.2, "RestartButton"},
                                           LivePhaseCase{"ReadingRestart", 0.9, "RestartButton"},
                                           LivePhaseCase{"OptionsRestart", -1, "RestartButton"}),
                         [](const ::testing::TestParamInfo<LivePhaseCase>& row) { return std::string(row.param.name); });

// The same for an incoming picture: its typing bubble and the half second before it waits.
class ResetWhilePictureTest : public HistoryTest, public ::testing::WithParamInterface<LivePhaseCase> {};

TEST_P(ResetWhilePictureTest, LeavesOnePictureAndNoTypingBubble) {
  const LivePhaseCase& c = GetParam();
  Photo(1, "beach");
  // Small: a tap on the middle of the chat reaches the continue panel, not the picture.
  Script("Episode 1", "spawnImage(ChatPhotoLeft;\"beach\";100;100;0C)\nspawnChat(LeftChat;\"After\")\n");
  Play();
  // The rows of this suite all have a time above 0, so the negative case needs no branch here.
  RunFor(c.after);
  Click(Panel("Header/ResetButton"));
  Click(Panel(std::string("ResetChatPanel/Box/") + c.button));
  RunUntilWaiting();
  RunFor(5);
  EXPECT_THAT(Screen(), ElementsAre("P:L:beach"));
  EXPECT_THAT(StoredHistory(), ElementsAre("spawnImage(ChatPhotoLeft;\"beach\";100;100;0C)"));
  // No typing bubble is left behind.
  size_t typing = 0;
  // Typing bubbles are recognised by "Wait" in their object name, and only active ones count.
  // Renaming that object would make this check pass without testing anything.
  for (size_t i = 0; i < Get(Panel("ChatView/ChatContainer")).childCount(); ++i) {
    Engine::Object* child = Get(Panel("ChatView/ChatContainer")).child(i);
    if (child->activeSelf() && child->name().find("Wait") != std::string::npos) ++typing;
  }
  EXPECT_EQ(typing, 0u);
  EXPECT_TRUE(Get("Canvas/Viewer").activeSelf()) << "a free picture opens full screen";
  // The viewer has to be closed first; only then is the continue panel expected and the chat
  // tapped.
  Click("Canvas/Viewer/CloseButton");
  RunFor(0.5);
  EXPECT_FALSE(Get("Canvas/Viewer").activeSelf());
  EXPECT_TRUE(Shown("ChatView/ClickToContinue"));
  TapToContinue();
  RunFor(3);
  EXPECT_THAT(Screen(), ElementsAre("P:L:beach", "L:After"));
}

// 0.2 s falls in the typing bubble, 0.7 s in the half second after it.
INSTANTIATE_TEST_SUITE_P(Phases, ResetWhilePictureTest,
                         ::testing::Values(LivePhaseCase{"TypingReset", 0.2, "ResetButton"},
                                           LivePhaseCase{"SettlingReset", 0.7, "ResetButton"},
                                           LivePhaseCase{"TypingRestart", 0.2, "RestartButton"},
                                           LivePhaseCase{"SettlingRestart", 0.7, "RestartButton"}),
                         [](const ::testing::TestParamInfo<LivePhaseCase>& row) { return std::string(row.param.name); });
