/*
 * Checks the screen fader: the timing of its animations, the scene changes it makes once the
 * screen is covered, and what it stores on the way. Each registered scene is built by the same
 * function, which places a fader, a selection view and probes on one canvas. The probes write to
 * fields of the fixture, so their records outlast the scene they sat in. Tests open a scene, let
 * its opening fade finish, start a fade and count frames. Preferences and the bundle switch have
 * to be set before the scene is opened.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/infra/BundleSceneLoader.h"
#include "game/infra/CooldownDataSaver.h"
#include "game/scenes/InfraPrefabs.h"
#include "game/infra/TransitionManager.h"
#include "game/infra/UITransition.h"
#include "tests/support/SceneFixture.h"

namespace {

// Stands in for the chat hub.
class CooldownProbe : public Engine::Component, public CooldownDataSaver {
 public:
  explicit CooldownProbe(int& saves) : saves_(saves) {}
  void SaveCooldownData() override { ++saves_; }

 private:
  // Refers to the fixture's counter, because the probe is gone by the time a test reads the count
  // after a scene change.
  int& saves_;
};

// Stands in for the asset-bundle manager.
class BundleProbe : public Engine::Component, public BundleSceneLoader {
 public:
  explicit BundleProbe(std::vector<std::string>& targets) : targets_(targets) {}
  // Only records the name and loads nothing, so the active scene stays as it was when this probe
  // takes the change.
  void GoToScene(const std::string& sceneName) override { targets_.push_back(sceneName); }

 private:
  std::vector<std::string>& targets_;
};

class UITransitionTest : public SceneFixture {
 public:
  // At 60 frames a second, 0.25 s is 15 frames. Tests state times as multiples of this.
  static constexpr int D = 15;  // frames of d = 0.25 s
  int saves = 0;
  // Counts scene builds, which is how a reload of the active scene shows, since its name doesn't
  // change.
  int builds = 0;
  std::vector<std::string> bundleTargets;
  // Read while a scene is built, so set it before Open().
  bool withBundleManager = false;

  UITransitionTest() {
    for (const char* name : {"mainMenu", "RoomScene", "SwoonixMainmenu", "scene1", "selectEpisode"})
      runtime().scenes().Register(name, [this](Engine::Scene&) { Build(); });
  }

  // The cooldown probe is present in each scene, so whether a save happens depends on the fader's
  // own rule and not on finding something to save.
  void Build() {
    ++builds;
    Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas", TransitionSortOrder);
    Engine::Object& selection = canvas.gameObject().CreateChild("GirlSelection");
    Engine::Object& fader = runtime().Instantiate(MakeUITransition(), &canvas.gameObject(), "UITransition");
    fader.GetComponent<UITransition>()->girlSelectionUI = &selection;
    canvas.gameObject().AddComponent<CooldownProbe>(saves);
    if (withBundleManager) canvas.gameObject().AddComponent<BundleProbe>(bundleTargets);
  }
  void Open(const std::string& scene) {
    ASSERT_TRUE(runtime().LoadSceneImmediate(scene));
    // The fade-in takes 2d, and the extra frame lets the new scene get started. Without this wait
    // the opening fade would still be moving the images when a test starts its own.
    RunFrames(2 * D + 1);  // the opening fade-in
  }
  // Searched for on each call, since a scene change replaces the fader and an older reference
  // would dangle.
  UITransition& fader() { return *runtime().FindFirst<UITransition>(); }
  float WipeX() { return fader().transitionImage->localScale.x; }
  Engine::Vec3 Loading() { return fader().loadingImage->localScale; }
};

// Samples each animation at the joints of its timeline. FadeOutFadeIn, for example, has the wipe
// closed at d and the loading image up at 2d, holds until 7d, folds the image by 8d and opens the
// wipe by 9d.
TEST_F(UITransitionTest, FadesFollowTheirTimelines) {
  struct Point {
    int atD;  // time in units of d
    float wipeX, loadingX, loadingY;
    int selection;  // -1: not checked, else whether the selection view is active
  };
  struct Case {
    const char* what;
    std::function<void(UITransition&)> start;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"FadeIn", [](UITransition& f) { f.FadeIn(); }, {{0, 1, 1, 1, -1}, {1, 1, 1, 0, -1}, {2, 0, 1, 0, -1}}},
      {"FadeOutWithoutScene",
       [](UITransition& f) { f.FadeOutWithoutScene(); },
       {{0, 0, 0, 0, -1}, {1, 1, 0, 0, -1}, {2, 1, 1, 1, -1}, {4, 1, 1, 1, -1}}},
      {"FadeOutFadeIn",
       [](UITransition& f) { f.FadeOutFadeIn(); },
       {{1, 1, 0, 0, -1}, {2, 1, 1, 1, -1}, {7, 1, 1, 1, -1}, {8, 1, 1, 0, -1}, {9, 0, 1, 0, -1}}},
      {"FadeToSelectedUI(true)",
       [](UITransition& f) { f.FadeToSelectedUI(true); },
       {{0, 1, 1, 1, 0}, {1, 1, 1, 0, 0}, {2, 0, 1, 0, 0}}},
      {"FadeToSelectedUI(false)",
       [](UITransition& f) { f.FadeToSelectedUI(false); },
       {{1, 1, 0, 0, 1}, {2, 1, 1, 1, 0}, {3, 1, 1, 1, 0}, {4, 1, 1, 0, 0}, {5, 0, 1, 0, 0}}},
      {"FadeToSelectionUI",
       [](UITransition& f) { f.FadeToSelectionUI(); },
       {{1, 1, 0, 0, 0}, {2, 1, 1, 1, 1}, {4, 1, 1, 0, 1}, {5, 0, 1, 0, 1}}},
  };
  Open("mainMenu");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts the selection view in the opposite of its expected final state, so the check proves
    // that the fade switched it. Cases that don't check the view start with it active.
    Get("Canvas/GirlSelection").SetActive(c.points.back().selection == 1 ? false : true);
    c.start(fader());
    int at = 0;
    for (const Point& p : c.points) {
      // Advances only by the distance from the previous point: from 2d to 7d that is 5 * 15 = 75
      // frames.
      RunFrames((p.atD - at) * D);
      at = p.atD;
      SCOPED_TRACE(testing::Message() << "t = " << p.atD << "d");
      // A tween that starts at this instant has had 5 microseconds: allow for them.
      EXPECT_NEAR(WipeX(), p.wipeX, 0.01);
      EXPECT_NEAR(Loading().x, p.loadingX, 0.01);
      EXPECT_NEAR(Loading().y, p.loadingY, 0.01);
      if (p.selection >= 0) {
        EXPECT_EQ(Get("Canvas/GirlSelection").activeSelf(), p.selection == 1);
      }
    }
    // Runs well past the end of the longest timeline, so the next case starts at rest, and shows
    // that none of these fades changes the scene.
    RunFrames(10 * D);
    EXPECT_EQ(runtime().activeSceneName(), "mainMenu");
  }
}

TEST_F(UITransitionTest, FadeOutChangesSceneOnceCoveredAndRecordsTheSceneLeft) {
  runtime().prefs().SetString("Scene_Before", "selectEpisode");
  Open("mainMenu");
  fader().FadeOut("RoomScene");
  // The cover is complete after 2d, or 30 frames. The scene must still be the old one at frame 29
  // and the new one at frame 30, so the change is never seen.
  RunFrames(2 * D - 1);
  EXPECT_EQ(runtime().activeSceneName(), "mainMenu");
  RunFrames(1);
  EXPECT_EQ(runtime().activeSceneName(), "RoomScene");
  EXPECT_EQ(runtime().prefs().GetString("Scene_Before"), "mainMenu");
  // The new scene's fader needs a frame before it holds the stored name.
  RunFrames(1);
  EXPECT_EQ(fader().sceneBefore, "mainMenu");
  // The room opens on the selected-character view.
  EXPECT_FALSE(Get("Canvas/GirlSelection").activeSelf());
}

// Scene_Before must not become the active scene itself, or going back would lead nowhere. The
// stored value therefore stays, and only the build count reveals the reload.
TEST_F(UITransitionTest, FadeOutToTheActiveSceneReloadsItAndKeepsSceneBefore) {
  runtime().prefs().SetString("Scene_Before", "selectEpisode");
  Open("mainMenu");
  int before = builds;
  fader().FadeOut("mainMenu");
  RunFrames(2 * D);
  EXPECT_EQ(builds, before + 1);
  EXPECT_EQ(runtime().prefs().GetString("Scene_Before"), "selectEpisode");
}

// An unusable target must be refused before the animation starts. Otherwise the screen would close
// over a scene change that never comes.
TEST_F(UITransitionTest, TargetsThatAreNoBuiltInSceneAreIgnored) {
  struct Case {
    const char* what;
    const char* currentSceneName;  // null: not stored
    const char* sceneBefore;
    std::function<void(UITransition&)> fade;
    const char* logged;
  };
  const Case cases[] = {
      {"unknown name", nullptr, "", [](UITransition& f) { f.FadeOut("../secret"); }, "\"../secret\" is not a built-in"},
      {"no story scene", nullptr, "", [](UITransition& f) { f.FadeOutToScenePlot(); }, "currentSceneName"},
      {"empty story scene", "", "", [](UITransition& f) { f.FadeOutToScenePlot(); }, "currentSceneName"},
      {"unknown story scene", "scene99", "", [](UITransition& f) { f.FadeOutToScenePlot(); }, "\"scene99\""},
      {"no scene before", nullptr, "", [](UITransition& f) { f.FadeOutToSceneBefore(); }, "\"\" is not"},
      {"unknown scene before", nullptr, "Lobby", [](UITransition& f) { f.FadeOutToSceneBefore(); }, "\"Lobby\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case stored, so that a null currentSceneName really means a missing
    // key, as distinct from the empty text in another row.
    runtime().prefs().DeleteAll();
    if (c.currentSceneName) runtime().prefs().SetString("currentSceneName", c.currentSceneName);
    runtime().prefs().SetString("Scene_Before", c.sceneBefore);
    Open("mainMenu");
    int before = builds;
    // Created after Open(), so the captured text starts with the fade under test.
    Engine::LogCapture log;
    c.fade(fader());
    // Checked before a frame has run: the refusal is immediate and the wipe stays open.
    EXPECT_FALSE(fader().isFading());
    EXPECT_NEAR(WipeX(), 0, 1e-6);
    // Longer than the 2d after which an accepted fade out would have changed the scene.
    RunFrames(3 * D);
    EXPECT_EQ(builds, before);
    EXPECT_EQ(runtime().prefs().GetString("Scene_Before"), c.sceneBefore);
    EXPECT_TRUE(log.Contains(c.logged)) << log.text();
  }
}

// Makes a round trip. Leaving selectEpisode stores it as the scene before, and that stored name is
// what the way back from scene1 uses.
TEST_F(UITransitionTest, FadeOutToScenePlotOpensTheStoredEpisode) {
  runtime().prefs().SetString("currentSceneName", "scene1");
  Open("selectEpisode");
  fader().FadeOutToScenePlot();
  RunFrames(2 * D);
  EXPECT_EQ(runtime().activeSceneName(), "scene1");
  // Gives scene1's fader a frame to start before it is used.
  RunFrames(1);
  fader().FadeOutToSceneBefore();
  RunFrames(2 * D);
  EXPECT_EQ(runtime().activeSceneName(), "selectEpisode");
}

// Only the chat hub saves. The reset flag holds back the save on quitting, but not the one on
// leaving for another scene, so the two rows with reset expect different counts.
TEST_F(UITransitionTest, ChatCooldownsAreSavedWhenTheChatHubIsLeftOrQuit) {
  struct Case {
    const char* scene;
    bool quit, reset;
    int saves;
  };
  const Case cases[] = {{"SwoonixMainmenu", false, false, 1}, {"SwoonixMainmenu", false, true, 1},
                        {"SwoonixMainmenu", true, false, 1},  {"SwoonixMainmenu", true, true, 0},
                        {"RoomScene", false, false, 0},       {"RoomScene", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << (c.quit ? " quit" : " leave") << (c.reset ? " reset" : ""));
    Open(c.scene);
    fader().reset = c.reset;
    // Cleared after Open(), so only saves made by leaving or quitting count.
    saves = 0;
    if (c.quit) {
      runtime().Quit();
    } else {
      fader().FadeOut("mainMenu");
      RunFrames(2 * D);
    }
    EXPECT_EQ(saves, c.saves);
  }
}

// The target is not a registered scene and would be refused without a bundle manager. With one
// present the name is passed on after the same 2d of covering, and the scene left is still
// recorded.
TEST_F(UITransitionTest, BundleManagerTakesTheSceneChange) {
  withBundleManager = true;
  Open("mainMenu");
  fader().FadeOut("scene7");  // not built in: the bundles may hold it
  RunFrames(2 * D);
  EXPECT_EQ(bundleTargets, std::vector<std::string>{"scene7"});
  EXPECT_EQ(runtime().activeSceneName(), "mainMenu");
  EXPECT_EQ(runtime().prefs().GetString("Scene_Before"), "mainMenu");
}

TEST_F(UITransitionTest, BackToMainMenuFadesOutToTheMenu) {
  Open("RoomScene");
  // The manager is given no reference to the fader, so it has to find the one in the scene by
  // itself.
  Get("Canvas").AddComponent<TransitionManager>().BackToMainMenu();
  RunFrames(2 * D);
  EXPECT_EQ(runtime().activeSceneName(), "mainMenu");
  EXPECT_EQ(runtime().prefs().GetString("Scene_Before"), "RoomScene");
}

}  // namespace
