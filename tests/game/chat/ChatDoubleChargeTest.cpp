// Every paid action of the chat panel, pressed twice: two presses queued into one frame, and a
// second press a few frames later while the first one's result is still animating in. Each must
// charge once, own once and move the story once.
#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "tests/game/chat/ChatPanelFixture.h"

using ::testing::ElementsAreArray;

namespace {

// One row of the table: what to set up, what to press and what must be true afterwards. A row is
// run once for each kind of double press.
struct PaidAction {
  const char* name;
  // Writes the script and any photo or clip it needs.
  std::function<void(ChatPanelFixture&)> content;
  // Balances before the press. The currency that is not spent is checked too, so a charge to the
  // wrong one fails: a 15C picture takes 40 coins to 25 and leaves the 5 diamonds alone.
  int coins, diamonds;
  // The widget pressed, once the panel waits for it.
  std::function<Engine::Object&(ChatPanelFixture&)> target;
  int coinsAfter, diamondsAfter;
  // Stored ints checked exactly once everything played out (ownership, price, position).
  std::map<std::string, int> ints;
  // The conversation stored and shown once playback waits again.
  std::vector<std::string> history;
  // In the format of the fixture's Screen(): "P:R:beach" is a photo on the right, "L:Yay" a text
  // bubble on the left, "V:hello" a voice note.
  std::vector<std::string> screen;
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const PaidAction& action, std::ostream* os) { *os << action.name; }

enum class Press { SameFrame, WhileAnimating };

void PrintTo(Press p, std::ostream* os) { *os << (p == Press::SameFrame ? "SameFrame" : "WhileAnimating"); }

class ChatDoubleChargeTest : public ChatPanelFixture,
                             public ::testing::WithParamInterface<std::tuple<PaidAction, Press>> {
 protected:
  // Two presses and releases at the widget's centre, queued before one frame.
  void PressTwiceInOneFrame(Engine::Vec2 at) {
    // The order is down, up, down, up, so the second press is already waiting when the first one
    // is handled.
    for (int i = 0; i < 2; ++i) {
      runtime().input().QueuePointer({Engine::PointerSample::Type::Down, at, 0});
      runtime().input().QueuePointer({Engine::PointerSample::Type::Up, at, 0});
    }
    RunFrames(1);
  }
};

Engine::Object& ChildOfPanel(ChatPanelFixture& f, const std::string& path) { return f.Get(f.Panel(path)); }
// Serves paid replies and paid options alike. Choice boxes share one object name, so the box is
// taken from the panel's list, and at() throws if none is up.
Engine::Object& FirstChoice(ChatPanelFixture& f) { return f.panel().choice.at(0)->gameObject(); }

// A paid reply is stored as a plain chat line: the history has neither the button command nor its
// price.
const std::string Flowers = "spawnChat(RightChat;\"You\";\"Flowers for you\")";

const PaidAction Actions[] = {
    {"PictureForCoins",
     [](ChatPanelFixture& f) {
       // The photo record is what ties the picture to the album: the purchase must set Album_1
       // from its number as well as Aira_Album_beach from its picture name.
       f.Photo(1, "beach");
       f.Script("Episode 1", "spawnImage(ChatPhotoRight;\"beach\";600;800;15C)\n");
     },
     40, 5,
     [](ChatPanelFixture& f) -> Engine::Object& {
       return ChildOfPanel(f, "ChatView/ChatContainer/ChatPhotoRight/Border/Photo/Locked/BuyButton");
     },
     25, 5, {{"Aira_Album_beach", 1}, {"Album_1", 1}, {"StepNumber_History_Conversation_Data_Aira", 1}},
     {"spawnImage(ChatPhotoRight;\"beach\";600;800;15C)"}, {"P:R:beach"}},
    {"PictureForDiamonds",
     [](ChatPanelFixture& f) {
       f.Photo(1, "beach");
       f.Script("Episode 1", "spawnImage(ChatPhotoRight;\"beach\";600;800;3D)\n");
     },
     40, 7,
     [](ChatPanelFixture& f) -> Engine::Object& {
       return ChildOfPanel(f, "ChatView/ChatContainer/ChatPhotoRight/Border/Photo/Locked/BuyButton");
     },
     40, 4, {{"Aira_Album_beach", 1}, {"Album_1", 1}}, {"spawnImage(ChatPhotoRight;\"beach\";600;800;3D)"},
     {"P:R:beach"}},
    {"VoiceForCoins",
     [](ChatPanelFixture& f) {
       f.VoiceClip("hello", 1.0);
       f.Script("Episode 1", "spawnVoice(ChatVoiceRight;\"hello\";20C)\n");
     },
     50, 5,
     [](ChatPanelFixture& f) -> Engine::Object& {
       return ChildOfPanel(f, "ChatView/ChatContainer/ChatVoice/Bubble/Locked/BuyButton");
     },
     30, 5, {{"Aira_Voice_hello", 1}}, {"spawnVoice(ChatVoiceRight;\"hello\";20C)"}, {"V:hello"}},
    {"VoiceForDiamonds",
     [](ChatPanelFixture& f) {
       f.VoiceClip("hello", 1.0);
       f.Script("Episode 1", "spawnVoice(ChatVoiceRight;\"hello\";2D)\n");
     },
     50, 5,
     [](ChatPanelFixture& f) -> Engine::Object& {
       return ChildOfPanel(f, "ChatView/ChatContainer/ChatVoice/Bubble/Locked/BuyButton");
     },
     50, 3, {{"Aira_Voice_hello", 1}}, {"spawnVoice(ChatVoiceRight;\"hello\";2D)"}, {"V:hello"}},
    {"ReplyForCoins",
     [](ChatPanelFixture& f) {
       f.Script("Episode 1",
                "spawnChatBtn(RightChat;\"You\";\"Flowers for you\";\"20C\")\nspawnChat(LeftChat;\"Thanks\")\n");
     },
     50, 5, FirstChoice, 30, 5, {{"StepNumber_History_Conversation_Data_Aira", 2}},
     {Flowers, "spawnChat(LeftChat;\"Thanks\")"}, {"R:Flowers for you", "L:Thanks"}},
    {"ReplyForDiamonds",
     [](ChatPanelFixture& f) {
       f.Script("Episode 1",
                "spawnChatBtn(RightChat;\"You\";\"Flowers for you\";\"2D\")\nspawnChat(LeftChat;\"Thanks\")\n");
     },
     50, 5, FirstChoice, 50, 3, {{"StepNumber_History_Conversation_Data_Aira", 2}},
     {Flowers, "spawnChat(LeftChat;\"Thanks\")"}, {"R:Flowers for you", "L:Thanks"}},
    // A second selection would continue twice and play past the answer's line.
    {"OptionForCoins",
     [](ChatPanelFixture& f) {
       // The expected position of 5 is the waitForClick() line. Continuing twice would go past it
       // and put "Later" on the screen and in the history, where "Yay" must stand alone.
       f.Script("Episode 1",
                "spawnChoice(Choice;\"You\"_\"Dinner?\";\"dinner\";\"30C\")\nloadOption()\n"
                "::OptionChat == \"dinner\"::\nspawnChat(LeftChat;\"Yay\")\nwaitForClick()\n"
                "spawnChat(LeftChat;\"Later\")\n");
     },
     50, 5, FirstChoice, 20, 5, {{"StepNumber_History_Conversation_Data_Aira", 5}}, {"spawnChat(LeftChat;\"Yay\")"},
     {"L:Yay"}},
    {"OptionForDiamonds",
     [](ChatPanelFixture& f) {
       f.Script("Episode 1",
                "spawnChoice(Choice;\"You\"_\"Dinner?\";\"dinner\";\"3D\")\nloadOption()\n"
                "::OptionChat == \"dinner\"::\nspawnChat(LeftChat;\"Yay\")\nwaitForClick()\n"
                "spawnChat(LeftChat;\"Later\")\n");
     },
     50, 5, FirstChoice, 50, 2, {{"StepNumber_History_Conversation_Data_Aira", 5}}, {"spawnChat(LeftChat;\"Yay\")"},
     {"L:Yay"}},
    // One skip ends the cooldown; a second one would be paid for nothing.
    {"CooldownSkipForCoins",
     [](ChatPanelFixture& f) {
       // The stored skip price is the bare amount without its currency letter: 20 here, and 2 in
       // the diamond row.
       f.Script("Episode 1", "setCooldown(600;20C)\nspawnChat(RightChat;\"Aira\";\"Here again\")\nwaitForClick()\n");
     },
     50, 5, [](ChatPanelFixture& f) -> Engine::Object& { return ChildOfPanel(f, "CooldownPanel/Box/SkipButton"); },
     30, 5, {{"Swoonix_Skip_Price_Aira", 20}, {"StepNumber_History_Conversation_Data_Aira", 3}},
     {"spawnChat(RightChat;\"Aira\";\"Here again\")"}, {"R:Here again"}},
    {"CooldownSkipForDiamonds",
     [](ChatPanelFixture& f) {
       f.Script("Episode 1", "setCooldown(600;2D)\nspawnChat(RightChat;\"Aira\";\"Here again\")\nwaitForClick()\n");
     },
     50, 5, [](ChatPanelFixture& f) -> Engine::Object& { return ChildOfPanel(f, "CooldownPanel/Box/SkipButton"); },
     50, 3, {{"Swoonix_Skip_Price_Aira", 2}, {"StepNumber_History_Conversation_Data_Aira", 3}},
     {"spawnChat(RightChat;\"Aira\";\"Here again\")"}, {"R:Here again"}},
};

TEST_P(ChatDoubleChargeTest, ChargesOnceOwnsOnceAndMovesTheStoryOnce) {
  const auto& [action, press] = GetParam();
  // The content goes to disk before the scene loads, and the balances are set before the chat
  // opens.
  action.content(*this);
  LoadChatScene();
  SetCoins(action.coins);
  SetDiamonds(action.diamonds);
  OpenChat();
  TapToContinue();
  RunFrames(2);
  // The layout is brought up to date first, because the centre is read from it. The point is
  // worked out once, before any press, since the widget may be hidden or gone by the second one.
  runtime().ui().RebuildLayout();
  const Engine::Vec2 at = Engine::ScreenCenter(action.target(*this));

  if (press == Press::SameFrame) {
    PressTwiceInOneFrame(at);
  } else {
    Tap(at);
    // The bought picture scales in full screen, the reply bubble types, the choice list goes.
    RunFrames(3);
    // This lands on whatever now lies at that point, as a player's second tap would.
    Tap(at);
  }
  // Checked right after the presses and again once everything has played out, so that both a late
  // first charge and a delayed second one are caught.
  EXPECT_EQ(Coins(), action.coinsAfter);
  EXPECT_EQ(Diamonds(), action.diamondsAfter);

  // Whatever the purchase set going plays out, and only once.
  RunFor(5);
  EXPECT_EQ(Coins(), action.coinsAfter);
  EXPECT_EQ(Diamonds(), action.diamondsAfter);
  // The fallback of -1 matches no expected value, so a key that was never written fails.
  for (const auto& [key, value] : action.ints) EXPECT_EQ(prefs().GetInt(key, -1), value) << key;
  // The match covers order and length, so a line stored or shown twice fails as well.
  EXPECT_THAT(StoredHistory(), ElementsAreArray(action.history));
  EXPECT_THAT(Screen(), ElementsAreArray(action.screen));
}

// Ten actions with two kinds of press give twenty tests, named like PictureForCoins_SameFrame. The
// names keep to letters and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    PaidActions, ChatDoubleChargeTest,
    ::testing::Combine(::testing::ValuesIn(Actions), ::testing::Values(Press::SameFrame, Press::WhileAnimating)),
    [](const ::testing::TestParamInfo<std::tuple<PaidAction, Press>>& row) {
      return std::string(std::get<0>(row.param).name) +
             (std::get<1>(row.param) == Press::SameFrame ? "_SameFrame" : "_WhileAnimating");
    });


