#include <gmock/gmock.h>

#include <map>
#include <string>

#include "engine/ui/ScrollRect.h"
#include "tests/game/chat/ChatPanelFixture.h"

namespace {

// What a bubble looked like: its place in the column and what it says.
struct Look {
  Engine::Vec2 position;
  Engine::Vec2 size;
  std::string text;
};

class LongChatTest : public ChatPanelFixture {
 protected:
  static std::string Line(int i) {
    return i % 2 == 0 ? "spawnChat(LeftChat;\"Message number " + std::to_string(i) + " of the evening\")"
                      : "spawnChat(RightChat;\"You\";\"A reply to " + std::to_string(i) + "\")";
  }
  static std::string Lines(int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i) out += Line(i) + "\n";
    return out;
  }

  static std::string SizeOf(const Engine::RectTransform& r) {
    return std::to_string(r.size().x) + "x" + std::to_string(r.size().y);
  }
  static std::string Says(SwoonixChattingItem& item) {
    if (auto* box = dynamic_cast<SwoonixChatBox*>(&item)) {
      return box->gameObject().name() + "|" + (box->senderNameText ? box->senderNameText->text() : "") + "|" +
             box->chatSentenceText->text() + "|" + (box->chatSentenceText->gameObject().activeSelf() ? "text" : "typing") +
             "|" + SizeOf(box->chatSentenceText->rect()) + "|" + SizeOf(*box->borderTextImage);
    }
    if (auto* title = dynamic_cast<SwoonixTittleChat*>(&item)) {
      return "title|" + title->chatSentenceText->text() + "|" + SizeOf(*title->borderTextImage);
    }
    if (auto* image = dynamic_cast<SwoonixChatImage*>(&item)) {
      return image->gameObject().name() + "|" + image->photoName + "|" +
             (image->locked->activeSelf() ? "locked" : "open");
    }
    return "?";
  }
  Look LookOf(SwoonixChattingItem& item) {
    runtime().ui().RebuildLayout();
    const Engine::RectTransform& r = item.rect();
    return {r.anchoredPosition, r.size(), Says(item)};
  }
  // Every whole bubble not recorded yet whose message is complete (a newer one follows).
  void RecordNew(std::map<size_t, Look>& first) {
    auto& items = panel().chattingItemTemp;
    for (size_t i = 0; i + 1 < items.size(); ++i) {
      if (first.count(i) == 0 && items[i]) first[i] = LookOf(*items[i]);
    }
  }
  // Plays to the end of the file at 10 frames a second, recording each bubble as first shown.
  std::map<size_t, Look> PlayThrough(size_t bubbles) {
    std::map<size_t, Look> first;
    frameMicros = Engine::Time::MicrosPerSecond / 10;
    for (int frame = 0; frame < 20000 && panel().historyConversation.size() < bubbles; ++frame) {
      RunFrames(1);
      RecordNew(first);
    }
    RunFor(2);
    RecordNew(first);
    return first;
  }
  Engine::ScrollRect& Scroll() { return *panel().chattingScrollRect; }
  float ScrollY() { return panel().chatContainer->rect().anchoredPosition.y; }
  float ViewHeight() { return Scroll().viewport->size().y; }
  // The bubbles in the view (or within half a view of it) are whole and look as first shown.
  void ExpectViewAsFirstShown(const std::map<size_t, Look>& first) {
    runtime().ui().RebuildLayout();
    const float top = ScrollY();
    const float bottom = top + ViewHeight();
    auto& items = panel().chattingItemTemp;
    int checked = 0;
    for (const auto& [slot, look] : first) {
      float itemTop = -look.position.y;
      float itemBottom = itemTop + look.size.y;
      if (itemBottom < top - ViewHeight() / 2 || itemTop > bottom + ViewHeight() / 2) continue;
      ASSERT_LT(slot, items.size());
      ASSERT_TRUE(items[slot]) << "bubble " << slot << " near the view at " << top << " is parked";
      Look now = LookOf(*items[slot]);
      EXPECT_NEAR(now.position.x, look.position.x, 0.01f) << "bubble " << slot;
      EXPECT_NEAR(now.position.y, look.position.y, 0.01f) << "bubble " << slot;
      EXPECT_NEAR(now.size.x, look.size.x, 0.01f) << "bubble " << slot;
      EXPECT_NEAR(now.size.y, look.size.y, 0.01f) << "bubble " << slot;
      EXPECT_EQ(now.text, look.text) << "bubble " << slot;
      ++checked;
    }
    EXPECT_GT(checked, 3) << "at " << top;
  }
  // Drags the chat down a view at a time to its first message, checking every stop.
  void ScrollBackToTheTop(const std::map<size_t, Look>& first) {
    for (int drag = 0; drag < 200 && ScrollY() > 0.5f; ++drag) {
      Drag("Canvas/Panels/Aira/ChatView", {0, 900}, 0.3);
      RunFor(1.5);
      ExpectViewAsFirstShown(first);
      if (HasFatalFailure()) return;
    }
    EXPECT_LE(ScrollY(), 0.5f) << "the drags never reached the first message";
  }
  size_t BubbleTrees() {
    return pool().pooledSwoonixChatLeft.size() + pool().pooledSwoonixChatRight.size();
  }
};

