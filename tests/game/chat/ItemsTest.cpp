/*
 * Checks how chat bubbles, pictures, voice notes, choice boxes and the chat list button look and
 * behave, and what happens to the purse when something is bought. The text measure is tested on
 * its own, with plain calls; the rest play a short script in a loaded chat scene through the
 * fixture. Those tests share one path: write the script and stored values, load the scene, open
 * the chat, tap to start, run frames or seconds, then read the widgets, the balances and the
 * store. Timing matters in them, because many checks look at a state that lasts half a second or
 * less.
 */
#include <gmock/gmock.h>

#include <string>

#include "game/chat/ChatTextMeasure.h"
#include "game/shared/DialogType.h"
#include "tests/game/chat/ChatPanelFixture.h"

using ::testing::ElementsAre;
using ::testing::FloatEq;

namespace {

// One sentence and the width totalPixel must estimate for it. The widths are sums of fixed amounts
// per character, so they can be worked out by hand.
struct PixelCase {
  const char* sentence;
  float width;
};

class TotalPixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(TotalPixelTest, EstimatesTheWidthByCharacterClass) {
  EXPECT_FLOAT_EQ(ChatTextMeasure::totalPixel(GetParam().sentence), GetParam().width);
}

// The rows without a sum add up the same way. In "a>b<c>d" the one "<" adds 106, the three
// brackets 240, a, b and d 75 each, and c a net 55: 626 in all. The last row is one letter of two
// UTF-8 bytes and counts once, as 80. No name function is given, so the cases are known by their
// index: a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Sentences, TotalPixelTest,
                         ::testing::Values(
                             // H is 100, i is 40.
                             PixelCase{"Hi", 140},
                             // c counts as 60 and as 75; the rest term goes negative: 60 + 75 + 75 + 50 - 80.
                             PixelCase{"cat", 180},
                             // Two "<" at 106; "<>Hi</b>" is left: < > < > at 80, H, i, b, and "/" at 80.
                             PixelCase{"<b>Hi</b>", 827},
                             // The first ">" comes before the first "<": nothing is removed.
                             PixelCase{"a>b<c>d", 626}, PixelCase{"", 0}, PixelCase{"m", 125},
                             // q is listed in two classes: 75 + 80 - 80.
                             PixelCase{"q", 75},
                             // Spaces, digits and other letters are 80 each.
                             PixelCase{"a 1", 235}, PixelCase{"\xC3\xA9", 80}));

// The cut runs from the first opening mark to the first closing mark and leaves both marks in
// place. Without a closing mark, or with one that comes too early, the text comes back unchanged.
TEST(ChatTextMeasureTest, RemoveStringKeepsTheBracketsAndDropsTheFirstTagsText) {
  EXPECT_EQ(ChatTextMeasure::RemoveString("<b>Hi</b>", "<", ">"), "<>Hi</b>");
  EXPECT_EQ(ChatTextMeasure::RemoveString("<color=red>x</color>", "<", ">"), "<>x</color>");
  EXPECT_EQ(ChatTextMeasure::RemoveString("a>b<c>d", "<", ">"), "a>b<c>d");
  EXPECT_EQ(ChatTextMeasure::RemoveString("<open", "<", ">"), "<open");
  // Characters of the second text are counted when they occur in the first: "abba" gives 4, the c
  // and the space give none, and "ab" gives 2, so 6.
  EXPECT_EQ(ChatTextMeasure::CheckWordsTotal("ab", "abba cab"), 6);
}

class ItemsTest : public ChatPanelFixture {
 protected:
  // Returns right after the first tap, without waiting, so a test can still catch an item while it
  // is typing. Tests that need a balance do these steps themselves, to set it between loading the
  // scene and opening the chat.
  void Begin(ChatPoolAmounts amounts = {}) {
    LoadChatScene(amounts);
    OpenChat();
    TapToContinue();
  }
  // The index is the item's place in chattingItemTemp, in the order shown. It must hold an item of
  // the type asked for, because the result of the cast is dereferenced at once; at() throws when
  // the index is past the end.
  SwoonixChatBox& Box(size_t i) { return *dynamic_cast<SwoonixChatBox*>(panel().chattingItemTemp.at(i).Get()); }
  SwoonixChatImage& Picture(size_t i) { return *dynamic_cast<SwoonixChatImage*>(panel().chattingItemTemp.at(i).Get()); }
  SwoonixVoiceChat& Voice(size_t i) { return *dynamic_cast<SwoonixVoiceChat*>(panel().chattingItemTemp.at(i).Get()); }
  bool ViewerShown() { return Get("Canvas/Viewer").activeSelf(); }
};

