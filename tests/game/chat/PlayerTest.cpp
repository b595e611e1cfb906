/*
 * Plays short episode scripts through the chat panel and checks what the player sees, what is
 * stored and on which frame each step starts. A test writes its script, loads the chat scene,
 * opens the chat and taps; the panel then plays line by line while the test runs frames, taps
 * answers and reads the screen, the preferences and the log. The step number ties these together:
 * it counts the lines played, so it is also the zero-based index of the next line, and a hand-over
 * that fails must leave it where it was. Scripts are written before the scene is loaded, while
 * balances are set between loading and opening.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "game/shared/DialogType.h"
#include "game/scenes/StoryScene.h"
#include "tests/game/chat/ChatPanelFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Adds frame counting and a one-call start to the shared chat fixture. Both helpers are protected,
// so the free functions and lambdas that check the command table cannot call them and work through
// the base fixture alone.
class PlayerTest : public ChatPanelFixture {
 protected:
  // The frames (counted from the frame that played the current step) at which each later step
  // starts.
  std::vector<int64_t> StepFrames(int steps, int maxFrames = 2000) {
    // The result holds offsets from one common start, not gaps between steps: two steps of 91
    // frames each give 91 and 182. Call this right after the frame that played the current step,
    // or every offset shifts.
    std::vector<int64_t> frames;
    int64_t start = runtime().time().frameCount();
    int last = panel().conversationStepNum;
    // When the frames run out first, the list comes back shorter than asked for. A stalled chat
    // then fails as a size mismatch instead of hanging the test, and a caller that indexes the
    // list has to check its size first.
    for (int i = 0; i < maxFrames && static_cast<int>(frames.size()) < steps; ++i) {
      RunFrames(1);
      // Only a change between two frames is seen, so lines stepped over within a single frame
      // count as one entry.
      if (panel().conversationStepNum != last) {
        last = panel().conversationStepNum;
        frames.push_back(runtime().time().frameCount() - start);
      }
    }
    return frames;
  }
  // Opens the chat and taps the first step into play.
  void Begin(ChatPoolAmounts amounts = {}, std::function<void(SwoonixChattingSystem&)> configure = {}) {
    // A test that has to act between these calls, for example to set the coins after loading but
    // before opening, makes the three calls itself instead of using this helper.
    LoadChatScene(amounts, std::move(configure));
    OpenChat();
    TapToContinue();
  }
};

// Whole 60 Hz frames until a callback at `seconds` fires.
int64_t FramesFor(double seconds) {
  // Adding a half rounds to the nearest microsecond, so a delay that falls slightly short as a
  // floating-point number does not lose one.
  int64_t micros = static_cast<int64_t>(seconds * 1e6 + 0.5);
  // Rounds up, since a callback due partway through a frame fires on the next one: 0.51 s is 30.6
  // frames and gives 31, while a delay that ends exactly on a frame gains nothing.
  return (micros + Engine::Time::Frame60Micros - 1) / Engine::Time::Frame60Micros;
}

TEST_F(PlayerTest, IncomingMessagesTypeThenReadOneSecondBeforeTheNext) {
  Script("Episode 1", "spawnChat(LeftChat;\"One\")\nspawnChat(LeftChat;\"Two\")\nspawnChat(LeftChat;\"Three\")\n");
  LoadChatScene();
  OpenChat();
  EXPECT_TRUE(Waiting());
  EXPECT_TRUE(Shown("ChatView/ClickToContinue"));
  TapToContinue();
  // The offsets below are counted from the frame that played the first line, so the test stops
  // here if the tap has not played it yet.
  ASSERT_EQ(panel().conversationStepNum, 1);
  // 0.5 s of typing is 30 frames, the reading second 60 more; the next step plays a frame later.
  EXPECT_THAT(StepFrames(2), ElementsAre(91, 182));
  RunFor(2);
  EXPECT_TRUE(Waiting());
  EXPECT_FALSE(Shown("ChatView/ClickToContinue"));
  EXPECT_THAT(Screen(), ElementsAre("L:One", "L:Two", "L:Three"));
}

// Nothing on screen moves while she types or while a message waits for a tap: the headless clock
// may jump there (the deck's one-second hint clock is the next wake-up).
TEST_F(PlayerTest, TheClockMayJumpWhileSheTypesAndWhileAMessageWaitsForATap) {
  Script("Episode 1", "spawnChat(LeftChat;\"One\")\nwaitForClick()\nspawnChat(RightChat;\"You\";\"Two\")\n");
  // Equal bounds take the chance out of the typing delay: she types for exactly 3 s. One second
  // in, about two seconds of typing are left, so the first idle check surely lands inside it.
  Begin({}, [](SwoonixChattingSystem& p) { p.randMin = p.randMax = 3; });
  RunFor(1);  // past the scroll to the typing bubble
  auto* typing = dynamic_cast<SwoonixChatBox*>(panel().chattingItemTemp.at(0).Get());
  ASSERT_TRUE(typing && typing->typingObject && typing->typingObject->activeSelf());
  EXPECT_GE(runtime().IdleFrames(Engine::Time::Frame60Micros, 1000), 20) << "typing";
  // That makes six seconds in all, past the 3 s of typing and the one second of reading, so
  // waitForClick has been played and the panel is waiting.
  RunFor(5);
  ASSERT_TRUE(Waiting());
  ASSERT_TRUE(Shown("ChatView/ClickToContinue"));
  EXPECT_GE(runtime().IdleFrames(Engine::Time::Frame60Micros, 1000), 20) << "waiting for a tap";
}

TEST_F(PlayerTest, TypingDelaysComeFromTheSeededRandomSource) {
  Script("Episode 1", "spawnChat(LeftChat;\"One\")\nspawnChat(LeftChat;\"Two\")\nspawnChat(LeftChat;\"Three\")\n");
  // A wide range makes the two delays differ, so a fixed delay or a draw taken in the wrong order
  // would show in the frame counts.
  LoadChatScene({}, [](SwoonixChattingSystem& p) {
    p.randMin = 0.5f;
    p.randMax = 2.0f;
  });
  OpenChat();
  // The first step plays on the tap's release. Its press has drawn the sparkle from the same
  // source; the delays are the source's next draws.
  runtime().ui().RebuildLayout();
  // The tap is queued by hand as a press and a release in separate frames, because the random
  // source has to be copied between the two. The layout is rebuilt first so that the centre of the
  // hint is up to date.
  Engine::Vec2 at = Engine::ScreenCenter(Get(Panel("ChatView/ClickToContinue")));
  runtime().input().QueuePointer({Engine::PointerSample::Type::Down, at, 0});
  RunFrames(1);
  // This is a copy, so drawing from it predicts the panel's delays without using up the draws the
  // panel will make. Copied before the press, it would be one or more draws behind because of the
  // sparkle.
  Engine::Random expected = runtime().random();
  runtime().input().QueuePointer({Engine::PointerSample::Type::Up, at, 0});
  RunFrames(1);
  float d1 = expected.Range(0.5f, 2.0f);
  float d2 = expected.Range(0.5f, 2.0f);
  EXPECT_FLOAT_EQ(panel().typingDelay, d1);
  std::vector<int64_t> frames = StepFrames(2);
  ASSERT_EQ(frames.size(), 2u);
  // The 61 is the reading second of 60 frames plus the one frame after which the next step plays.
  // The second check takes the difference because the offsets share one start.
  EXPECT_EQ(frames[0], FramesFor(d1) + 61);
  EXPECT_EQ(frames[1] - frames[0], FramesFor(d2) + 61);
}

// An outgoing bubble has no typing phase: 62 frames is the one second of 60 frames and two more,
// against 91 for an incoming one. The screen is read on the very frame the second step starts,
// when its bubble is not listed yet.
TEST_F(PlayerTest, OutgoingMessagesShowAtOnceAndContinueAfterOneSecond) {
  Script("Episode 1", "spawnChat(RightChat;\"You\";\"Hi there\")\nspawnChat(RightChat;\"Again\")\n");
  Begin();
  EXPECT_THAT(StepFrames(1), ElementsAre(62));
  EXPECT_THAT(Screen(), ElementsAre("R:Hi there"));
  auto* box = dynamic_cast<SwoonixChatBox*>(panel().chattingItemTemp[0].Get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->senderName, "You");
}

TEST_F(PlayerTest, WaitForClickLetsThePlayerLeaveAndATapPlaysTheNextLineOnTheFollowingFrame) {
  Script("Episode 1", "waitForClick()\nspawnChat(RightChat;\"After the tap\")\n");
  Begin();
  EXPECT_TRUE(Waiting());
  EXPECT_TRUE(Shown("ChatView/ClickToContinue"));
  // A frame is run before each look at the back button, so the test does not demand that the
  // button change in the same frame as the chat state. It can be pressed while the chat waits and
  // is locked again once a line plays.
  RunFrames(1);
  EXPECT_TRUE(panel().backButton->interactable);
  EXPECT_EQ(panel().conversationStepNum, 1);
  // The release of the tap lands in the second frame of the click, whose update plays the line.
  TapToContinue();
  EXPECT_EQ(panel().conversationStepNum, 2);
  EXPECT_EQ(panel().chatState, ChatState::chatting);
  RunFrames(1);
  EXPECT_FALSE(panel().backButton->interactable);
}

// Every command word and its short form (the word missing its first letter).
struct CommandCase {
  // Becomes the name of the generated test, so it has to be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // Played as the first line of Episode 1, ahead of the lines the test itself adds. Its spelling
  // may differ from the name: the PAWNCHAT row shows that case is ignored.
  const char* line;
  // Runs once, after the script has had 2.5 s to play, and looks at whatever state the command
  // left behind.
  std::function<void(PlayerTest&)> check;
};

class CommandWordTest : public PlayerTest, public ::testing::WithParamInterface<CommandCase> {};

// The line under test is followed by a bubble, a label named k and a second bubble. A command that
// stops the chat leaves the screen empty, a plain bubble comes first on it, and a jump to k shows
// only the bubble after the label.
TEST_P(CommandWordTest, PlaysUnderItsFullAndShortWord) {
  // The picture and voice rows name these two files, so a new row with other media has to create
  // its own. They are made for every row, needed or not.
  Photo(1, "beach");
  VoiceClip("hello", 1.0);
  Script("Episode 1",
         std::string(GetParam().line) +
             "\nspawnChat(LeftChat;\"skipped\")\n::OptionChat == \"k\"::\nspawnChat(LeftChat;\"landed\")\n");
  // Ends in a wait so that the rows that change episode come to rest after one bubble.
  Script("Episode 2", "spawnChat(LeftChat;\"second file\")\nwaitForClick()\n");
  Begin();
  // An incoming bubble takes 0.5 s of typing and 1 s of reading, so by now the line after it has
  // started as well.
  RunFor(2.5);
  GetParam().check(*this);
}

// Compares the first bubble only, because later lines of the script may have added more by the
// time the check runs. The assertion leaves this function alone, which is enough to keep front()
// off an empty list.
void ExpectBubble(PlayerTest& t, const char* entry) {
  ASSERT_FALSE(t.Screen().empty());
  EXPECT_EQ(t.Screen().front(), entry);
}

// The empty screen matters as much as the wait: it proves that the bubble on the following line
// did not play by itself.
void ExpectWaitForTap(PlayerTest& t) {
  EXPECT_TRUE(t.Waiting());
  EXPECT_TRUE(t.Shown("ChatView/ClickToContinue"));
  EXPECT_THAT(t.Screen(), IsEmpty());
}

const CommandCase CommandCases[] = {
    {"spawnChat", "spawnChat(LeftChat;\"x\")", [](PlayerTest& t) { ExpectBubble(t, "L:x"); }},
    {"pawnChat", "PAWNCHAT(LeftChat;\"x\")", [](PlayerTest& t) { ExpectBubble(t, "L:x"); }},
    {"spawnChatBtn", "spawnChatBtn(RightChat;\"Hi\")",
     [](PlayerTest& t) { EXPECT_THAT(t.Choices(), ElementsAre("Hi")); }},
    {"pawnChatBtn", "pawnChatBtn(RightChat;\"Hi\")",
     [](PlayerTest& t) { EXPECT_THAT(t.Choices(), ElementsAre("Hi")); }},
    {"spawnChoice", "spawnChoice(Choice;\"You\"_\"A\";\"k\";\"0C\")",
     [](PlayerTest& t) { EXPECT_THAT(t.Choices(), ElementsAre("A")); }},
    {"pawnChoice", "pawnChoice(Choice;\"You\"_\"A\";\"k\";\"0C\")",
     [](PlayerTest& t) { EXPECT_THAT(t.Choices(), ElementsAre("A")); }},
    {"spawnImage", "spawnImage(ChatPhotoLeft;\"beach\";600;800;10C)",
     [](PlayerTest& t) { ExpectBubble(t, "P:L:beach"); }},
    {"pawnImage", "pawnImage(ChatPhotoRight;\"beach\";600;800;10C)",
     [](PlayerTest& t) { ExpectBubble(t, "P:R:beach"); }},
    {"spawnVoice", "spawnVoice(ChatVoiceLeft;\"hello\";0C)", [](PlayerTest& t) { ExpectBubble(t, "V:hello"); }},
    {"pawnVoice", "pawnVoice(ChatVoiceRight;\"hello\";0C)", [](PlayerTest& t) { ExpectBubble(t, "V:hello"); }},
    {"spawnDialog", "spawnDialog(\"Monday\")", [](PlayerTest& t) { ExpectBubble(t, "T:Monday"); }},
    {"pawnDialog", "pawnDialog(\"Monday\")", [](PlayerTest& t) { ExpectBubble(t, "T:Monday"); }},
    {"setCooldown", "setCooldown(60;20C)",
     [](PlayerTest& t) {
       // The panel being shown and the wait flag are checked together, as the cooldown has to hold
       // the script back and not just be drawn.
       EXPECT_TRUE(t.Shown("CooldownPanel"));
       EXPECT_TRUE(t.panel().wait);
     }},
    {"etCooldown", "etCooldown(60;20C)", [](PlayerTest& t) { EXPECT_TRUE(t.Shown("CooldownPanel")); }},
    {"setNextEpisode", "setNextEpisode(\"SkipScene\";\"Episode 2\";\"\";\"\";\"\")",
     [](PlayerTest& t) {
       // The first bubble comes from Episode 2, so the rest of Episode 1 was dropped on the
       // change. The scene name SkipScene here and the empty one in the next row both go straight
       // to the next file without a story scene.
       ExpectBubble(t, "L:second file");
       EXPECT_EQ(t.prefs().GetString("Aira_Swoonix_Episode_Selected"), "Episode 2");
     }},
    {"etNextEpisode", "etNextEpisode(\"\";\"Episode 2\";\"\";\"\";\"\")",
     [](PlayerTest& t) { ExpectBubble(t, "L:second file"); }},
    {"setEndChat", "setEndChat(failed; \"Bye\")",
     [](PlayerTest& t) {
       EXPECT_TRUE(t.Shown("EndChatPanel"));
       EXPECT_EQ(t.panel().endChatMassageText->text(), "Bye");
     }},
    {"etEndChat", "etEndChat(success; \"Bye\")", [](PlayerTest& t) { EXPECT_TRUE(t.Shown("EndChatPanel")); }},
    {"endChat", "endChat()", ExpectWaitForTap},
    {"ndChat", "ndChat()", ExpectWaitForTap},
    {"waitForClick", "waitForClick()", ExpectWaitForTap},
    {"aitForClick", "aitForClick()", ExpectWaitForTap},
    {"goto", "goto(k)", [](PlayerTest& t) { EXPECT_THAT(t.Screen(), ElementsAre("L:landed")); }},
};

INSTANTIATE_TEST_SUITE_P(Words, CommandWordTest, ::testing::ValuesIn(CommandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& row) { return std::string(row.param.name); });

class LoadOptionTest : public PlayerTest, public ::testing::WithParamInterface<const char*> {};

// Taking the second answer has to pass over the whole coffee branch, including its goto, and then
// run on through the label "after" to the shared ending. The two blank entries at the end of the
// answer list make no buttons, hence two choices.
TEST_P(LoadOptionTest, JumpsToTheLabelOfTheOptionTaken) {
  Script("Episode 1", std::string("spawnChoice(Choice;\"You\"_\"Coffee?\";\"coffee\";\"0C\"_\"Dinner?\";\"dinner\";"
                                  "\"0C\"_ _ )\n") +
                          GetParam() +
                          "()\n::OptionChat == \"coffee\"::\nspawnChat(LeftChat;\"Coffee.\")\ngoto(after)\n"
                          "::OptionChat == \"dinner\"::\nspawnChat(LeftChat;\"Dinner!\")\n"
                          "::OptionChat == \"after\"::\nspawnChat(LeftChat;\"See you.\")\n");
  Begin();
  EXPECT_THAT(Choices(), ElementsAre("Coffee?", "Dinner?"));
  EXPECT_FALSE(Shown("ChatView/ClickToContinue"));
  TapChoice(1);
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:Dinner!", "L:See you."));
  EXPECT_THAT(Choices(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Words, LoadOptionTest, ::testing::Values("loadOption", "oadOption"),
                         [](const ::testing::TestParamInfo<const char*>& row) { return std::string(row.param); });

// The key none is no label to look for: loadOption lets the next line play and logs no part in the
// choice on screen.
TEST_F(PlayerTest, AnOptionKeyedNoneContinuesAfterTheJump) {
  Script("Episode 1",
         "spawnChoice(Choice;\"You\"_\"Whatever\";\"none\";\"0C\")\nloadOption()\n"
         "spawnChat(LeftChat;\"Right after\")\n::OptionChat == \"x\"::\n");
  Begin();
  TapChoice(0);
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:Right after"));
}

TEST_F(PlayerTest, LabelLinesAndUnknownWordsAreSteppedOverWithTheUnknownOneLogged) {
  Script("Episode 1",
         "::OptionChat == \"start\"::\nbogusWord(LeftChat;\"x\")\n::OptionChat == \"also\"::\n"
         "spawnChat(LeftChat;\"Still going\")\n");
  Engine::LogCapture log;
  Begin();
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:Still going"));
  EXPECT_EQ(panel().conversationStepNum, 4);
  EXPECT_THAT(log.text(), HasSubstr("PlayChatting Command Not Found : bogusWord"));
  EXPECT_THAT(log.text(), HasSubstr("Episode 1.txt:2"));
}

// The label "end" exists in Episode 1 only, which is no longer the file being played when the goto
// runs. The failed jump is logged and the line after it plays, instead of the ending of the
// earlier file.
TEST_F(PlayerTest, AJumpOnlyFindsLabelsOfTheFileBeingPlayed) {
  Script("Episode 1",
         "setNextEpisode(\"SkipScene\";\"Episode 2\";\"\";\"\";\"\")\n::OptionChat == \"end\"::\n"
         "spawnChat(LeftChat;\"Episode 1 ending\")\n");
  Script("Episode 2", "goto(end)\nspawnChat(LeftChat;\"After the jump\")\n");
  Engine::LogCapture log;
  Begin();
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:After the jump"));
  EXPECT_THAT(log.text(), HasSubstr("no label \"end\""));
}

TEST_F(PlayerTest, ANextEpisodeThatDoesNotExistLeavesEverythingAndWaits) {
  Script("Episode 1", "spawnChat(RightChat;\"Hello\")\nsetNextEpisode(\"SkipScene\";\"Missing\";\"\";\"\";\"\")\n");
  Engine::LogCapture log;
  Begin();
  RunFor(2);
  EXPECT_TRUE(Waiting());
  // One line has been played and the hand-over is at index 1, so both the live and the stored
  // position stay at 1. Moving either would skip the hand-over on the next tap or the next start.
  EXPECT_EQ(panel().conversationStepNum, 1);
  EXPECT_EQ(prefs().GetInt("StepNumber_History_Conversation_Data_Aira"), 1);
  EXPECT_FALSE(prefs().HasKey("EpisodeBeginningConversationStepNum_Aira"));
  EXPECT_EQ(prefs().GetString("Aira_Swoonix_Episode_Selected"), "Episode 1");
  EXPECT_EQ(prefs().GetInt("lastCommandNextEpisode_Aira"), 1);
  EXPECT_THAT(Screen(), ElementsAre("R:Hello"));
  EXPECT_THAT(log.text(), HasSubstr("\"Missing\" does not exist"));
  // A tap meets the same step again: nothing replays.
  TapToContinue();
  RunFor(2);
  EXPECT_THAT(Screen(), ElementsAre("R:Hello"));
  EXPECT_EQ(panel().conversationStepNum, 1);
}

TEST_F(PlayerTest, AStorySceneNotYetPlayedStoresTheHandOverKeysAndLeavesThePositionOnTheStep) {
  Script("Episode 1",
         "spawnChat(RightChat;\"Hi\")\nsetNextEpisode(\"scene_ravo\";\"Episode 2\";\"RavoDone\";\"Start\";\"\")\n");
  // An empty set-up function is enough: the scene only has to exist for the hand-over to go ahead.
  runtime().scenes().Register("scene_ravo", [](Engine::Scene&) {});
  Begin();
  RunFor(2);
  // The fourth argument of setNextEpisode is stored as the block to start at and the third as the
  // key for the finished story.
  EXPECT_EQ(prefs().GetString("Aira_SwoonixStory_Block"), "Start");
  EXPECT_EQ(prefs().GetString("Aira_SwoonixFinishStory_key"), "RavoDone");
  EXPECT_EQ(prefs().GetString("Swoonix_Plot_Scene_Target"), "scene_ravo");
  EXPECT_EQ(prefs().GetInt("Aira_Swoonix_AutoStart"), 1);
  EXPECT_EQ(prefs().GetInt("lastCommandNextEpisode_Aira"), 1);
  // The chat has left for the story; its saved position is still on the hand-over step.
  EXPECT_EQ(runtime().activeSceneName(), "scene_ravo");
  EXPECT_EQ(prefs().GetInt("StepNumber_History_Conversation_Data_Aira"), 1);
}

TEST_F(PlayerTest, AStorySceneThroughTheCostumeSelectionNamesBothScenes) {
  // A fifth argument that is not empty sends the player through a costume scene first, and its
  // name is also the prefix of both keys. No bubble comes before it, so two frames are enough.
  Script("Episode 1", "setNextEpisode(\"scene3\";\"Episode 2\";\"Done3\";\"B\";\"Tovan\")\n");
  runtime().scenes().Register("scene3", [](Engine::Scene&) {});
  Begin();
  RunFrames(2);
  EXPECT_EQ(prefs().GetString("Tovan_Costume_Selection_NextScene"), "scene3");
  EXPECT_EQ(prefs().GetString("Tovan_Costume_Selection_Scene"), "Tovan");
}

TEST_F(PlayerTest, AStorySceneThatIsMissingOrBrokenLeavesTheChatWaitingOnTheStep) {
  // A folder without its layout is no scene; a layout that is not JSON does not load; a block
  // the episode lacks cannot be played.
  Write("Story/Broken/episode.txt", "== Start\n: Hi #line:a\n");
  // The broken layout is there to fail at parsing. The one for NoBlock parses, which leaves the
  // block as the reason it cannot play: the script asks for Start2 and the episode has only Start.
  Write("Story/Broken/layout.json", "{ not json");
  Write("Story/NoBlock/episode.txt", "== Start\n: Hi #line:a\n");
  Write("Story/NoBlock/layout.json", "{}");
  RegisterStoryScenes(runtime());
  for (const char* scene : {"Missing", "Broken", "NoBlock"}) {
    SCOPED_TRACE(scene);
    Script("Episode 1", std::string("spawnChat(RightChat;\"Hi\")\nsetNextEpisode(\"") + scene +
                            "\";\"Episode 2\";\"Done\";\"Start2\";\"\")\n");
    Script("Episode 2", "spawnChat(LeftChat;\"second file\")\n");
    // Each round reuses the same character, so without this the position stored by the last round
    // would carry over and the greeting would not play again.
    prefs().DeleteAll();
    Engine::LogCapture log;
    Begin();
    RunFor(2);
    EXPECT_EQ(runtime().activeSceneName(), Scene);
    EXPECT_TRUE(Waiting());
    EXPECT_EQ(panel().conversationStepNum, 1);
    EXPECT_FALSE(prefs().HasKey("Swoonix_Plot_Scene_Target"));
    EXPECT_EQ(prefs().GetInt("Aira_Swoonix_AutoStart"), 0);
    EXPECT_THAT(log.text(), HasSubstr("the chat waits"));
    // A tap meets the step again and it waits again: nothing is skipped.
    TapToContinue();
    RunFor(2);
    EXPECT_THAT(Screen(), ElementsAre("R:Hi"));
  }
}

TEST_F(PlayerTest, ACoinShortageShowsTheShortagePanelAndTheSecondTutorialOnlyTheFirstTime) {
  Script("Episode 1", "spawnChoice(Choice;\"You\"_\"Dinner?\";\"dinner\";\"30C\")\nloadOption()\n");
  LoadChatScene();
  // No coins against a price of 30 forces the shortage. The answer stays on offer afterwards,
  // which is why the same choice can be tapped again further down.
  SetCoins(0);
  OpenChat();
  TapToContinue();
  EXPECT_EQ(panel().animator->currentState(), "Tutorial 1");
  TapChoice(0);
  EXPECT_TRUE(Shown("InsufficientPanel"));
  EXPECT_TRUE(Shown("InsufficientPanel/Box/TopUpCoin"));
  EXPECT_FALSE(Shown("InsufficientPanel/Box/TopUpDiamond"));
  EXPECT_EQ(panel().animator->currentState(), "Tutorial 2");
  // Running into the shortage finishes the first tutorial, while the second is marked as seen only
  // when the panel is answered.
  EXPECT_EQ(prefs().GetInt("Swoonix_Tutorial1"), 1);
  EXPECT_EQ(prefs().GetInt("Swoonix_Tutorial2"), 0);
  // Answering the shortage panel is seeing the tutorial: it ends and is never shown again.
  Click(Panel("InsufficientPanel/Box/CloseButton"));
  EXPECT_EQ(prefs().GetInt("Swoonix_Tutorial2"), 1);
  EXPECT_EQ(panel().animator->currentState(), "Idle");
  TapChoice(0);
  EXPECT_TRUE(Shown("InsufficientPanel"));
  EXPECT_EQ(panel().animator->currentState(), "Idle");
  // Paying after that never brings it back.
  Click(Panel("InsufficientPanel/Box/CloseButton"));
  SetCoins(30);
  TapChoice(0);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(panel().animator->currentState(), "Idle");
}

// The first tutorial points at the answers until the first one is paid for in coins.
TEST_F(PlayerTest, TheFirstCoinPaidAnswerEndsTheFirstTutorial) {
  Script("Episode 1",
         "spawnChoice(Choice;\"You\"_\"Dinner?\";\"dinner\";\"30C\")\nloadOption()\n::OptionChat == \"dinner\"::\n"
         "spawnChoice(Choice;\"You\"_\"Dessert?\";\"dessert\";\"0C\")\n");
  LoadChatScene();
  // Exactly the price, so the payment goes through with nothing left over and the shortage panel
  // and its tutorial stay out of the way.
  SetCoins(30);
  OpenChat();
  TapToContinue();
  EXPECT_EQ(panel().animator->currentState(), "Tutorial 1");
  EXPECT_FALSE(prefs().HasKey("Swoonix_Tutorial1"));
  TapChoice(0);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(prefs().GetInt("Swoonix_Tutorial1"), 1);
  EXPECT_EQ(panel().animator->currentState(), "Idle");
  // The next answers come without it.
  RunUntil([this] { return !Choices().empty(); }, 5, "the next answers");
  EXPECT_EQ(panel().animator->currentState(), "Idle");
}

// The other way out of the shortage panel: going to the shop has to mark the tutorial as seen just
// as closing the panel does.
TEST_F(PlayerTest, TopingUpFromTheShortagePanelEndsTheSecondTutorialToo) {
  Script("Episode 1", "spawnChoice(Choice;\"You\"_\"Dinner?\";\"dinner\";\"30C\")\nloadOption()\n");
  LoadChatScene();
  SetCoins(0);
  OpenChat();
  TapToContinue();
  TapChoice(0);
  ASSERT_EQ(panel().animator->currentState(), "Tutorial 2");
  Click(Panel("InsufficientPanel/Box/TopUpCoin"));
  EXPECT_EQ(ShownDialog(), static_cast<int>(DialogType::Shop));
  EXPECT_EQ(prefs().GetInt("Swoonix_Tutorial2"), 1);
  EXPECT_EQ(panel().animator->currentState(), "Idle");
}

// The script line names no sender, so the bubble and its stored line both get "You". What is
// stored is a spawnChat line and not the spawnChatBtn one, so the history holds the message sent
// and not the button that offered it.
TEST_F(PlayerTest, AReplyButtonSendsThePlayersBubbleNamedYouAndStoresItsLine) {
  Script("Episode 1", "spawnChatBtn(RightChat;\"Sure, see you!\")\nspawnChat(LeftChat;\"Great\")\n");
  Begin();
  EXPECT_FALSE(Shown("ChatView/ClickToContinue"));
  TapChoice(0);
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("R:Sure, see you!", "L:Great"));
  auto* reply = dynamic_cast<SwoonixChatBox*>(panel().chattingItemTemp[0].Get());
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->senderName, "You");
  EXPECT_THAT(StoredHistory(),
              ElementsAre("spawnChat(RightChat;\"You\";\"Sure, see you!\")", "spawnChat(LeftChat;\"Great\")"));
}

TEST_F(PlayerTest, ASkipReplyStoresItsLineShowsNothingAndContinuesAfterOneSecond) {
  Script("Episode 1", "spawnChatBtn(RightChat;\"System.Skip\")\nspawnChat(RightChat;\"Next\")\n");
  Begin();
  // The step is already counted when the button appears, not when it is tapped, so the frames
  // below measure the pause after the tap alone.
  EXPECT_EQ(panel().conversationStepNum, 1);
  TapChoice(0);
  // The release frame selected; a second later the next step plays.
  EXPECT_THAT(StepFrames(1), ElementsAre(61));
  EXPECT_THAT(StoredHistory().front(), "spawnChat(RightChat;\"You\";\"System.Skip\")");
  // The next step has only just started, so its bubble gets a few frames to appear.
  RunFor(0.1);
  EXPECT_THAT(Screen(), ElementsAre("R:Next"));
}

TEST_F(PlayerTest, EveryLiveStepMovesTheCharacterUpAndUpdatesThePreview) {
  Script("Episode 1", "spawnDialog(\"Monday\")\nspawnChat(LeftChat;\"Hello you\")\n");
  // With this flag set the first line plays on opening without a tap, which is why no tap follows.
  // Playing uses the flag up, and it reads 0 at the end.
  prefs().SetInt("Aira_Swoonix_AutoStart", 1);
  LoadChatScene();
  OpenChat();
  SwoonixChatButton& button = *Get(ButtonPath()).GetComponent<SwoonixChatButton>();
  EXPECT_EQ(prefs().GetString("Swoonix_Button_LastSentence_Aira"), "Monday");
  RunUntilWaiting();
  EXPECT_EQ(button.sentenceText->text(), "Hello you");
  EXPECT_FALSE(button.newMassage->gameObject().activeSelf());
  EXPECT_EQ(prefs().GetInt("Aira_Swoonix_AutoStart"), 0);
}

// An unknown side still ends up on one of the two: leftish goes left and middle goes right, and
// the script runs on after both.
TEST_F(PlayerTest, ASideNamingNeitherStillShowsABubbleAndContinues) {
  Script("Episode 1", "spawnChat(leftish;\"From her\")\nspawnChat(middle;\"From me\")\n");
  Engine::LogCapture log;
  Begin();
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:From her", "R:From me"));
  EXPECT_THAT(log.text(), HasSubstr("Not LeftChat or RightChat, something wrong but just do failover"));
}

TEST_F(PlayerTest, ABubbleThatCannotBePlacedStillFinishesItsStep) {
  // One title in the pool, none of the fixed kinds for pictures: every step still ends.
  Photo(1, "beach");
  Script("Episode 1",
         "spawnDialog(\"Monday\")\nspawnDialog(\"Tuesday\")\nspawnImage(ChatPhotoLeft;\"beach\";600;800;0C)\n"
         "spawnImage(Sideways;\"beach\";600;800;0C)\nspawnChat(LeftChat;\"Still here\")\n");
  ChatPoolAmounts amounts;
  amounts.tittle = 1;
  amounts.imageLeft = 0;
  amounts.wait = 0;
  Engine::LogCapture log;
  Begin(amounts);
  RunUntilWaiting();
  // The first picture is the third line. A picture step ends in a wait for a tap even when no
  // bubble could be placed, so the run stops here, and again after the picture with the unknown
  // side.
  EXPECT_EQ(panel().conversationStepNum, 3);
  TapToContinue();
  RunUntilWaiting();
  TapToContinue();
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("T:Monday", "L:Still here"));
  EXPECT_THAT(log.text(), HasSubstr("GetPooledSwoonixTittleChat empty!"));
  EXPECT_THAT(log.text(), HasSubstr("GetPooledSwoonixChatImageLeft empty!"));
}

TEST_F(PlayerTest, AnEndedConversationShowsItsPanelOnEveryTryToContinue) {
  Script("Episode 1", "setEndChat(failed; \"Try again\")\nspawnChat(LeftChat;\"never\")\n");
  Begin();
  EXPECT_TRUE(Shown("EndChatPanel"));
  EXPECT_TRUE(Shown("EndChatPanel/Box/ResetButton"));
  EXPECT_FALSE(Shown("EndChatPanel/Box/NextEpisodeButton"));
  EXPECT_EQ(prefs().GetString("Chatting_EndConversation_StateAira"), "Failed!~");
  EXPECT_EQ(prefs().GetString("Chatting_EndConversation_massageAira"), "Try again");
  EXPECT_EQ(prefs().GetInt("Chatting_EndConversation_DataAira"), 1);
  // Closing and opening again shows that the ending comes back from what was stored, and does not
  // depend on the command being played a second time.
  CloseChat();
  OpenChat();
  EXPECT_TRUE(Shown("EndChatPanel"));
  // The panel takes the tap: nothing plays on.
  TapToContinue();
  RunFor(2);
  EXPECT_THAT(Screen(), IsEmpty());
  EXPECT_EQ(panel().conversationStepNum, 1);
}

}  // namespace