TEST_F(LongChatTest, PlayedThroughAndScrolledBackEveryBubbleLooksAsWhenFirstShown) {
  constexpr int Bubbles = 240;
  Script("Episode 1", "spawnDialog(\"Monday\")\n" + Lines(1, Bubbles));
  LoadChatScene();
  OpenChat();
  TapToContinue();
  std::map<size_t, Look> first = PlayThrough(Bubbles);
  ASSERT_EQ(first.size(), static_cast<size_t>(Bubbles - 1));
  ASSERT_EQ(panel().chattingItemTemp.size(), static_cast<size_t>(Bubbles));
  // Only the newest bubbles and those near the view are whole: far fewer items than messages.
  EXPECT_TRUE(panel().IsParked(0));
  EXPECT_FALSE(panel().chattingItemTemp[0]);
  EXPECT_LT(BubbleTrees(), 120u);
  const float height = panel().chatContainer->rect().size().y;

  ScrollBackToTheTop(first);
  ASSERT_TRUE(panel().chattingItemTemp[0]);
  EXPECT_EQ(Says(*panel().chattingItemTemp[0]).substr(0, 13), "title|Monday|");
  // Back at the newest message, nothing moved: the column is as tall as before.
  Click(Panel("SetBottomButton"));
  RunFor(2);
  EXPECT_NEAR(panel().chatContainer->rect().size().y, height, 0.01f);
  ExpectViewAsFirstShown(first);
  // Scrolling to and fro left no more items than the view and the newest need.
  EXPECT_LT(BubbleTrees(), 160u);
  EXPECT_EQ(StoredHistory().size(), static_cast<size_t>(Bubbles));
  EXPECT_EQ(StoredHistory().back(), Line(Bubbles - 1));
}

TEST_F(LongChatTest, ReopenedTheLongChatOpensAtItsNewestAndScrollsBackTheSame) {
  constexpr int Bubbles = 200;
  Script("Episode 1", Lines(0, Bubbles));
  LoadChatScene();
  OpenChat();
  TapToContinue();
  std::map<size_t, Look> first = PlayThrough(Bubbles);
  CloseChat();
  RunFor(1);
  OpenChat();
  RunFor(2);
  // The replay parked the old bubbles as it went: the pool holds no more items than before.
  EXPECT_LT(BubbleTrees(), 120u);
  EXPECT_TRUE(panel().IsParked(0));
  EXPECT_EQ(panel().SlotEntry(0), 0);
  ExpectViewAsFirstShown(first);
  ScrollBackToTheTop(first);
}