TEST_F(ItemsTest, ATextBubbleTypesAtTheTypingSizeThenTakesItsMeasuredSize) {
  Script(
      "Episode 1",
      "spawnChat(LeftChat;\"Hi\")\n"
      "spawnChat(RightChat;\"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\")\n");
  // Two frames are few enough to find the first bubble still typing, with its sentence hidden.
  Begin();
  RunFrames(2);
  SwoonixChatBox& hi = Box(0);
  EXPECT_TRUE(hi.typingObject->activeSelf());
  EXPECT_FALSE(hi.chatSentenceText->gameObject().activeSelf());
  EXPECT_EQ(hi.chatSentenceText->rect().size(), (Engine::Vec2{510, 125}));
  // The border is the label plus 200 across and 62.5 down: 510 x 125 gives 710 x 187.5. The same
  // margins hold once the text is measured, so 140 wide gives 340, and 2050 gives 2250.
  EXPECT_EQ(hi.borderTextImage->size(), (Engine::Vec2{710, 187.5f}));
  RunUntilWaiting();
  EXPECT_FALSE(hi.typingObject->activeSelf());
  EXPECT_EQ(hi.chatSentenceText->text(), "Hi");
  EXPECT_EQ(hi.senderNameText->text(), "Aira");
  Engine::Vec2 label = hi.chatSentenceText->rect().size();
  // 140 is the totalPixel estimate for "Hi", 100 + 40. Only the width is estimated; the height is
  // the one the label itself prefers.
  EXPECT_FLOAT_EQ(label.x, 140);
  EXPECT_FLOAT_EQ(label.y, hi.chatSentenceText->preferredHeight());
  EXPECT_EQ(hi.borderTextImage->size(), (Engine::Vec2{340, label.y + 62.5f}));
  // 81 "W" are estimated 8100 wide: laid out 2050 wide, the text wraps over several lines.
  SwoonixChatBox& wide = Box(1);
  // The estimate of 8100 is far above the widest label, so the width stops at 2050 and the extra
  // text goes into height.
  EXPECT_FLOAT_EQ(wide.chatSentenceText->rect().size().x, 2050);
  EXPECT_GT(wide.chatSentenceText->rect().size().y, 2 * label.y);
  EXPECT_FLOAT_EQ(wide.borderTextImage->size().x, 2250);
}

TEST_F(ItemsTest, AFreePictureIsOwnedOnceShownAndOpensFullScreenHalfASecondLater) {
  Photo(1, "beach");
  Script("Episode 1", "spawnImage(ChatPhotoLeft;\"beach\";600;800;0C)\nspawnChat(LeftChat;\"after\")\n");
  Begin();
  EXPECT_EQ(prefs().GetString("Swoonix_Button_LastSentence_Aira"), "Send photo");
  // Typing for 0.5 s, then the picture.
  RunFor(0.5);
  ASSERT_THAT(Screen(), ElementsAre("P:L:beach"));
  SwoonixChatImage& picture = Picture(0);
  EXPECT_FALSE(picture.locked->activeSelf());
  // Showing a free picture stores it as owned under two keys: one made of the character and photo
  // name, the other of the number given to Photo.
  EXPECT_EQ(prefs().GetInt("Aira_Album_beach"), 1);
  EXPECT_EQ(prefs().GetInt("Album_1"), 1);
  EXPECT_FALSE(prefs().HasKey("Slot_Owned"));
  EXPECT_EQ(picture.imageSending->rect().size(), (Engine::Vec2{600, 800}));
  // The border adds 20 to each side length of the picture, so 600 x 800 gives 620 x 820.
  EXPECT_EQ(picture.borderImage->size(), (Engine::Vec2{620, 820}));
  EXPECT_FALSE(ViewerShown());
  // The player is not yet waiting for a tap here. It does so only after the viewer has opened.
  EXPECT_FALSE(Waiting());
  // Just over the half second, so that rounding to whole frames cannot leave the viewer still
  // closed.
  RunFor(0.52);
  EXPECT_TRUE(ViewerShown());
  EXPECT_TRUE(hub().showPicture);
  EXPECT_TRUE(Waiting());
  // Once it has scaled in, its close button closes it.
  RunFor(0.3);
  Click("Canvas/Viewer/CloseButton");
  RunFor(0.3);
  EXPECT_FALSE(ViewerShown());
  EXPECT_FALSE(hub().showPicture);
}

