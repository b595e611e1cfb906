#include "game/chat/ChatStepAnchor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Outcome = ChatStepAnchor::Outcome;

TEST(ChatStepAnchor, AStoredFingerprintReadsBackAndAnythingElseIsRefused) {
  ChatStepAnchor::Fingerprint f{"id", 0x0123456789abcdefull, 42};
  EXPECT_EQ(f.ToString(), "id:0123456789abcdef-000000000000002a");
  auto back = ChatStepAnchor::Fingerprint::Parse(f.ToString());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->language, "id");
  EXPECT_EQ(back->own, f.own);
  EXPECT_EQ(back->before, f.before);
  for (const char* bad : {"", "id", "id:", "id:0123456789abcdef", "id:0123456789abcdef-00000000000000zz",
                          "id:0123456789ABCDEF-000000000000002a", "id:0123456789abcdef-000000000000002a0",
                          "a-language-name-that-is-too-long:0123456789abcdef-000000000000002a"}) {
    EXPECT_FALSE(ChatStepAnchor::Fingerprint::Parse(bad)) << bad;
  }
}

// A save on the second of two identical waits: found by the line before it, not by the nearest text.
TEST(ChatStepAnchor, ARepeatedLineIsFoundByTheLineBeforeIt) {
  const std::vector<std::string> before = {"spawnChat(LeftChat;\"a\")", "waitForClick()", "spawnChat(LeftChat;\"b\")",
                                           "waitForClick()", "spawnChat(LeftChat;\"c\")"};
  const auto saved = ChatStepAnchor::Of(before, 3, "id");
  // Two lines in front of the first wait: the old number 3 is now the first wait.
  std::vector<std::string> after = before;
  after.insert(after.begin(), {"spawnChat(LeftChat;\"x\")", "spawnChat(LeftChat;\"y\")"});
  const std::vector<std::string> played = {before[0], before[2]};
  ChatStepAnchor::Result r = ChatStepAnchor::Reanchor(after, 4, false, saved, played);
  EXPECT_EQ(r.outcome, Outcome::Moved);
  EXPECT_EQ(r.anchorStep, 5);
  EXPECT_EQ(r.position, 6);
  // Nothing of the episode left: its start.
  r = ChatStepAnchor::Reanchor(std::vector<std::string>{"spawnChat(LeftChat;\"z\")"}, 4, false, saved, played);
  EXPECT_EQ(r.outcome, Outcome::Start);
  EXPECT_EQ(r.position, 0);
}

}  // namespace