// `line` is the script command that sends the item, ending in a newline so it can be repeated as
// it is; `key` is the stored flag that marks the item as owned.
struct SharedItem {
  const char* name;
  const char* line;
  const char* key;
};

void PrintTo(const SharedItem& item, std::ostream* os) { *os << item.name; }

class SharedOwnershipTest : public ChatPanelFixture, public ::testing::WithParamInterface<SharedItem> {};

// The same picture or voice note sent twice: buying it through one bubble owns it everywhere,
// and the other bubble's lock opens without a second charge.
TEST_P(SharedOwnershipTest, AnItemOwnedThroughAnotherBubbleIsNotChargedAgain) {
  const SharedItem& c = GetParam();
  Photo(1, "beach");
  VoiceClip("hello", 1.0);
  Script("Episode 1", std::string(c.line) + c.line);
  LoadChatScene();
  // Enough for two charges of 15, so a wrong second one would show as 10 instead of being refused
  // for lack of coins.
  SetCoins(40);
  OpenChat();
  TapToContinue();
  // Each waits for a tap once shown.
  RunUntilWaiting();
  TapToContinue();
  RunUntilWaiting();
  ASSERT_EQ(panel().chattingItemTemp.size(), 2u);
  // Pictures and voice notes each have their own `locked` member, so the item's real type decides
  // which to read. An empty reference or another kind of item gives null, which the assertion
  // below catches before the lock is used.
  auto lockOf = [this](size_t i) -> Engine::Object* {
    SwoonixChattingItem* item = panel().chattingItemTemp[i].Get();
    if (auto* image = dynamic_cast<SwoonixChatImage*>(item)) return image->locked;
    if (auto* voice = dynamic_cast<SwoonixVoiceChat*>(item)) return voice->locked;
    return nullptr;
  };
  ASSERT_TRUE(lockOf(0) && lockOf(1));
  ASSERT_TRUE(lockOf(1)->activeSelf());
  RunFor(1);  // the scroll to the newest settles

  // The newer bubble is bought first, which leaves the older one with an outdated lock. Both
  // bubbles have the same object name, so they are tapped by object and not by path.
  TapObject(*lockOf(1)->Find("BuyButton"));
  RunFor(0.5);
  EXPECT_EQ(Coins(), 25);
  EXPECT_EQ(prefs().GetInt(c.key), 1);
  // A bought picture may open in the viewer over the chat, which has to be closed before the other
  // bubble can be tapped.
  if (hub().showPicture) {
    Click("Canvas/Viewer/CloseButton");
    RunFor(0.5);
  }
  // Without a lock still showing here, the next tap would prove nothing.
  ASSERT_TRUE(lockOf(0)->activeInHierarchy()) << "the other bubble has not been told yet";
  TapObject(*lockOf(0)->Find("BuyButton"));
  RunFor(0.5);
  EXPECT_EQ(Coins(), 25);
  EXPECT_EQ(prefs().GetInt(c.key), 1);
  EXPECT_FALSE(lockOf(0)->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Items, SharedOwnershipTest,
                         ::testing::Values(SharedItem{"Picture", "spawnImage(ChatPhotoRight;\"beach\";600;800;15C)\n",
                                                      "Aira_Album_beach"},
                                           SharedItem{"Voice", "spawnVoice(ChatVoiceRight;\"hello\";15C)\n",
                                                      "Aira_Voice_hello"}),
                         [](const ::testing::TestParamInfo<SharedItem>& row) { return std::string(row.param.name); });

}  // namespace
