// The result screens of the sample story as a player reads them: which episode it was, what of it
// he owns and what comes next; a success marks the episode finished on the map; the screens'
// own buttons start the episode over and open the configured page through the platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/shared/ConfigController.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/StoryScene.h"
#include "tests/support/SceneFixture.h"

namespace {

class StoryResultTest : public SceneFixture {
 protected:
  std::vector<std::string> opened;
  void SetUp() override {
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = ContentRoot();
    config.openUrl = [this](const std::string& url) { opened.push_back(url); };
    Reset(std::move(config));
    ConfigController::Reload();
    RegisterScenes(runtime().scenes());
    RegisterStoryScenes(runtime());
  }
  Engine::Prefs& prefs() { return runtime().prefs(); }
  std::string Text(const std::string& path) { return Get(path).GetComponent<Engine::Label>()->text(); }
  void Open(const std::string& scene) {
    ASSERT_TRUE(runtime().LoadSceneImmediate(scene));
    RunFor(2.5);
  }
};

TEST_F(StoryResultTest, ASuccessNamesTheEpisodeWhatHeOwnsAndWhatIsNextAndMarksItFinishedOnTheMap) {
  struct Case {
    const char* language;
    const char* scene;
    int paidNext;  // the next world was bought
    const char* title;
    const char* pictures;
    const char* next;
  };
  for (const Case& c : {Case{"en", "scene2", 0, "Episode 2: The Lantern Festival", "Her pictures: 1 / 1",
                             "Episode 3 opens on the map for 1 key."},
                        Case{"id", "scene1", 1, "Episode 1: Pertemuan di Kafe Hujan", "Fotonya: 0 / 1",
                             "Episode 2 sudah terbuka di peta."},
                        Case{"en", "scene3", 0, "Episode 3: A Promise on the Rooftop", "Her pictures: 0 / 1",
                             "That was the last episode, for now."}}) {
    SCOPED_TRACE(c.scene);
    prefs().DeleteAll();
    prefs().SetString("LangPref", c.language);
    prefs().SetString("currentSceneName", c.scene);
    prefs().SetInt("story_ulva_lantern_Unlocked", 1);
    if (c.paidNext) {
      // As the map's unlock leaves it.
      prefs().SetInt("unlockedWorld", 1);
      prefs().SetInt("HiScoreLevel", 6);
      prefs().SetInt("paidWorld_1", 1);
    }
    Open("gameSuccess");
    EXPECT_EQ(Text("Canvas/EpisodeTitle"), c.title);
    EXPECT_EQ(Text("Canvas/EpisodePictures"), c.pictures);
    EXPECT_EQ(Text("Canvas/EpisodeNext"), c.next);
    EXPECT_EQ(prefs().GetInt(std::string("episodeFinished_") + c.scene, 0), 1);
  }
  // On the map: the finished episode carries its mark, the others not.
  Open("selectEpisode");
  EXPECT_TRUE(Get("Canvas/Worlds/World2/Finished").activeSelf());
  EXPECT_FALSE(Get("Canvas/Worlds/World0/Finished").activeSelf());
}

TEST_F(StoryResultTest, AGameOverDoesNotMarkTheEpisodeFinished) {
  prefs().SetString("currentSceneName", "scene2");
  Open("gameOver");
  EXPECT_EQ(Text("Canvas/EpisodeTitle"), "Episode 2: Festival Lampion");
  EXPECT_FALSE(prefs().HasKey("episodeFinished_scene2"));
}

// A play-through from the beginning: what the last one bought (the golden lantern) was used up.
TEST_F(StoryResultTest, StartOverPlaysTheEpisodeFromItsBeginningWithoutItsPurchases) {
  prefs().SetString("currentSceneName", "scene2");
  prefs().SetString("SkipIntroBlock1", "River");
  prefs().SetInt("SkipIntro", 1);
  prefs().SetInt("scene2_Kept_golden", 1);
  Open("gameOver");
  Click("Canvas/StartOver");
  RunUntil([&] { return runtime().activeSceneName() == "scene2"; }, 4, "the episode");
  EXPECT_EQ(prefs().GetString("SkipIntroBlock1", "x"), "");
  EXPECT_EQ(prefs().GetInt("SkipIntro", -1), 0);
  RunFor(0.5);
  EXPECT_EQ(prefs().GetInt("scene2_Kept_golden", -1), 0);
}

TEST_F(StoryResultTest, MoreStoriesOpensTheConfiguredPageThroughThePlatformAfterTheDelay) {
  prefs().SetString("currentSceneName", "scene1");
  Open("gameSuccess");
  Click("Canvas/MoreStories");
  RunFor(0.9);
  EXPECT_TRUE(opened.empty());
  RunFor(0.2);
  EXPECT_EQ(opened, std::vector<std::string>{"https://swoonix.example/stories"});
}

TEST_F(StoryResultTest, OnlyASecureWebAddressIsHandedToThePlatform) {
  for (const char* url : {"file:///etc/passwd", "http://swoonix.example/", "javascript:alert(1)", "",
                          "https://a.example/x y"})
    runtime().OpenUrl(url);
  EXPECT_TRUE(opened.empty());
  runtime().OpenUrl("https://a.example/ok");
  EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/ok"});
}

}  // namespace
