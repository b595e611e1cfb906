// What the player hears: the scenes' music and the effects of the chat app, from the game's own
// clips (content/Audio), through the real triggers.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/resources/Resources.h"
#include "game/shared/Music.h"
#include "tests/game/chat/ChatPanelFixture.h"
#include "tests/game/scenes/ChatAppSceneFixture.h"

using ::testing::Contains;
using ::testing::IsSupersetOf;

namespace {

// Names of the clips the silent backend was asked to play. The list keeps growing across scene
// changes, so a name that is present shows only that the clip was played at some point, not when.
// The cast is to a reference and throws std::bad_cast if the runtime holds another backend.
const std::vector<std::string>& Heard(Engine::Runtime& runtime) {
  return dynamic_cast<Engine::SilentAudioBackend&>(runtime.audio().backend()).played();
}

using MusicTest = ChatAppSceneFixture;

TEST_F(MusicTest, TheMenuAndTheChatAppPlayTheirOwnTrack) {
  ASSERT_TRUE(runtime().LoadSceneImmediate("mainMenu"));
  // The scene fades in before it takes taps.
  RunFor(0.6);
  ASSERT_TRUE(Music::instance);
  EXPECT_EQ(Music::instance->playing(), Music::Type::MainMenu);
  ASSERT_TRUE(Music::instance->source && Music::instance->source->clip);
  EXPECT_EQ(Music::instance->source->clip->name, "MainMenu");
  EXPECT_TRUE(Music::instance->source->isPlaying());
  EXPECT_THAT(Heard(runtime()), Contains("MainMenu"));

  Click("Canvas/PlayButton");
  // The scene change isn't immediate, so the test waits for it and then gives the new scene two
  // frames to switch the track.
  EXPECT_TRUE(RunUntil([&] { return runtime().activeSceneName() == Scene; }, 5, "the chat app"));
  RunFrames(2);
  EXPECT_EQ(Music::instance->playing(), Music::Type::ChatApp);
  EXPECT_EQ(Music::instance->source->clip->name, "ChatApp");
  EXPECT_TRUE(Music::instance->source->isPlaying());
  // The press on the menu's button clicked.
  EXPECT_THAT(Heard(runtime()), IsSupersetOf({"MainMenu", "Click", "ChatApp"}));
}

TEST_F(MusicTest, LikingACardSoundsTheMatch) {
  Visited();
  Open();
  Click("Canvas/Deck/LikeDislike/LikeButton");
  RunFor(1);
  EXPECT_THAT(Heard(runtime()), IsSupersetOf({"Click", "Match"}));
}

class SoundCueTest : public ChatPanelFixture {
 protected:
  void SetUp() override {
    // The clips have to be in the resource root before LoadChatScene runs in the test.
    std::filesystem::copy(ContentRoot() / "Audio", root() / "Audio", std::filesystem::copy_options::recursive);
  }
  std::filesystem::path root() const { return runtime_->resources().root(); }
};

TEST_F(SoundCueTest, APictureBoughtThenMessagesInAndOut) {
  Photo(1, "beach");
  // The picture costs 15 coins, so the 40 set below become 25 once it is bought.
  Script("Episode 1",
         "spawnImage(ChatPhotoRight;\"beach\";600;800;15C)\n"
         "spawnChat(LeftChat;\"Hi there\")\n"
         "spawnChat(RightChat;\"You\";\"Hello\")\n");
  LoadChatScene();
  SetCoins(40);
  OpenChat();
  TapToContinue();
  RunFrames(2);
  runtime().ui().RebuildLayout();
  // The list is cumulative, so this check before the press ties the later cue to the purchase.
  EXPECT_THAT(Heard(runtime()), ::testing::Not(Contains("CoinSpent")));
  Click(Panel("ChatView/ChatContainer/ChatPhotoRight/Border/Photo/Locked/BuyButton"));
  RunFor(1);
  EXPECT_EQ(Coins(), 25);
  EXPECT_THAT(Heard(runtime()), IsSupersetOf({"CoinSpent", "PictureUnlocked", "Toast"}));
  EXPECT_THAT(Heard(runtime()), ::testing::Not(Contains("MessageIn")));

  // Buying opened the viewer over the chat; it is closed before the tap that continues the script.
  Click("Canvas/Viewer/CloseButton");
  RunFor(1);
  TapToContinue();
  // Three entries are the picture and the two messages, one incoming and one outgoing.
  EXPECT_TRUE(RunUntil([&] { return Screen().size() == 3; }, 10, "both messages"));
  RunFor(0.5);
  EXPECT_THAT(Heard(runtime()), IsSupersetOf({"MessageIn", "MessageSent"}));
}

}  // namespace