// A price with no currency letter is no price: the item is neither free nor for sale.
TEST_F(ItemsTest, AMalformedPriceKeepsPicturesAndVoiceNotesLockedAndUnbuyable) {
  Engine::LogCapture log;
  Photo(1, "beach");
  VoiceClip("hello", 1.0);
  // The two prices are broken in different ways: "15" has an amount and no letter, "C" has a
  // letter and no amount.
  Script("Episode 1", "spawnImage(ChatPhotoRight;\"beach\";600;800;15)\nspawnVoice(ChatVoiceRight;\"hello\";C)\n");
  LoadChatScene();
  // With 100 of each currency, a refusal cannot come from a lack of money.
  SetCoins(100);
  SetDiamonds(100);
  OpenChat();
  TapToContinue();
  RunUntilWaiting();
  TapToContinue();
  RunUntilWaiting();
  ASSERT_TRUE(Picture(0).locked->activeSelf());
  ASSERT_TRUE(Voice(1).locked->activeSelf());
  Click(Panel("ChatView/ChatContainer/ChatPhotoRight/Border/Photo/Locked/BuyButton"));
  Click(Panel("ChatView/ChatContainer/ChatVoice/Bubble/Locked/BuyButton"));
  RunFor(0.5);
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(Diamonds(), 100);
  EXPECT_EQ(prefs().GetInt("Aira_Album_beach"), 0);
  EXPECT_EQ(prefs().GetInt("Aira_Voice_hello"), 0);
  EXPECT_TRUE(Picture(0).locked->activeSelf());
  EXPECT_TRUE(Voice(1).locked->activeSelf());
  EXPECT_FALSE(ViewerShown());
  // No shop opens either: this is not handled as a balance that is too low.
  EXPECT_EQ(ShownDialog(), -1);
  EXPECT_TRUE(log.Contains("15\" does not end in C or D; it stays locked")) << log.text();
}

// No balance is set and the price is 40 diamonds, so the picture can only be open because of the
// stored ownership key. The price text is filled in all the same.
TEST_F(ItemsTest, AnOwnedPaidPictureShowsUnlockedAndOpensFullScreen) {
  Photo(1, "beach");
  prefs().SetInt("Aira_Album_beach", 1);
  Script("Episode 1", "spawnImage(ChatPhotoRight;\"beach\";600;800;40D)\n");
  Begin();
  RunFrames(1);
  EXPECT_FALSE(Picture(0).locked->activeSelf());
  EXPECT_EQ(Picture(0).priceText->text(), "40");
  // Long enough for the half second before the viewer opens, but too short if this picture typed
  // for half a second first, as the left-hand one does.
  RunFor(0.6);
  EXPECT_TRUE(ViewerShown());
}

TEST_F(ItemsTest, AVoiceNoteStopsAndRewindsHalfASecondAfterItsClip) {
  VoiceClip("hello", 3.0);
  Script("Episode 1", "spawnVoice(ChatVoiceRight;\"hello\";0C)\n");
  Begin();
  RunFrames(1);
  SwoonixVoiceChat& voice = Voice(0);
  // The note's length is the clip's 3 seconds plus half a second, and the slider covers the same
  // span.
  EXPECT_FLOAT_EQ(voice.audioLength, 3.5f);
  EXPECT_FLOAT_EQ(voice.audioSlider->maxValue, 3.5f);
  Click(Panel("ChatView/ChatContainer/ChatVoice/Bubble/Play"));
  EXPECT_TRUE(voice.audioPlayed);
  EXPECT_TRUE(voice.pause->gameObject().activeSelf());
  EXPECT_FALSE(voice.play->gameObject().activeSelf());
  EXPECT_TRUE(voice.audioplayer->isPlaying());
  // 3.3 seconds lies after the end of the clip but before 3.5, so the note must still count as
  // playing. The 0.25 that follows brings it to 3.55, past the end.
  RunFor(3.3);
  EXPECT_TRUE(voice.audioPlayed);
  EXPECT_NEAR(voice.audioSlider->value(), voice.timer, 1e-4);
  RunFor(0.25);
  EXPECT_FALSE(voice.audioPlayed);
  EXPECT_FLOAT_EQ(voice.timer, 0);
  EXPECT_FLOAT_EQ(voice.audioSlider->value(), 0);
  EXPECT_TRUE(voice.play->gameObject().activeSelf());
  EXPECT_FALSE(voice.audioplayer->isPlaying());
}

