// The chat app scene on content written by each test: casts of any size, skip prices in either
// currency, endings.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game/shared/DialogType.h"
#include "tests/game/economy/ServiceFixture.h"
#include "tests/game/scenes/ChatAppSceneFixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Plays the chat app on small casts that each test writes: Girl stores a profile and a first
// episode, OpenWritten builds the scene on them, and OpenChatOf with TapToContinue sets the script
// going. The tests then compare panels, labels, bubbles, dialogs and stored preferences with what
// the script asked for. Girls must be written before OpenWritten, since the scene is loaded from
// the content as it stands at that point.
class ChatHubContentTest : public ChatAppSceneFixture {
 protected:
  TempContent content;

  // A matched profile at deck order `listOrder` whose first episode is `script`.
  void Girl(const std::string& name, int listOrder, const std::string& script) {
    // The name goes into both paths as it is, so it must be usable as a file name; the same name
    // later finds her record, panel and list button.
    content.Write("Room/Swoonix/" + name + ".json",
                  R"({"listOrder": )" + std::to_string(listOrder) + R"(, "matched": 1, "age": 22, "unlocked": 1})");
    content.Write("Room/SwoonixChat/" + name + "/id/Episode 1.txt", script);
  }
  // Builds the scene on the written content; not a first visit.
  void OpenWritten() {
    // The order matters: UseContent replaces the runtime, so the visited flag has to be set after
    // it, on the runtime that Open then loads the scene in.
    UseContent(content.root());
    Visited();
    Open();
  }
  // Opens her chat as her chat-list button does (a long list scrolls her out of reach).
  void OpenChatOf(const std::string& name) {
    Click("Canvas/BottomBar/ChatTab");
    hub().SelectCharacterToChat(name, true);
    RunFrames(1);
  }
  void TapToContinue(const std::string& name) { Click(PanelPath(name) + "/ChatView/ClickToContinue"); }
  std::vector<std::string> ChatList() {
    std::vector<std::string> out;
    Engine::Object& list = Get("Canvas/ChatList/Viewport/Content");
    for (size_t i = 0; i < list.childCount(); ++i) out.push_back(list.child(i)->name());
    return out;
  }
};

TEST_F(ChatHubContentTest, ALiveStepPutsHerOnTopOfAListOfAnySize) {
  std::vector<std::string> names;
  for (int i = 0; i < 15; ++i) {
    // Dropping the leading 1 of 100 to 114 leaves two digits each time: i = 4 gives "104", then
    // "04" and the name "G04".
    std::string name = "G" + std::to_string(100 + i).substr(1);
    names.push_back(name);
    Girl(name, i, "spawnChat(RightChat;\"Hi\")\n");
  }
  OpenWritten();
  // The deck's order: the last on top.
  std::vector<std::string> expected(names.rbegin(), names.rend());
  EXPECT_THAT(ChatList(), ElementsAreArray(expected));

  OpenChatOf("G00");
  TapToContinue("G00");
  RunFrames(1);
  // G00 has deck order 0 and therefore stands last. Her step moves her to the front, and the other
  // fourteen keep their order among themselves.
  expected.erase(expected.end() - 1);
  expected.insert(expected.begin(), "G00");
  EXPECT_THAT(ChatList(), ElementsAreArray(expected));
  // The stored order counts from the bottom, so 15 girls take 0 to 14 and the top is 14. G00 rises
  // from 0 to 14, and those she passes each drop by one: G14 from 14 to 13, G01 from 1 to 0.
  EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrderG00"), 14);
  EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrderG14"), 13);
  EXPECT_EQ(prefs().GetInt("Swoonix_Button_SortingOrderG01"), 0);
}

TEST_F(ChatHubContentTest, SkippingACooldownTakesExactlyItsPriceInItsCurrencyAndOneShortOpensItsShop) {
  struct Case {
    const char* price;
    int balance;
    bool skipped;
    DialogType shop;
  };
  // Each currency is tried with exactly the price and with one less, so a balance equal to the
  // price must be enough and leave 0. The shop column is read only in the rows where the skip is
  // refused.
  const Case cases[] = {
      {"20C", 20, true, DialogType::Shop},
      {"20C", 19, false, DialogType::Shop},
      {"3D", 3, true, DialogType::ShopDiamond},
      {"3D", 2, false, DialogType::ShopDiamond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " with " + std::to_string(c.balance));
    Reset(DefaultConfig());
    Girl("Aira", 1, std::string("setCooldown(600;") + c.price + ")\nspawnChat(LeftChat;\"Aira\";\"Back!\")\n");
    OpenWritten();
    // The last letter of the price picks the currency: D means diamonds, index 1, and C means
    // index 0. The balance is written after OpenWritten so that it lands in the runtime the click
    // will use.
    bool diamond = std::string(c.price).back() == 'D';
    int currency = diamond ? 1 : 0;
    prefs().SetInt(CurrencyController::BalanceKey(currency), c.balance);
    OpenChatOf("Aira");
    TapToContinue("Aira");
    RunFrames(2);
    ASSERT_TRUE(Shown(PanelPath("Aira") + "/CooldownPanel"));
    EXPECT_EQ(Panel("Aira").skipPricedDiamond, diamond);
    EXPECT_EQ(prefs().GetString("Swoonix_Skip_Identity_Aira"), diamond ? "D" : "C");
    // The button shows the bare number, so "20C" has to read "20".
    const std::string amount = std::string(c.price).substr(0, std::string(c.price).size() - 1);
    EXPECT_EQ(Text(PanelPath("Aira") + "/CooldownPanel/Box/SkipButton/Price"), amount);

    Click(PanelPath("Aira") + "/CooldownPanel/Box/SkipButton");
    if (c.skipped) {
      EXPECT_EQ(CurrencyController::GetBalance(currency), 0);
      EXPECT_EQ(ShownDialog(), -1);
      // Hidden at once, and not shown again while the countdown ends.
      EXPECT_FALSE(Shown(PanelPath("Aira") + "/CooldownPanel"));
      RunFrames(1);
      EXPECT_FALSE(Shown(PanelPath("Aira") + "/CooldownPanel"));
      EXPECT_THAT(Banners(), ElementsAre("Aira"));
      RunUntil([this] { return Bubbles("Aira") == std::vector<std::string>{"Back!"}; }, 5, "her return");
    } else {
      RunFrames(1);
      EXPECT_EQ(CurrencyController::GetBalance(currency), c.balance);
      EXPECT_EQ(ShownDialog(), static_cast<int>(c.shop));
      EXPECT_TRUE(Shown(PanelPath("Aira") + "/CooldownPanel"));
      // A refused skip must leave the cooldown running. Of its 600 s only a few frames have
      // passed, so anything above 590 shows that it was neither ended nor shortened.
      EXPECT_GT(Record("Aira").cooldownTime, 590);
    }
  }
}

