// A saved store is input: an old version, a damaged phone or an edited file can hold any value
// under any key. These play the chat app on such stores.
#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "tests/game/chat/ChatPanelFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class HostileStoreTest : public ChatPanelFixture {
 protected:
  static std::string Line(int i) { return "spawnChat(LeftChat;\"m" + std::to_string(i) + "\")"; }
  void SeedEntries(int entries) {
    for (int i = 0; i < entries; ++i) prefs().SetString("AiraHistory_Conversation_Data_" + std::to_string(i), Line(i));
  }
  int StoredCount() { return prefs().GetInt("AiraTemp_Amount_History_Conversation_Data", -12345); }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  void Open() {
    LoadChatScene();
    OpenChat();
  }
};

struct CountCase {
  const char* name;
  int count;
  int entries;
};

class HistoryCountTest : public HostileStoreTest, public ::testing::WithParamInterface<CountCase> {};

// The count is trusted only as far as entries exist: what is there is shown, the count is repaired
// to it, and that is said once.
TEST_P(HistoryCountTest, IsRepairedToTheEntriesFound) {
  const CountCase& c = GetParam();
  Script("Episode 1", "waitForClick()\n");
  SeedEntries(c.entries);
  prefs().SetInt("AiraTemp_Amount_History_Conversation_Data", c.count);
  Engine::LogCapture log;
  Open();
  EXPECT_EQ(Screen().size(), static_cast<size_t>(c.entries));
  if (c.entries > 0) {
    EXPECT_EQ(Screen().back(), "L:m" + std::to_string(c.entries - 1));
  }
  EXPECT_EQ(StoredCount(), c.entries);
  EXPECT_EQ(Count(log.text(), "stored history count"), 1u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Counts, HistoryCountTest,
                         ::testing::Values(CountCase{"TwoBillionNoEntries", 2000000000, 0},
                                           CountCase{"IntMaxNoEntries", INT_MAX, 0},
                                           CountCase{"TenMillionThreeEntries", 10000000, 3},
                                           CountCase{"NegativeElevenEntries", -5, 11},
                                           CountCase{"IntMinElevenEntries", INT_MIN, 11},
                                           CountCase{"AboveTheEntries", 20, 11}),
                         [](const ::testing::TestParamInfo<CountCase>& row) { return std::string(row.param.name); });

TEST_F(HostileStoreTest, ABubbleAfterARepairedCountFollowsTheLastEntryWithNoGap) {
  Script("Episode 1", "spawnChat(LeftChat;\"new\")\n");
  SeedEntries(11);
  prefs().SetInt("AiraTemp_Amount_History_Conversation_Data", 20);
  prefs().SetInt("EpisodeBeginningConversationStepNum_Aira", 11);
  Open();
  TapToContinue();
  RunUntilWaiting();
  EXPECT_EQ(prefs().GetString("AiraHistory_Conversation_Data_11"), "spawnChat(LeftChat;\"new\")");
  EXPECT_EQ(StoredCount(), 12);
  // Reopened, the new bubble is shown after the others, not lost behind a gap.
  LoadChatScene();
  OpenChat();
  ASSERT_EQ(Screen().size(), 12u);
  EXPECT_EQ(Screen().back(), "L:new");
}

// Stored ints at the ends of their range: every sum and difference on them is bounded (the
// sanitized build halts on an overflow).
TEST_F(HostileStoreTest, PositionsAndBeginningsAtTheEndsOfTheirRangeAreRepaired) {
  struct Case {
    int position, beginning;
    int positionAfter, beginningAfter;
  };
  const Case cases[] = {{INT_MIN, INT_MIN, 0, 0}, {INT_MAX, INT_MAX, 2, 3}, {-1, -1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.beginning));
    Script("Episode 1", "spawnChat(LeftChat;\"a\")\nwaitForClick()\n");
    SeedEntries(3);
    prefs().SetInt("AiraTemp_Amount_History_Conversation_Data", 3);
    prefs().SetInt("StepNumber_History_Conversation_Data_Aira", c.position);
    prefs().SetInt("EpisodeBeginningConversationStepNum_Aira", c.beginning);
    Open();
    EXPECT_EQ(prefs().GetInt("StepNumber_History_Conversation_Data_Aira"), c.positionAfter);
    EXPECT_EQ(prefs().GetInt("EpisodeBeginningConversationStepNum_Aira"), c.beginningAfter);
    EXPECT_EQ(Screen().size(), 3u);
    // The chat can go on: a tap plays (or the file has ended and it waits).
    TapToContinue();
    RunFor(3);
    EXPECT_TRUE(Idle());
  }
}