TEST_F(ItemsTest, StartingAVoiceNotePausesTheOtherOne) {
  VoiceClip("a", 3.0);
  VoiceClip("b", 3.0);
  // The waitForClick between the notes is why the test taps and waits twice before both are on
  // screen.
  Script("Episode 1", "spawnVoice(ChatVoiceRight;\"a\";0C)\nwaitForClick()\nspawnVoice(ChatVoiceLeft;\"b\";0C)\n");
  Begin();
  TapToContinue();
  RunUntilWaiting();
  TapToContinue();
  RunUntilWaiting();
  ASSERT_THAT(Screen(), ElementsAre("V:a", "V:b"));
  SwoonixVoiceChat& first = Voice(0);
  SwoonixVoiceChat& second = Voice(1);
  TapObject(first.play->gameObject());
  RunFor(1);
  TapObject(second.play->gameObject());
  EXPECT_FALSE(first.audioPlayed);
  // Paused, not stopped: the player keeps its position, and the timer stays near the one second
  // played.
  EXPECT_TRUE(first.audioplayer->isPaused());
  EXPECT_TRUE(first.play->gameObject().activeSelf());
  EXPECT_GT(first.timer, 0.9f);
  EXPECT_TRUE(second.audioPlayed);
  // Playing the first again resumes where it was paused.
  TapObject(first.play->gameObject());
  EXPECT_TRUE(first.audioplayer->isPlaying());
  // A restart from zero would also be playing, so the time is what shows that the note resumed.
  // The limit is 0.9 and not 1 to leave room for frame steps.
  EXPECT_GT(first.audioplayer->time(), 0.9);
  EXPECT_FALSE(second.audioPlayed);
}

TEST_F(ItemsTest, AVoiceNoteTakenFromThePoolStartsStoppedAtZero) {
  VoiceClip("hello", 3.0);
  Script("Episode 1", "spawnVoice(ChatVoiceRight;\"hello\";0C)\n");
  ChatPoolAmounts amounts;
  // With one voice item in the pool, the reopened chat draws on the item that has just played,
  // which is where leftover state would show.
  amounts.voice = 1;
  Begin(amounts);
  RunFrames(1);
  Click(Panel("ChatView/ChatContainer/ChatVoice/Bubble/Play"));
  RunFor(1);
  // Makes sure the note really had moved on; otherwise the zeros checked after reopening would
  // prove nothing.
  ASSERT_GT(Voice(0).timer, 0.9f);
  CloseChat();
  OpenChat();
  ASSERT_THAT(Screen(), ElementsAre("V:hello"));
  SwoonixVoiceChat& voice = Voice(0);
  EXPECT_FALSE(voice.audioPlayed);
  EXPECT_FLOAT_EQ(voice.timer, 0);
  EXPECT_FLOAT_EQ(voice.audioSlider->value(), 0);
  EXPECT_TRUE(voice.play->gameObject().activeSelf());
  EXPECT_FALSE(voice.pause->gameObject().activeSelf());
  EXPECT_FALSE(voice.audioplayer->isPlaying());
}

// Everything the chat sells, by widget: exactly enough pays (to 0), one short refuses, debits
// nothing and says so (a toast, the shortage panel or the currency's shop).
enum class Widget { Picture, Voice, Option, Reply, Skip };

// One purchase: what is sold, its price as the script writes it, the purse beforehand and what
// must follow. An empty toast means that none is shown.
struct PaidCase {
  const char* name;
  Widget widget;
  const char* price;
  int coins, diamonds;
  bool pays;
  const char* toast;
  bool shortagePanel;
  int dialog;  // -1: none
};

class PaidWidgetTest : public ItemsTest, public ::testing::WithParamInterface<PaidCase> {};

