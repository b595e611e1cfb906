/*
 * Runs the chat's object pool inside a loaded scene, from filling it to handing items out and
 * taking them back. Each test writes its script first, then loads the scene with the pool amounts
 * it needs; the panel tests go on to open the chat, so that bubbles are drawn from the pool by the
 * script itself. An item counts as free while its game object is inactive, and that flag is the
 * state the pool, the panel and these checks share.
 */
#include <gmock/gmock.h>

#include "tests/game/chat/ChatPanelFixture.h"

using ::testing::ElementsAre;

namespace {

class PoolTest : public ChatPanelFixture {
 protected:
  Engine::Object& Idle() { return Get("Canvas/ChatPool/Idle"); }
  // An ASSERT that fails in here leaves this helper but not the calling test, so the test's later
  // checks still run. The null check has to come before the dereferences below it.
  template <class T>
  void ExpectIdleUnderThePool(const std::vector<Engine::Ref<T>>& list, size_t count) {
    ASSERT_EQ(list.size(), count);
    for (const auto& ref : list) {
      ASSERT_TRUE(ref);
      EXPECT_FALSE(ref->gameObject().activeSelf());
      EXPECT_TRUE(ref->gameObject().IsChildOf(Idle()));
      EXPECT_EQ(ref->poolManger, &pool());
    }
  }
};

TEST_F(PoolTest, CreatesEveryKindInactiveUnderItsContainerWhenTheSceneStarts) {
  Script("Episode 1", "waitForClick()\n");
  // The amounts are positional: left text, right text, left image, right image, left voice, wait,
  // tittle. The checks below follow the same order.
  LoadChatScene({3, 4, 1, 2, 2, 1, 3});
  EXPECT_EQ(SwoonixObjectPoolManger::SharedInstance, &pool());
  ExpectIdleUnderThePool(pool().pooledSwoonixChatLeft, 3);
  ExpectIdleUnderThePool(pool().pooledSwoonixChatRight, 4);
  ExpectIdleUnderThePool(pool().pooledSwoonixChatImageLeft, 1);
  ExpectIdleUnderThePool(pool().pooledSwoonixChatImageRight, 2);
  ExpectIdleUnderThePool(pool().pooledSwoonixVoiceChatLeft, 2);
  ExpectIdleUnderThePool(pool().pooledSwoonixChatWait, 1);
  ExpectIdleUnderThePool(pool().pooledSwoonixTittleChat, 3);
  // Idle items never awoke: they start when first placed.
  EXPECT_FALSE(pool().pooledSwoonixChatLeft[0]->awoken());
}

TEST_F(PoolTest, FixedKindsHandOutIdleItemsUntilNoneIsLeft) {
  Script("Episode 1", "waitForClick()\n");
  ChatPoolAmounts amounts;
  amounts.tittle = 2;
  LoadChatScene(amounts);
  SwoonixTittleChat* first = pool().GetPooledSwoonixTittleChat();
  ASSERT_NE(first, nullptr);
  // Asking does not reserve an item: the same one comes back until the caller activates it.
  EXPECT_EQ(pool().GetPooledSwoonixTittleChat(), first);
  first->gameObject().SetActive(true);
  SwoonixTittleChat* second = pool().GetPooledSwoonixTittleChat();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  second->gameObject().SetActive(true);
  // Both items are active now and this kind does not grow, so callers must be ready for null.
  EXPECT_EQ(pool().GetPooledSwoonixTittleChat(), nullptr);
  first->BackToPoolContainer();
  EXPECT_EQ(pool().GetPooledSwoonixTittleChat(), first);
}

TEST_F(PoolTest, TextKindsGrowByFiveWhenEveryBubbleIsPlaced) {
  Script(
      "Episode 1",
      "spawnChat(LeftChat;\"1\")\nspawnChat(LeftChat;\"2\")\nspawnChat(RightChat;\"3\")\nspawnChat(RightChat;\"4\")\n");
  ChatPoolAmounts amounts;
  // One left bubble serves "1"; "2" finds none idle and adds five, giving 6. The right side starts
  // at 0, so "3" adds five and "4" uses one of them.
  amounts.chatLeft = 1;
  amounts.chatRight = 0;
  LoadChatScene(amounts);
  OpenChat();
  TapToContinue();
  RunUntilWaiting();
  EXPECT_THAT(Screen(), ElementsAre("L:1", "L:2", "R:3", "R:4"));
  EXPECT_EQ(pool().pooledSwoonixChatLeft.size(), 6u);
  EXPECT_EQ(pool().amountSwoonixChatLeftToPool, 6);
  EXPECT_EQ(pool().pooledSwoonixChatRight.size(), 5u);
  EXPECT_EQ(pool().amountSwoonixChatRightToPool, 5);
}

TEST_F(PoolTest, ClosingThePanelReturnsEveryBubbleInTheTypingLook) {
  Photo(1, "beach");
  Script("Episode 1",
         "spawnChat(LeftChat;\"Hi\")\nspawnDialog(\"Monday\")\nspawnImage(ChatPhotoRight;\"beach\";600;800;0C)\n");
  LoadChatScene();
  OpenChat();
  TapToContinue();
  RunUntilWaiting();
  ASSERT_EQ(Screen().size(), 3u);
  // Taken before closing, because closing empties the list while the bubble itself lives on in the
  // pool.
  SwoonixChatBox* box = dynamic_cast<SwoonixChatBox*>(panel().chattingItemTemp[0].Get());
  CloseChat();
  EXPECT_FALSE(Get("Canvas/Panels").activeSelf());
  EXPECT_EQ(prefs().GetInt("ShowListChatting"), 1);
  EXPECT_TRUE(panel().chattingItemTemp.empty());
  EXPECT_EQ(Get(Panel("ChatView/ChatContainer")).childCount(), 0u);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->gameObject().IsChildOf(Get("Canvas/ChatPool/Idle")));
  EXPECT_TRUE(box->typingObject->activeSelf());
  EXPECT_FALSE(box->chatSentenceText->gameObject().activeSelf());
  EXPECT_EQ(SwoonixObjectPoolManger::IdleCount(pool().pooledSwoonixTittleChat), pool().amountSwoonixTittleChatToPool);
  // Shown again, the screen is rebuilt from the pool.
  OpenChat();
  EXPECT_EQ(Screen().size(), 3u);
}

}  // namespace
