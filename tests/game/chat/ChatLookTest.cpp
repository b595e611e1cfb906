// What the chat panel shows around its messages: hints and panels over the chat.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/ui/UiQuery.h"
#include "tests/game/chat/ChatPanelFixture.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

class ChatLookTest : public ChatPanelFixture {
 protected:
  // The texts a player reads (not under an opaque panel).
  std::vector<std::string> Readable() {
    // Text under an opaque panel is dropped, so a hint that is merely covered counts as hidden.
    std::vector<std::string> out;
    for (const Engine::VisibleText& t : Engine::CollectVisibleTexts(runtime()))
      if (!t.covered) out.push_back(t.text);
    return out;
  }
};

TEST_F(ChatLookTest, TheTapToContinueHintHidesWhileAPanelIsOverTheChat) {
  // Indonesian, the language Script() writes for by default.
  const std::string hint = "Ketuk untuk lanjut";
  Script("Episode 1",
         "spawnChat(RightChat;\"Aira\";\"See you\")\n"
         "waitForClick()\n"
         "setCooldown(600;20C)\n"
         "spawnChat(RightChat;\"Aira\";\"Here again\")\n"
         "setEndChat(success; \"Lovely\")\n");
  LoadChatScene();
  SetCoins(50);
  OpenChat();
  TapToContinue();
  // Seeing the hint here first proves the text is right, which gives the later checks for its
  // absence their meaning.
  ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 10, "the pause"));
  RunFrames(2);
  EXPECT_THAT(Readable(), Contains(hint));

  // Leaves the waitForClick() pause, and playback goes on to the cooldown.
  TapToContinue();
  ASSERT_TRUE(RunUntil([&] { return Shown("CooldownPanel"); }, 10, "the cooldown"));
  RunFrames(2);
  EXPECT_THAT(Readable(), Not(Contains(hint)));

  // The 50 coins cover the price of 20. After the skip the script runs through to its ending
  // without another tap.
  Click(Panel("CooldownPanel/Box/SkipButton"));
  ASSERT_TRUE(RunUntil([&] { return Shown("EndChatPanel"); }, 10, "the ending"));
  RunFrames(2);
  EXPECT_THAT(Readable(), Not(Contains(hint)));
}

}  // namespace
