// The graphics variant of the rig command and the portrait copy of a figure's look.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/flowchart/Stage.h"
#include "engine/prefs/Prefs.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "engine/ui/Canvas.h"
#include "game/room/RigTemplates.h"
#include "game/story/PlayRigAnim.h"
#include "tests/support/SceneFixture.h"

namespace {

// Checks two relatives of the rig command on the real content: PlayRigAnimGraphics, which also
// switches between two container objects, and CharacterThumbnail, which copies a figure's look
// onto a portrait. Both tests build their scene with the fields already wired and run a frame
// before using the results, so the components have started by then. The thumbnail additionally
// needs its Setup call before it can be positioned.
class RigVariantsTest : public SceneFixture {
 protected:
  void SetUp() override {
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = ContentRoot();
    Reset(std::move(config));
  }
};

// No flowchart enters this figure, yet its main animation must be looping on track 5 after one
// frame. The rest follows the containers: a side cut shows `cut`, the side view shows `front`, and
// disabling the figure hides both.
TEST_F(RigVariantsTest, TheGraphicsVariantEntersAtStartLoopsItsMainAnimationOnTrackFiveAndSwitchesContainers) {
  PlayRigAnimGraphics* anim = nullptr;
  Engine::Object *cut = nullptr, *front = nullptr;
  LoadScene("G", [&](Engine::Scene&) {
    Engine::Object& canvas = Engine::Canvas::Create(runtime(), "Canvas").gameObject();
    Engine::Object& figure = canvas.CreateChild("Figure");
    figure.AddComponent<Engine::UiSkeletonView>();
    cut = &canvas.CreateChild("Cut");
    front = &canvas.CreateChild("Front");
    anim = &figure.AddComponent<PlayRigAnimGraphics>();
    anim->id = 1;
    anim->cutParent = cut;
    anim->frontParent = front;
    anim->animationName = "Action/Idle";
    anim->waitUntilFinished = false;
    anim->outfitSkin = "Front/Ulva/Outfit/Casual";
  });
  EXPECT_FLOAT_EQ(anim->scaleX, 0);  // no scale default: the scene sets it
  // The state is read only after this frame, in which the figure starts and enters.
  RunFrames(1);
  Engine::AnimationState* state = anim->skeletonAnimation.state();
  ASSERT_NE(state, nullptr);
  ASSERT_NE(state->getCurrent(5), nullptr);
  EXPECT_EQ(state->getCurrent(5)->animationName(), "Action/Idle");
  EXPECT_TRUE(state->getCurrent(5)->loop);

  // This variant takes a text as its second argument where PlayRigAnim takes two flags; the cut
  // type it leaves behind is the same "cut".
  anim->SetSideCut("Nadia", "red");
  EXPECT_FALSE(front->activeSelf());
  EXPECT_TRUE(cut->activeSelf());
  EXPECT_EQ(anim->bodyCutType, "cut");
  // Saved after the figure has started, so SetSide has to read the pref when it is called. The
  // stored Front name comes back as a Side name, like the outfit.
  runtime().prefs().SetString("Nadia-Outfit-Jacket", "Front/Ulva/Jacket/Denim");
  anim->SetSide("Nadia");
  EXPECT_TRUE(front->activeSelf());
  EXPECT_FALSE(cut->activeSelf());
  EXPECT_EQ(anim->outfitSkin, "Side/Ulva/Outfit/Casual");
  EXPECT_EQ(anim->jacketSkin, "Side/Ulva/Jacket/Denim");
  anim->gameObject().SetActive(false);  // disabled: both containers hidden
  EXPECT_FALSE(front->activeSelf());
  EXPECT_FALSE(cut->activeSelf());
}

// The copied fields and the portrait's actual skeleton are checked separately, because the mouth
// differs between them: the field stays empty while the animation still plays.
TEST_F(RigVariantsTest, AThumbnailCopiesTheEquipmentAndTakesTheBodyFromItsSource) {
  PlayRigAnim* source = nullptr;
  CharacterThumbnail* thumbnail = nullptr;
  Engine::Stage* stage = nullptr;
  Engine::Object* portrait = nullptr;
  LoadScene("T", [&](Engine::Scene&) {
    Engine::Object& canvas = Engine::Canvas::Create(runtime(), "Canvas").gameObject();
    Engine::Object& figure = canvas.CreateChild("Figure");
    figure.AddComponent<Engine::UiSkeletonView>();
    source = &figure.AddComponent<PlayRigAnim>();
    source->id = 1;
    source->baseSkin = "Front/Ulva/Body/Base";
    source->hairSkin = "Front/Ulva/Hair/Bob";
    source->outfitSkin = "Front/Ulva/Outfit/School";
    source->animationName = "Action/Idle";
    source->mouthName = "Mouth/Default/Confident";
    portrait = &canvas.CreateChild("Portrait");
    // The portrait gets its rig data directly, since no id is set on it from which a rig could be
    // chosen.
    portrait->AddComponent<Engine::UiSkeletonView>().setSkeletonDataAsset(RigTemplates::Load(RigTemplates::Heroine));
    portrait->AddComponent<PlayRigAnimThumbnail>();
    stage = &runtime().CreateObject("Stage").AddComponent<Engine::Stage>();
    stage->positions = {{"left", {-300, -100}}};
    thumbnail = &runtime().CreateObject("Thumbnail").AddComponent<CharacterThumbnail>();
    thumbnail->skeletonAnimation = RigView::On(*portrait);
    thumbnail->characterDefault = source;
    thumbnail->stage = stage;
    thumbnail->offsets = {20, 40};
  });
  RunFrames(1);
  // Called after a frame has passed, so the source figure has started before its look is copied.
  thumbnail->Setup();
  ASSERT_NE(thumbnail->skeletonThumbnail, nullptr);
  EXPECT_EQ(thumbnail->skeletonThumbnail->outfitSkin, "Front/Ulva/Outfit/School");
  EXPECT_EQ(thumbnail->skeletonThumbnail->mouthName, "");  // only a graphics source gives its mouth
  // Setup leaves the portrait hidden; SetPosition is what shows it.
  EXPECT_FALSE(portrait->activeSelf());
  const Engine::Skeleton* skeleton = thumbnail->skeletonAnimation.skeleton();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->skin().name(), "character-combined");
  // Track 4 plays the source's mouth although mouthName on the copy is empty.
  EXPECT_EQ(thumbnail->skeletonAnimation.state()->getCurrent(4)->animationName(), "Mouth/Default/Confident");

  thumbnail->SetPosition("left", false);
  EXPECT_TRUE(portrait->activeSelf());
  // The stage position plus the offsets: -300 + 20 = -280 and -100 + 40 = -60.
  EXPECT_EQ(portrait->rect().anchoredPosition, (Engine::Vec2{-280, -60}));
  thumbnail->SetPosition("left", true);
  // With the flag true only the horizontal offset applies, so y stays at the stage's -100.
  EXPECT_EQ(portrait->rect().anchoredPosition, (Engine::Vec2{-280, -100}));
}

}  // namespace
