// What a crash leaves: the save file as it stood after the last frame (its WAL journal included),
// copied while the game still runs, and a new session started on the copy. Whatever was paid for
// before the crash stays delivered.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "engine/prefs/SqlitePrefsBackend.h"
#include "engine/resources/Resources.h"
#include "tests/game/chat/ChatPanelFixture.h"

namespace fs = std::filesystem;

namespace {

class CrashRobustnessTest : public ChatPanelFixture {
 protected:
  fs::path dir = fs::temp_directory_path() / ("swoonix_crash_" + std::to_string(getpid()));
  fs::path content;

  CrashRobustnessTest() : content(runtime().resources().root()) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~CrashRobustnessTest() override {
    runtime_.reset();
    fs::remove_all(dir);
  }

  // A new session of the game on `file`.
  void StartOn(const fs::path& file) {
    runtime_.reset();
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = content;
    config.prefsBackend = std::make_unique<Engine::SqlitePrefsBackend>(file);
    Reset(std::move(config));
  }
  // The file as a crash now would leave it: what the frames committed, nothing of the shutdown.
  fs::path CrashImage(const fs::path& file, const std::string& name) {
    fs::path image = dir / name;
    for (const char* suffix : {"", "-wal"}) {
      fs::path from = file.string() + suffix;
      if (fs::exists(from)) fs::copy_file(from, image.string() + suffix);
    }
    return image;
  }
};

// The player left during a cooldown (its time left is stored), came back, paid to skip it, and
// the game crashed before she left again.
TEST_F(CrashRobustnessTest, ACooldownSkipPaidBeforeACrashStaysSkipped) {
  Script("Episode 1", "setCooldown(600;20C)\nspawnChat(RightChat;\"Aira\";\"Here again\")\n");
  const fs::path save = dir / "prefs.db";
  StartOn(save);
  LoadChatScene();
  SetCoins(50);
  OpenChat();
  TapToContinue();
  RunFrames(2);
  ASSERT_TRUE(Shown("CooldownPanel"));
  hub().SaveCooldownData();  // as leaving the chat app does
  RunFrames(1);

  StartOn(save);
  LoadChatScene();
  OpenChat();
  RunFrames(2);
  ASSERT_TRUE(Shown("CooldownPanel"));
  Click(Panel("CooldownPanel/Box/SkipButton"));
  ASSERT_EQ(Coins(), 30);
  RunFrames(2);
  ASSERT_FALSE(Shown("CooldownPanel"));
  const fs::path crashed = CrashImage(save, "crashed.db");

  StartOn(crashed);
  LoadChatScene();
  EXPECT_EQ(Coins(), 30);
  OpenChat();
  RunFrames(2);
  EXPECT_FALSE(Shown("CooldownPanel")) << "the skip was paid for";
  RunFor(2);
  EXPECT_THAT(Screen(), ::testing::ElementsAre("R:Here again"));
}

}  // namespace
