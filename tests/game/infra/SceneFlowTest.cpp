// The tutorial overlay, the scene controller base and the tap sparkle.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiQuery.h"
#include "game/economy/DialogController.h"
#include "game/shared/GameMaster.h"
#include "game/economy/GameMasterPrefab.h"
#include "game/infra/BaseController.h"
#include "game/scenes/InfraPrefabs.h"
#include "game/infra/TutorialManager.h"
#include "game/infra/UIClick.h"
#include "tests/support/SceneFixture.h"

namespace {

// The scene builder is registered here but runs on each load, so a test picks its variant by
// setting the fields and then calling Start(). Preferences outlive a reload within one test, which
// lets a second Start() play the returning player.
class TutorialTest : public SceneFixture {
 public:
  // Copied to the manager while the scene is built, so it has no effect unless set before Start().
  bool test = false;

  TutorialTest() {
    runtime().scenes().Register("mainMenu", [this](Engine::Scene&) {
      Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas");
      Engine::Object& overlay = canvas.gameObject().CreateChild("Tutorial");
      TutorialManager& tutorial = overlay.AddComponent<TutorialManager>();
      tutorial.test = test;
      // The names also tell sorting by number from sorting by text: by number they give 0, 1, 2,
      // 10, while text order would put "10" before "2".
      tutorial.tutorialAnimator = &overlay.AddComponent<Engine::Animator>();
      // Added out of order: the steps go by their numbers.
      for (const char* step : {"2", "0", "10", "1"}) tutorial.tutorialAnimator->AddState(step, 0.5f);
      // One block for each of the four steps, hidden at first, so a block found active was
      // switched on by the tutorial.
      for (int i = 0; i < 4; ++i) {
        Engine::Object& block = overlay.CreateChild("Block" + std::to_string(i));
        block.SetActive(false);
        tutorial.blockingImage.push_back(&block);
      }
    });
  }
  void Start() {
    ASSERT_TRUE(runtime().LoadSceneImmediate("mainMenu"));
    RunFrames(1);
  }
  // Looked up afresh on each call, because Start() builds a new overlay and a kept pointer would
  // belong to the old scene.
  TutorialManager* tutorial() { return runtime().FindFirst<TutorialManager>(true); }
  bool Shown(int block) { return Get("Canvas/Tutorial/Block" + std::to_string(block)).activeSelf(); }
};

TEST_F(TutorialTest, ResumesAtTheLastStepShownUntilTheLastIsPassed) {
  Start();
  EXPECT_EQ(tutorial()->arrclip, (std::vector<std::string>{"0", "1", "2", "10"}));
  EXPECT_TRUE(tutorial()->tutorialAnimator->IsPlaying("0"));
  tutorial()->NextTutorial();
  EXPECT_FALSE(Shown(0));
  EXPECT_TRUE(Shown(1));
  // The default of -1 keeps a missing key apart from a stored step 0.
  EXPECT_EQ(runtime().prefs().GetInt("current_Tutorial", -1), 1);

  Start();  // the player came back: the same step again
  EXPECT_TRUE(Shown(1));
  EXPECT_TRUE(tutorial()->tutorialAnimator->IsPlaying("1"));
  tutorial()->NextTutorial();
  tutorial()->NextTutorial();
  EXPECT_TRUE(tutorial()->tutorialAnimator->IsPlaying("10"));
  EXPECT_TRUE(Get("Canvas/Tutorial").activeSelf());
  tutorial()->NextTutorial();  // past the last step
  EXPECT_EQ(runtime().prefs().GetInt("PlayedBefore"), 1);
  EXPECT_FALSE(Get("Canvas/Tutorial").activeSelf());

  // Progress past the last step is remembered too: the overlay is already off after this load,
  // with no call to NextTutorial().
  Start();
  EXPECT_FALSE(Get("Canvas/Tutorial").activeSelf());
}

TEST_F(TutorialTest, TestFlagSwitchesTheOverlayOff) {
  test = true;
  Start();
  EXPECT_FALSE(Get("Canvas/Tutorial").activeSelf());
  EXPECT_FALSE(runtime().prefs().HasKey("current_Tutorial"));
}

using SceneFlowTest = SceneFixture;

// Loads the same scene twice. The master object lives in the persistent scene and survives the
// reload, so a controller that created one without looking first would make the count 2 on the
// second visit.
TEST_F(SceneFlowTest, ControllersCreateOneMasterObjectForTheWholeRun) {
  runtime().scenes().Register("RoomScene", [this](Engine::Scene&) {
    BaseController& controller = runtime().CreateObject("Controller").AddComponent<BaseController>();
    controller.gameMaster = MakeGameMaster();
    controller.music = Music::Type::Room;
  });
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(runtime().LoadSceneImmediate("RoomScene"));
    RunFrames(1);
    EXPECT_EQ(runtime().persistentScene().FindAll<GameMaster>(true).size(), 1u);
    ASSERT_TRUE(DialogController::instance);
    // No clip for the room in the test content: the service plays nothing.
    EXPECT_EQ(Music::instance->playing(), Music::Type::None);
  }
}

TEST_F(SceneFlowTest, TapSparkleMovesUnderThePointer) {
  LoadScene("mainMenu", [this](Engine::Scene&) {
    Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas");
    runtime().Instantiate(MakeTapSparkle(), &canvas.gameObject(), "UIClick");
  });
  RunFrames(1);
  Engine::ParticleEmitter& effect = *Get("Canvas/UIClick/ParticleClick").GetComponent<Engine::ParticleEmitter>();
  // Starts off the canvas plane so that the check for 0 below proves the tap resets the depth.
  effect.rect().z = 5;
  // Two different points, so an effect that stayed where the first tap put it fails on the second.
  for (Engine::Vec2 screen : {Engine::Vec2{540, 960}, Engine::Vec2{100, 200}}) {
    Tap(screen);
    EXPECT_EQ(effect.rect().worldPosition(), Engine::ScreenToCanvas(runtime(), screen));
    EXPECT_EQ(effect.rect().z, 0);
  }
  EXPECT_FALSE(effect.particles().empty());
}

}  // namespace