// Every widget goes through the same steps, and only the script, the tap and the final check
// differ. Purse, toast, panel and dialog are read two frames after the tap; ownership, bubbles and
// the viewer are read two seconds later.
TEST_P(PaidWidgetTest, ExactlyEnoughPaysAndOneShortRefuses) {
  const PaidCase& c = GetParam();
  const std::string price = c.price;
  std::string script;
  switch (c.widget) {
    case Widget::Picture:
      Photo(1, "beach");
      script = "spawnImage(ChatPhotoRight;\"beach\";600;800;" + price + ")\n";
      break;
    case Widget::Voice:
      VoiceClip("hello", 1.0);
      script = "spawnVoice(ChatVoiceRight;\"hello\";" + price + ")\n";
      break;
    case Widget::Option:
      // The bubble sits under the branch for this answer, so "Yay" appears only if the answer was
      // accepted.
      script = "spawnChoice(Choice;\"You\"_\"Dinner?\";\"dinner\";\"" + price +
               "\")\nloadOption()\n::OptionChat == \"dinner\"::\nspawnChat(LeftChat;\"Yay\")\n";
      break;
    case Widget::Reply:
      script = "spawnChatBtn(RightChat;\"You\";\"Flowers\";\"" + price + "\")\n";
      break;
    case Widget::Skip:
      // The 600 second wait is far longer than the test runs, so the bubble after it can appear
      // only through a paid skip.
      script = "setCooldown(600;" + price + ")\nspawnChat(RightChat;\"Aira\";\"Here again\")\n";
      break;
  }
  Script("Episode 1", script);
  LoadChatScene();
  SetCoins(c.coins);
  SetDiamonds(c.diamonds);
  OpenChat();
  TapToContinue();
  RunFrames(2);
  switch (c.widget) {
    case Widget::Picture: Click(Panel("ChatView/ChatContainer/ChatPhotoRight/Border/Photo/Locked/BuyButton")); break;
    case Widget::Voice: Click(Panel("ChatView/ChatContainer/ChatVoice/Bubble/Locked/BuyButton")); break;
    case Widget::Option:
    case Widget::Reply: TapChoice(0); break;
    case Widget::Skip: Click(Panel("CooldownPanel/Box/SkipButton")); break;
  }
  RunFrames(2);
  // Paying rows hold exactly the price and nothing of the other currency, so both balances must
  // end at 0. In refused rows both must be untouched.
  EXPECT_EQ(Coins(), c.pays ? 0 : c.coins);
  EXPECT_EQ(Diamonds(), c.pays ? 0 : c.diamonds);
  EXPECT_EQ(ToastText(), c.toast);
  EXPECT_EQ(Shown("InsufficientPanel"), c.shortagePanel);
  EXPECT_EQ(ShownDialog(), c.dialog);
  // Leaves time for the half second before the viewer opens and for a bubble to finish typing.
  RunFor(2);
  switch (c.widget) {
    case Widget::Picture:
      EXPECT_EQ(prefs().GetInt("Aira_Album_beach"), c.pays ? 1 : 0);
      EXPECT_EQ(prefs().GetInt("Album_1"), c.pays ? 1 : 0);
      EXPECT_EQ(Picture(0).locked->activeSelf(), !c.pays);
      EXPECT_EQ(ViewerShown(), c.pays);
      break;
    case Widget::Voice:
      EXPECT_EQ(prefs().GetInt("Aira_Voice_hello"), c.pays ? 1 : 0);
      EXPECT_EQ(Voice(0).locked->activeSelf(), !c.pays);
      break;
    case Widget::Option:
      EXPECT_EQ(Screen(), c.pays ? std::vector<std::string>{"L:Yay"} : std::vector<std::string>{});
      // A refused answer stays on offer, so the player can tap it again; a paid one is taken away.
      EXPECT_EQ(Choices(), c.pays ? std::vector<std::string>{} : std::vector<std::string>{"Dinner?"});
      break;
    case Widget::Reply:
      EXPECT_EQ(Screen(), c.pays ? std::vector<std::string>{"R:Flowers"} : std::vector<std::string>{});
      EXPECT_EQ(Choices(), c.pays ? std::vector<std::string>{} : std::vector<std::string>{"Flowers"});
      break;
    case Widget::Skip:
      EXPECT_EQ(Shown("CooldownPanel"), !c.pays);
      EXPECT_EQ(Screen(), c.pays ? std::vector<std::string>{"R:Here again"} : std::vector<std::string>{});
      break;
  }
}