TEST_F(HostileStoreTest, AChatListOrderAtTheEndOfItsRangeStillPutsTheLatestChatOnTop) {
  Script("Episode 1", "spawnChat(RightChat;\"Hi\")\n");
  prefs().SetInt("Swoonix_Button_SortingOrderAira", 0);
  prefs().SetInt("Swoonix_Button_SortingOrderBella", INT_MAX);
  prefs().SetInt("Swoonix_Button_SortingOrderCinta", INT_MIN);
  LoadChatScene({}, {}, {"Bella", "Cinta"});
  EXPECT_THAT(ChatList(), ElementsAre("Bella", "Aira", "Cinta"));
  OpenChat();
  TapToContinue();
  EXPECT_THAT(ChatList(), ElementsAre("Aira", "Bella", "Cinta"));
  EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrderAira"), 2);
  EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrderBella"), 1);
  EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrderCinta"), 0);
}

// A negative balance cannot buy what costs something, but what is free is free.
TEST_F(HostileStoreTest, AFreeAnswerGoesOnWhateverTheBalance) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"choice", "spawnChoice(Choice;\"You\"_\"Sure\";\"yes\";\"0C\")\nloadOption()\n::OptionChat == \"yes\"::\n"
                 "spawnChat(LeftChat;\"after\")\n"},
      {"reply", "spawnChatBtn(RightChat;\"You\";\"Sure\";\"0C\")\nspawnChat(LeftChat;\"after\")\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script("Episode 1", c.script);
    LoadChatScene();
    SetCoins(-5);
    SetDiamonds(-1);
    Engine::LogCapture log;
    OpenChat();
    TapToContinue();
    RunUntilWaiting();
    ASSERT_EQ(Choices().size(), 1u);
    TapChoice(0);
    RunFor(3);
    EXPECT_EQ(Screen().back(), "L:after");
    EXPECT_EQ(Coins(), -5);
    // Said once in a runtime.
    EXPECT_EQ(Count(log.text(), "Currency_Balance_0: the stored balance is -5"), &c == cases ? 1u : 0u) << log.text();
    prefs().DeleteAll();
  }
}

struct CooldownCase {
  const char* name;
  float stored;
  bool away;
  const char* countdown;
};

class StoredCooldownTest : public HostileStoreTest, public ::testing::WithParamInterface<CooldownCase> {};

// A stored wait is at most what a script can set (30 days); one that is not a number is over.
TEST_P(StoredCooldownTest, IsHeldToWhatAScriptCanSet) {
  const CooldownCase& c = GetParam();
  Script("Episode 1", "setCooldown(60;20C)\nspawnChat(LeftChat;\"Aira\";\"back\")\n");
  prefs().SetInt("StepNumber_History_Conversation_Data_Aira", 1);
  prefs().SetFloat("CharacterChatting_Cooldown_Aira", c.stored);
  prefs().SetInt("Aira_Swoonix_Notification_Sended", 0);
  Open();
  RunFrames(2);
  EXPECT_EQ(hub().IsCooldownRunning("Aira"), c.away);
  if (c.away) {
    EXPECT_TRUE(Shown("CooldownPanel"));
    EXPECT_EQ(panel().cooldownText->text(), c.countdown);
  } else {
    // She is back: the chat goes on.
    RunFor(3);
    EXPECT_FALSE(Shown("CooldownPanel"));
    EXPECT_EQ(Screen().back(), "L:back");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stored, StoredCooldownTest,
    ::testing::Values(CooldownCase{"Infinite", std::numeric_limits<float>::infinity(), false, ""},
                      CooldownCase{"MinusInfinite", -std::numeric_limits<float>::infinity(), false, ""},
                      CooldownCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), false, ""},
                      CooldownCase{"Huge", 3e38f, true, "720:00:00"},
                      CooldownCase{"ThirtyOneDays", 31 * 24 * 3600.f, true, "720:00:00"},
                      // A second over: the clock runs while the scene fades in.
                      CooldownCase{"AnHour", 3601.f, true, "01:00:00"}),
    [](const ::testing::TestParamInfo<CooldownCase>& row) { return std::string(row.param.name); });

TEST_F(HostileStoreTest, AScriptCooldownIsHeldToThirtyDays) {
  Script("Episode 1", "setCooldown(1e30;20C)\n");
  Engine::LogCapture log;
  Open();
  TapToContinue();
  RunFrames(2);
  EXPECT_EQ(panel().cooldownText->text(), "720:00:00");
  EXPECT_TRUE(log.Contains("Episode 1.txt:1: \"setcooldown\" of 1e+30 seconds is longer than")) << log.text();
}