TEST_F(ChatHubContentTest, AnEndingStaysOnScreenUntilTheStoryIsPlayedAgain) {
  struct Case {
    const char* result;
    const char* state;
    bool resetShown;
    const char* again;
  };
  const Case cases[] = {
      {"success", "Success!", false, "RestartButton"},
      {"failed", "Failed!~", true, "ResetButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Reset(DefaultConfig());
    Girl("Aira", 1, std::string("spawnChat(RightChat;\"Try\")\nsetEndChat(") + c.result + "; \"The end\")\n");
    OpenWritten();
    OpenChatOf("Aira");
    TapToContinue("Aira");
    const std::string endPanel = PanelPath("Aira") + "/EndChatPanel";
    RunUntil([&] { return Shown(endPanel); }, 5, "the ending");
    EXPECT_EQ(Text(endPanel + "/Box/Message"), "The end");
    EXPECT_EQ(Shown(endPanel + "/Box/ResetButton"), c.resetShown);
    // The two buttons exclude each other: a failed ending offers the reset, a successful one the
    // next episode.
    EXPECT_EQ(Shown(endPanel + "/Box/NextEpisodeButton"), !c.resetShown);
    EXPECT_EQ(prefs().GetString("Chatting_EndConversation_StateAira"), c.state);
    EXPECT_EQ(prefs().GetInt("Chatting_EndConversation_DataAira"), 1);

    // Coming back to her chat, even from another visit, shows the same ending.
    Open();
    OpenChatOf("Aira");
    EXPECT_TRUE(Shown(endPanel));
    EXPECT_EQ(Shown(endPanel + "/Box/ResetButton"), c.resetShown);

    // Playing again takes two taps: the header button opens the panel, and the button to confirm
    // with there depends on the ending, so the table names it.
    Click(PanelPath("Aira") + "/Header/ResetButton");
    Click(PanelPath("Aira") + "/ResetChatPanel/Box/" + c.again);
    EXPECT_EQ(prefs().GetInt("Chatting_EndConversation_DataAira"), 0);
    EXPECT_FALSE(Shown(endPanel));
    // The match is exact, so a "Try" left over from the first run would make two bubbles and the
    // wait would time out.
    RunUntil([&] { return Bubbles("Aira") == std::vector<std::string>{"Try"}; }, 5, "the story again");
    RunUntil([&] { return Shown(endPanel); }, 5, "the ending again");
  }
}

TEST_F(ChatHubContentTest, OpeningAChatClosesTheOneOpenBeforeIt) {
  Girl("Aira", 1, "spawnChat(RightChat;\"Hi Aira\")\nwaitForClick()\n");
  Girl("Bella", 2, "waitForClick()\n");
  OpenWritten();
  OpenChatOf("Aira");
  TapToContinue("Aira");
  // Her bubble must exist before the hand-over; otherwise the check that her list of bubbles is
  // empty would hold even if closing cleared nothing.
  RunUntil([this] { return Bubbles("Aira").size() == 1; }, 3, "her bubble");
  // A hand-over from another screen, with her chat still open.
  hub().SelectCharacterToChat("Bella", false);
  RunFrames(1);
  EXPECT_FALSE(Shown(PanelPath("Aira")));
  EXPECT_TRUE(Shown(PanelPath("Bella")));
  EXPECT_TRUE(Panel("Aira").chattingItemTemp.empty());
  EXPECT_EQ(hub().CharacterSelected, "Bella");
}

TEST_F(ChatHubContentTest, ACooldownOfADayOrMoreCountsItsHoursWhole) {
  // 93784 s is 26 x 3600 + 3 x 60 + 4, so the countdown must read 26:03:04, with the hours running
  // past 24 instead of wrapping to 02 or splitting off a day.
  Girl("Aira", 1, "setCooldown(93784;5D)\nspawnChat(LeftChat;\"Aira\";\"Morning!\")\n");
  OpenWritten();
  OpenChatOf("Aira");
  TapToContinue("Aira");
  RunFrames(2);
  EXPECT_EQ(Text(PanelPath("Aira") + "/CooldownPanel/Box/Countdown"), "26:03:04");
}

}  // namespace