// The value ShownDialog gives when no dialog is open.
constexpr int NoDialog = -1;
constexpr int CoinShop = static_cast<int>(DialogType::Shop);
constexpr int DiamondShop = static_cast<int>(DialogType::ShopDiamond);
// One diamond short gives the same toast and the diamond shop for all five widgets. One coin short
// differs: pictures, answers and replies open the shortage panel, while voice notes and the skip
// open the coin shop. The picture row with 9 coins and 2 diamonds shows that coins do not make up
// for a missing diamond.
const PaidCase PaidCases[] = {
    {"PictureCoinsExactlyEnough", Widget::Picture, "15C", 15, 0, true, "Picture bought", false, NoDialog},
    {"PictureCoinsOneShort", Widget::Picture, "15C", 14, 0, false, "Insufficient Coin", true, NoDialog},
    {"PictureDiamondsExactlyEnough", Widget::Picture, "3D", 0, 3, true, "Picture bought", false, NoDialog},
    {"PictureDiamondsOneShort", Widget::Picture, "3D", 9, 2, false, "Insufficient Diamond", false, DiamondShop},
    {"VoiceCoinsExactlyEnough", Widget::Voice, "5C", 5, 0, true, "", false, NoDialog},
    {"VoiceCoinsOneShort", Widget::Voice, "5C", 4, 0, false, "Insufficient Coin", false, CoinShop},
    {"VoiceDiamondsExactlyEnough", Widget::Voice, "2D", 0, 2, true, "", false, NoDialog},
    {"VoiceDiamondsOneShort", Widget::Voice, "2D", 0, 1, false, "Insufficient Diamond", false, DiamondShop},
    {"OptionCoinsExactlyEnough", Widget::Option, "30C", 30, 0, true, "", false, NoDialog},
    {"OptionCoinsOneShort", Widget::Option, "30C", 29, 0, false, "", true, NoDialog},
    {"OptionDiamondsExactlyEnough", Widget::Option, "3D", 0, 3, true, "", false, NoDialog},
    {"OptionDiamondsOneShort", Widget::Option, "3D", 0, 2, false, "Insufficient Diamond", false, DiamondShop},
    {"OptionFreeWithNothing", Widget::Option, "0C", 0, 0, true, "", false, NoDialog},
    {"ReplyCoinsExactlyEnough", Widget::Reply, "20C", 20, 0, true, "", false, NoDialog},
    {"ReplyCoinsOneShort", Widget::Reply, "20C", 19, 0, false, "", true, NoDialog},
    {"ReplyDiamondsExactlyEnough", Widget::Reply, "2D", 0, 2, true, "", false, NoDialog},
    {"ReplyDiamondsOneShort", Widget::Reply, "2D", 0, 1, false, "Insufficient Diamond", false, DiamondShop},
    {"SkipCoinsExactlyEnough", Widget::Skip, "20C", 20, 0, true, "", false, NoDialog},
    {"SkipCoinsOneShort", Widget::Skip, "20C", 19, 0, false, "Insufficient Coin", false, CoinShop},
    {"SkipDiamondsExactlyEnough", Widget::Skip, "2D", 0, 2, true, "", false, NoDialog},
    {"SkipDiamondsOneShort", Widget::Skip, "2D", 0, 1, false, "Insufficient Diamond", false, DiamondShop},
};

// The row's name becomes part of the test's name, so each must be unique and valid there.
INSTANTIATE_TEST_SUITE_P(Widgets, PaidWidgetTest, ::testing::ValuesIn(PaidCases),
                         [](const ::testing::TestParamInfo<PaidCase>& row) { return std::string(row.param.name); });