// goto a -> goto b -> goto a shows nothing for ever: the player steps over it, and says where.
TEST_F(HostileStoreTest, AJumpCycleThatShowsNothingIsSteppedOverWithItsFileAndLine) {
  Script("Episode 1",
         "spawnChat(LeftChat;\"start\")\ngoto(a)\n::OptionChat == \"a\"::\ngoto(b)\n::OptionChat == \"b\"::\ngoto(a)\n"
         "spawnChat(LeftChat;\"after\")\n");
  Engine::LogCapture log;
  Open();
  TapToContinue();
  RunFor(5);
  EXPECT_THAT(Screen(), ElementsAre("L:start", "L:after"));
  EXPECT_EQ(Count(log.text(), "closes a cycle of jumps"), 1u) << log.text();
  EXPECT_TRUE(log.Contains("Episode 1.txt:4: the jump to \"b\" closes a cycle of jumps")) << log.text();
}

TEST_F(HostileStoreTest, AJumpBackOverABubbleIsNoCycle) {
  // Each round shows a bubble: a loop the writer may mean, not a softlock.
  Script("Episode 1", "::OptionChat == \"a\"::\nspawnChat(LeftChat;\"again\")\ngoto(a)\n");
  Engine::LogCapture log;
  Open();
  TapToContinue();
  RunFor(8);
  EXPECT_GE(Screen().size(), 3u);
  EXPECT_FALSE(log.Contains("cycle")) << log.text();
}

// Memory and logs: nothing laid out or logged grows with what the store or a file holds.
TEST_F(HostileStoreTest, AScriptLineLongerThanAMessageIsDroppedWithItsFileAndLine) {
  Script("Episode 1", "spawnChat(LeftChat;\"one\")\nspawnChat(LeftChat;\"" + std::string(10 * 1000 * 1000, 'x') +
                          "\")\nspawnChat(LeftChat;\"two\")\n");
  Engine::LogCapture log;
  Open();
  TapToContinue();
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:one", "L:two"));
  EXPECT_TRUE(log.Contains("Episode 1.txt:2: a line of 10000022 bytes is longer than the 4096 a message may have"))
      << log.text().substr(0, 4000);
  EXPECT_LT(log.text().size(), 20000u);
}

TEST_F(HostileStoreTest, LongOrForeignHistoryEntriesAreNotShownAndSaidOnce) {
  Script("Episode 1", "waitForClick()\n");
  prefs().SetString("AiraHistory_Conversation_Data_0", Line(0));
  prefs().SetString("AiraHistory_Conversation_Data_1", "spawnChat(LeftChat;\"" + std::string(200000, 'y') + "\")");
  for (int i = 2; i < 1002; ++i) {
    prefs().SetString("AiraHistory_Conversation_Data_" + std::to_string(i), std::string(300, '\x01') + "junk(x)");
  }
  prefs().SetString("AiraHistory_Conversation_Data_1002", Line(1002));
  prefs().SetInt("AiraTemp_Amount_History_Conversation_Data", 1003);
  prefs().SetInt("EpisodeBeginningConversationStepNum_Aira", 1003);
  Engine::LogCapture log;
  LoadChatScene();
  OpenChat();
  // The window holds the last 25 of earlier episodes: m1002 only of the readable ones.
  EXPECT_THAT(Screen(), ElementsAre("L:m1002"));
  EXPECT_EQ(Count(log.text(), "are not bubbles"), 1u) << log.text().substr(0, 3000);
  EXPECT_TRUE(log.Contains("24 history entries are not bubbles")) << log.text().substr(0, 3000);
  // Control bytes are escaped, and only a couple of hundred of them quoted.
  EXPECT_TRUE(log.Contains("\"\\x01\\x01")) << log.text().substr(0, 3000);
  EXPECT_EQ(log.text().find('\x01'), std::string::npos);
  EXPECT_LT(log.text().size(), 5000u);
}

TEST_F(HostileStoreTest, AHugeLanguageChoiceIsQuotedNotEchoed) {
  Script("Episode 1", "waitForClick()\n");
  prefs().SetString("LangPref", std::string(200 * 1000, 'e'));
  prefs().SetString("Swoonix_Button_LastSentence_Aira", std::string(200 * 1000, 's'));
  Engine::LogCapture log;
  Open();
  RunFrames(2);
  EXPECT_LT(log.text().size(), 20000u);
  // The chat list shows a message's worth of a stored sentence, however long it is.
  EXPECT_LE(hub().FindCharacter("Aira")->lastChatting.size(), 4096u);
}

}  // namespace