TEST_F(LongChatTest, ABoughtPictureParkedAndMadeAgainStaysBought) {
  Photo(1, "beach");
  SetCoins(100);
  Script("Episode 1", "spawnImage(ChatPhotoRight;\"beach\";600;800;15C)\n" + Lines(1, 160));
  LoadChatScene();
  SetCoins(100);
  OpenChat();
  TapToContinue();
  RunUntilWaiting();
  Click(Panel("ChatView/ChatContainer/ChatPhotoRight/Border/Photo/Locked/BuyButton"));
  RunFor(0.5);
  ASSERT_EQ(Coins(), 85);
  Click("Canvas/Viewer/CloseButton");
  RunFor(0.5);
  TapToContinue();
  std::map<size_t, Look> first = PlayThrough(160);
  ASSERT_TRUE(panel().IsParked(0));
  ScrollBackToTheTop(first);
  auto* picture = dynamic_cast<SwoonixChatImage*>(panel().chattingItemTemp[0].Get());
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->locked->activeSelf());
  EXPECT_EQ(first[0].text, "ChatPhotoRight|beach|open");
  // Tapping it shows it full screen, as an owned picture does; nothing more is paid.
  TapObject(picture->imageSending->gameObject());
  RunFor(0.5);
  EXPECT_TRUE(Get("Canvas/Viewer").activeSelf());
  EXPECT_EQ(Coins(), 85);
}

TEST_F(LongChatTest, AVoiceNotePlayingFarAboveTheViewPlaysOnAndIsParkedOnceItStops) {
  VoiceClip("long", 400);
  Script("Episode 1", "spawnVoice(ChatVoiceRight;\"long\";0C)\n" + Lines(1, 130));
  LoadChatScene();
  OpenChat();
  TapToContinue();
  RunUntilWaiting();
  Click(Panel("ChatView/ChatContainer/ChatVoice/Bubble/Play"));
  TapToContinue();
  PlayThrough(130);
  ASSERT_FALSE(panel().IsParked(0)) << "parked while it plays";
  auto* voice = dynamic_cast<SwoonixVoiceChat*>(panel().chattingItemTemp[0].Get());
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->audioPlayed);
  EXPECT_GT(voice->audioSlider->value(), 100);
  RunUntil([voice] { return !voice->audioPlayed; }, 400, "the note to end");
  RunFrames(1);
  EXPECT_TRUE(panel().IsParked(0));
}

// A reset keeps the earlier episodes' bubbles, parked ones too, and drops the current one's.
TEST_F(LongChatTest, ResetKeepsTheParkedBubblesOfEarlierEpisodes) {
  Script("Episode 1", "waitForClick()\n" + Lines(0, 3));
  for (int i = 0; i < 125; ++i) prefs().SetString("AiraHistory_Conversation_Data_" + std::to_string(i), Line(i));
  prefs().SetInt("AiraTemp_Amount_History_Conversation_Data", 125);
  prefs().SetInt("EpisodeBeginningConversationStepNum_Aira", 25);
  prefs().SetInt("StepNumber_History_Conversation_Data_Aira", 1);
  LoadChatScene();
  OpenChat();
  RunFor(1);
  ASSERT_EQ(panel().chattingItemTemp.size(), 125u);
  ASSERT_TRUE(panel().IsParked(0));
  Click(Panel("Header/ResetButton"));
  Click(Panel("ResetChatPanel/Box/ResetButton"));
  RunFor(1);
  ASSERT_EQ(panel().chattingItemTemp.size(), 25u);
  EXPECT_EQ(panel().SlotEntry(24), 24);
  // Near the view again, they are whole: the earlier episode's 25 messages, in order.
  std::vector<std::string> screen = Screen();
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen.front(), "L:Message number 0 of the evening");
  EXPECT_EQ(screen.back(), "L:Message number 24 of the evening");
}

}  // namespace