// The text "System.Skip" is shown as six dots. The last option holds a comma and is written inside
// doubled quotes, and must still come out as one plain text.
TEST_F(ItemsTest, ChoiceBoxesShowTheirTextAndPriceAndGrowWithTheirText) {
  Script("Episode 1",
         "spawnChoice(Choice;\"You\"_\"System.Skip\";\"a\";\"0C\"_\"Pay\";\"b\";\"20C\"_\"Gems\";\"c\";\"2D\"_ "
         "\"\"Long one, long enough to wrap over more than one line of the box for sure\";\"d\";\"0C\"\" )\n");
  Begin();
  RunFrames(1);
  ASSERT_THAT(Choices(), ElementsAre("......", "Pay", "Gems",
                                     "Long one, long enough to wrap over more than one line of the box for sure"));
  auto box = [this](size_t i) -> SwoonixChoiceBox& { return *panel().choice.at(i); };
  // A free option hides its price. A paid one shows the amount without its letter, which is kept
  // apart in the coin flag.
  EXPECT_FALSE(box(0).priceText->gameObject().activeSelf());
  EXPECT_TRUE(box(1).priceText->gameObject().activeSelf());
  EXPECT_EQ(box(1).priceText->text(), "20");
  EXPECT_EQ(box(1).price, 20);
  EXPECT_TRUE(box(1).coin);
  EXPECT_FALSE(box(2).coin);
  EXPECT_FALSE(box(1).sendMassageObject->activeSelf());
  for (size_t i = 0; i < 4; ++i) {
    // The box is 50 higher than its text wants, so a text that wraps makes a higher box.
    EXPECT_FLOAT_EQ(box(i).borderRect->size().y, box(i).chatSentenceText->preferredHeight() + 50);
  }
  EXPECT_GT(box(3).borderRect->size().y, box(1).borderRect->size().y);
}

TEST_F(ItemsTest, AFreeReplyButtonShowsTheSendArrowAndAPaidOneItsPrice) {
  Script("Episode 1", "spawnChatBtn(RightChat;\"Free\")\nspawnChatBtn(RightChat;\"You\";\"Paid\";\"20C\")\n"
                      "spawnChatBtn(RightChat;\"You\";\"Dear\";\"2D\")\n");
  LoadChatScene();
  // Exactly enough for the second reply. The diamond reply is only looked at, never tapped, so it
  // needs no balance.
  SetCoins(20);
  OpenChat();
  TapToContinue();
  SwoonixChoiceBox& free = *panel().choice.at(0);
  EXPECT_TRUE(free.sendMassageObject->activeSelf());
  EXPECT_FALSE(free.priceText->gameObject().activeSelf());
  EXPECT_TRUE(free.spawnChatButton);
  TapChoice(0);
  // The next reply takes index 0 again, so the test waits until its text is on offer before it
  // reads that box.
  RunUntil([this] { return Choices() == std::vector<std::string>{"Paid"}; }, 3, "the paid reply");
  SwoonixChoiceBox& paid = *panel().choice.at(0);
  EXPECT_FALSE(paid.sendMassageObject->activeSelf());
  EXPECT_TRUE(paid.priceText->gameObject().activeSelf());
  EXPECT_EQ(paid.priceText->text(), "20");
  EXPECT_TRUE(paid.priceImageObject->activeSelf());
  EXPECT_EQ(paid.coinPriceImage->sprite, paid.coinSprite);
  TapChoice(0);
  RunUntil([this] { return Choices() == std::vector<std::string>{"Dear"}; }, 3, "the diamond reply");
  SwoonixChoiceBox& dear = *panel().choice.at(0);
  EXPECT_EQ(dear.priceText->text(), "2");
  EXPECT_EQ(dear.coinPriceImage->sprite, dear.diamondSprite);
}

TEST_F(ItemsTest, TheChatButtonShowsTheNewMessagesAndClearsThemWhenTapped) {
  Script("Episode 1", "waitForClick()\n");
  // Two of the three new messages counted in total are Aira's. Opening her chat takes her two off
  // the total, 3 - 2 = 1, and sets her own count to 0.
  prefs().SetInt("Aira_New_Message", 2);
  prefs().SetInt("Message_New_Info", 3);
  prefs().SetInt("Aira_Swoonix_AutoStart", 1);
  LoadChatScene();
  ShowChatList();
  SwoonixChatButton& button = *Get(ButtonPath()).GetComponent<SwoonixChatButton>();
  EXPECT_EQ(button.nameText->text(), "Aira");
  EXPECT_EQ(button.notificationText->text(), "2");
  EXPECT_TRUE(button.newMassage->gameObject().activeSelf());
  OpenChat();
  // The default of -1 tells a stored 0 from a key that is not there.
  EXPECT_EQ(prefs().GetInt("Aira_New_Message", -1), 0);
  EXPECT_EQ(prefs().GetInt("Message_New_Info"), 1);
  EXPECT_FALSE(button.newMassage->gameObject().activeSelf());
  EXPECT_EQ(prefs().GetString("Match3_Girls_Selected"), "Aira");
  EXPECT_EQ(prefs().GetInt("Swoonix_First_Chatting"), 1);
}

}  // namespace
