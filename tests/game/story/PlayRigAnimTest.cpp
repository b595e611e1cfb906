// The story's rig commands on the real heroine rig of the content, on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/flowchart/EpisodeReader.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/prefs/Prefs.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "engine/ui/Canvas.h"
#include "game/room/RigTemplates.h"
#include "game/story/PlayRigAnim.h"
#include "game/story/StoryMethods.h"
#include "tests/engine/skeleton/RigFixture.h"
#include "tests/support/SceneFixture.h"

namespace {

// Runs the story's rig commands on a figure and reads back what they did to animation tracks, skin
// names and preferences. Build makes the canvas, the figure and its command and, given an episode
// text, a flowchart that plays it; the tests either call the command directly or let the episode
// do so. Frames have to run before tracks or variables are read. An enter holds the episode until
// an animation completes unless waitUntilFinished is off, and the variable n shows whether the
// story has moved past that hold.
class PlayRigAnimTest : public SceneFixture {
 protected:
  PlayRigAnim* anim = nullptr;
  Engine::Flowchart* flow = nullptr;

  void SetUp() override {
    Engine::RuntimeConfig config = DefaultConfig();
    // Without the real content folder the command's fallback by id would have no heroine rig to
    // load.
    config.contentRoot = ContentRoot();
    Reset(std::move(config));
  }

  // A figure "Figure" on a canvas, its command set up by `configure` before it awakes; with an
  // episode, a flowchart plays it.
  void Build(const std::function<void(PlayRigAnim&)>& configure, const std::string& episode = "") {
    std::shared_ptr<Engine::Episode> ep;
    if (!episode.empty()) {
      auto read = Engine::ReadEpisode(episode, "rig.txt");
      // The message is built only when the check fails, which is when a diagnostic is there to
      // print.
      ASSERT_TRUE(read.ok()) << read.diagnostics[0].ToString();
      ep = std::make_shared<Engine::Episode>(std::move(read.episode));
    }
    // The episode is shared, and captured by value, so it lives as long as the flowchart holding
    // it; configure is only referred to and must run before Build returns.
    LoadScene("Rig", [&, ep](Engine::Scene&) {
      Engine::Object& canvas = Engine::Canvas::Create(runtime(), "Canvas").gameObject();
      Engine::Object& figure = canvas.CreateChild("Figure");
      figure.AddComponent<Engine::UiSkeletonView>();  // no data: the command falls back on its id
      anim = &figure.AddComponent<PlayRigAnim>();
      anim->id = 1;
      anim->characterName = "Nadia";
      anim->baseSkin = "Front/Ulva/Body/Base";
      anim->eyeSkin = "Front/Ulva/Eyes/Base";
      anim->hairSkin = "Front/Ulva/Hair/Long";
      anim->outfitSkin = "Front/Ulva/Outfit/Casual";
      // Runs after the defaults above, so a test can override any of them, and before the first
      // frame.
      configure(*anim);
      if (ep) {
        flow = &runtime().CreateObject("Flowchart").AddComponent<Engine::Flowchart>();
        flow->episode = ep;
        flow->methods = &StoryMethods();
      }
    });
  }
  Engine::AnimationState& State() { return *anim->skeletonAnimation.state(); }
  std::string Playing(int track) {
    auto e = State().getCurrent(track);
    return e ? e->animationName() : "";
  }
};

TEST_F(PlayRigAnimTest, TheFigureFallsBackOnTheHeroineRigAndDropsTheEyeDeformsOnce) {
  Build([](PlayRigAnim&) {});
  auto data = anim->skeletonAnimation.data();
  ASSERT_NE(data, nullptr);
  for (const std::string& name : PlayRigAnim::UlvaDeformFixAnimations) {
    const Engine::Animation* a = data->findAnimation(name);
    if (!a) continue;
    for (const Engine::Timeline& t : a->timelines()) {
      if (t.kind != Engine::TimelineKind::Deform) continue;
      const std::string& slot = data->slots()[t.slotIndex].name;
      // rfind with position 0 is a prefix test. Only deform timelines on these slots must be gone;
      // other slots may keep theirs.
      EXPECT_FALSE(slot.rfind("Ulva-Eye-", 0) == 0 || slot.rfind("HEADBACKUlva", 0) == 0) << name << " " << slot;
    }
  }
  // A second figure on the same data does not repair it again.
  uint64_t revision = data->findAnimation("Eye/You/SurprisedL")->revision();
  PlayRigAnim::StripUlvaSurprisedEyeDeform(data);
  // An unchanged revision shows that the second call left the timelines alone.
  EXPECT_EQ(data->findAnimation("Eye/You/SurprisedL")->revision(), revision);
}

TEST_F(PlayRigAnimTest, AnIdleNameMakesTheMainAnimationIdleLoopingAtStart) {
  Build([](PlayRigAnim& a) {
    // Only its being set matters: the name itself is not played, and Action/Idle takes its place.
    a.idleAnimationName = "anything";
    a.onEnter = true;
    a.waitUntilFinished = false;
  });
  RunFrames(2);
  EXPECT_EQ(anim->animationName, "Action/Idle");
  EXPECT_TRUE(anim->loop);
  EXPECT_EQ(Playing(0), "Action/Idle");
  EXPECT_TRUE(State().getCurrent(0)->loop);
}

TEST_F(PlayRigAnimTest, SavedCasualClothesAtStartAndWhatEquipRemembers) {
  runtime().prefs().SetString("NadiaOutfitSkinCasual", "Front/Ulva/Outfit/Dress");
  runtime().prefs().SetString("NadiaJacketSkinCasual", "Front/Ulva/Jacket/Denim");
  runtime().prefs().SetString("NadiaPantsSkinCasual", "Front/Ulva/Pants/School");
  Build([](PlayRigAnim& a) {
    a.sideCut = true;
    a.pantsSkin = "Front/Ulva/Pants/Casual";
  });
  RunFrames(1);
  EXPECT_EQ(anim->outfitSkin, "Front/Ulva/Outfit/Dress");
  EXPECT_EQ(anim->jacketSkin, "Front/Ulva/Jacket/Denim");
  EXPECT_EQ(anim->pantsSkin, "Front/Ulva/Pants/Casual");  // side cut: the saved pants are ignored

  struct Case {
    ItemType type;
    const char* key;  // empty: not remembered
  };
  for (Case c : {Case{ItemType::Outfit, "NadiaOutfitSkinCasual"}, Case{ItemType::Pants, "NadiaPantsSkinCasual"},
                 Case{ItemType::Jacket, "NadiaJacketSkinCasual"}, Case{ItemType::Shoe, ""}, Case{ItemType::Bag, ""},
                 Case{ItemType::Hat, ""}}) {
    // Clearing first means a key found afterwards was written by this one Equip call.
    runtime().prefs().DeleteAll();
    anim->Equip("Front/Ulva/Shoes/Loafers", c.type, "Nadia");
    for (const char* key : {"NadiaOutfitSkinCasual", "NadiaPantsSkinCasual", "NadiaJacketSkinCasual"})
      EXPECT_EQ(runtime().prefs().HasKey(key), std::string(key) == c.key) << static_cast<int>(c.type) << key;
  }
  EXPECT_EQ(anim->shoeSkin, "Front/Ulva/Shoes/Loafers");
  EXPECT_EQ(anim->hatSkin, "Front/Ulva/Shoes/Loafers");
}

TEST_F(PlayRigAnimTest, ViewChangesRewriteTheSkinNames) {
  Build([](PlayRigAnim&) {});
  Engine::Prefs& prefs = runtime().prefs();
  // Two sets of saved choices hold different jackets: SetSideCut takes the You_Selection_ keys,
  // giving Bomber, and SetSide the You- keys, giving Denim. The saved prefixes vary too, because
  // the view must replace whatever stands before the first slash.
  prefs.SetString("You_Selection_Jacket", "Front/You/Jacket/Bomber");
  prefs.SetString("You_Selection_Necklace", "Side/You/Necklace/Chain");
  prefs.SetString("You-Outfit-Jacket", "Front/You/Jacket/Denim");
  prefs.SetString("You-Necklace", "Front/You/Necklace/Chain");
  prefs.SetString("You-Outfit-Pants", "SideCut/You/Pants/Tee");

  anim->outfitSkin = "Front/Ulva/Outfit/Casual";
  anim->jacketSkin = "none";
  anim->pantsSkin = "Front/Ulva/Pants/Casual";
  // Only the first segment of the outfit changes: Front/Ulva/Outfit/Casual becomes
  // SideCut/Ulva/Outfit/Casual. The pants are emptied in each side cut here, although a saved pair
  // exists.
  anim->SetSideCut("You", true, false);
  EXPECT_EQ(anim->outfitSkin, "SideCut/Ulva/Outfit/Casual");
  EXPECT_EQ(anim->jacketSkin, "");  // "none" removes the jacket whatever is saved
  EXPECT_EQ(anim->accNecklaceSkin, "SideCut/You/Necklace/Chain");
  EXPECT_EQ(anim->pantsSkin, "");
  EXPECT_EQ(anim->bodyCutType, "cut");

  // A boy reads the hero's choices; without the chat costume only the outfit changes.
  anim->jacketSkin = "x";
  anim->accNecklaceSkin = "y";
  anim->SetSideCut("Dorn", true, false);
  EXPECT_EQ(anim->jacketSkin, "SideCut/You/Jacket/Bomber");
  EXPECT_EQ(anim->accNecklaceSkin, "SideCut/You/Necklace/Chain");
  anim->jacketSkin = "x";
  anim->pantsSkin = "p";
  anim->SetSideCut("Dorn", false, false);
  EXPECT_EQ(anim->jacketSkin, "x");
  EXPECT_EQ(anim->pantsSkin, "");

  anim->SetSide("You", false, false);
  EXPECT_EQ(anim->outfitSkin, "Side/Ulva/Outfit/Casual");
  EXPECT_EQ(anim->jacketSkin, "Side/You/Jacket/Denim");
  EXPECT_EQ(anim->accNecklaceSkin, "Side/You/Necklace/Chain");
  EXPECT_EQ(anim->pantsSkin, "Side/You/Pants/Tee");
  anim->jacketSkin = "j";
  // SetSide for Nadia does not read the hero's saved choices, so the jacket keeps its value.
  anim->SetSide("Nadia", false, false);
  EXPECT_EQ(anim->jacketSkin, "j");

  for (const char* from : {"FrontCut/A", "Side/A", "SideCut/A"}) {
    anim->outfitSkin = from;
    anim->SetFront("Nadia");
    EXPECT_EQ(anim->outfitSkin, "Front/A") << from;
  }
  anim->outfitSkin = "FrontCut/A";
  // With the last argument true a FrontCut outfit is kept instead of turning to Side.
  anim->SetSide("Nadia", false, true);
  EXPECT_EQ(anim->outfitSkin, "FrontCut/A");
}

TEST_F(PlayRigAnimTest, TheFirstBlinkComesAtOnceLaterOnesThreeToSixSecondsApart) {
  Build([](PlayRigAnim& a) {
    a.startBlinkAnimation = true;
    a.blinkAnimationName = "Eye/You/Blink";
  });
  std::vector<double> blinks;
  std::shared_ptr<Engine::TrackEntry> last;
  double t = 0;
  // 40 seconds at 60 frames a second. Even with the longest gap of 6, blinks fall near 0, 6, 12
  // and so on to 36, which gives the seven required below.
  for (int frame = 0; frame < 60 * 40; ++frame) {
    RunFrames(1);
    auto e = State().getCurrent(StoryRigCommand::BlinkTrack);
    // A new entry object marks a new blink even when the name is the same. Holding the last entry
    // keeps its address from being reused, so the comparison cannot mistake a new one for it.
    if (e && e != last) blinks.push_back(t);
    last = e;
    t += 1.0 / 60;
  }
  ASSERT_GE(blinks.size(), 7u);
  EXPECT_LT(blinks[0], 0.05);  // before the first enter: the view's own state blinks
  for (size_t i = 1; i < blinks.size(); ++i) {
    // The tolerance of 0.02 covers one frame, about 0.017, by which a blink may be seen late.
    EXPECT_GE(blinks[i] - blinks[i - 1], 3.0 - 0.02);
    EXPECT_LE(blinks[i] - blinks[i - 1], 6.0 + 0.02);
  }
}

TEST_F(PlayRigAnimTest, AnEnterHoldsUntilTheFirstCompletionAndContinuesOnce) {
  Build([](PlayRigAnim& a) {
    a.animationName = "Action/Idle";
    a.loop = true;
    a.mouthName = "Mouth/Default/Confident";
  }, "var int n = 0\n== Start\nenter Figure\nset n += 1\nwait 30\n");
  RunFrames(2);
  // Still 0: the enter command holds the story, and set n comes only after it.
  EXPECT_EQ(flow->GetIntegerVariable("n"), 0);
  // The one-shot mouth is the shortest: its completion lets the story go on, once.
  RunUntil([&] { return flow->GetIntegerVariable("n") == 1; }, 5, "the first completion");
  RunFor(8);  // the idle loop completes again and again
  EXPECT_EQ(flow->GetIntegerVariable("n"), 1);
}

TEST_F(PlayRigAnimTest, AHoldWithNothingPlayingContinuesAtOnce) {
  // With an empty name no track starts, so no completion would ever come; the enter must let the
  // story go on by itself or it would hang.
  Build([](PlayRigAnim& a) { a.animationName = ""; }, "var int n = 0\n== Start\nenter Figure\nset n += 1\n");
  RunFrames(2);
  EXPECT_EQ(flow->GetIntegerVariable("n"), 1);
}

TEST_F(PlayRigAnimTest, TheEpisodeDrivesTheFigureThroughItsSetters) {
  // The name set before enter decides what track 0 plays. Without waiting, enter passes straight
  // on to the last invoke, so three frames reach it.
  Build([](PlayRigAnim& a) { a.waitUntilFinished = false; },
        "== Start\ninvoke Figure PlayRigAnim.SetAnimationName(\"Action/Wave\")\n"
        "invoke Figure PlayRigAnim.Equip(\"Front/Ulva/Jacket/Cardigan\", ItemType.Jacket, \"Nadia\")\nenter Figure\n"
        "invoke Figure PlayRigAnim.StartActionAnimation(5, \"Other/Sweatleft\", 0.0, false)\n");
  Engine::LogCapture log;
  RunFrames(3);
  EXPECT_EQ(Playing(0), "Action/Wave");
  EXPECT_EQ(runtime().prefs().GetString("NadiaJacketSkinCasual"), "Front/Ulva/Jacket/Cardigan");
  EXPECT_EQ(anim->actionAnimationName, "Other/Sweatleft");
  // The capture began before the first of these frames, so a complaint about an invoke line since
  // then fails here with the log printed.
  EXPECT_FALSE(log.Contains("invoke:")) << log.text();
}

TEST_F(PlayRigAnimTest, TheSweatOverlayCutsInWhereOtherOverlaysMix) {
  Build([](PlayRigAnim& a) { a.waitUntilFinished = false; },
        "== Start\nenter Figure\n"
        "invoke Figure PlayRigAnim.StartActionAnimation(5, \"Other/Nerveleft\", 0.0, false)\n"
        "invoke Figure PlayRigAnim.StartActionAnimation(6, \"Other/Sweatleft\", 0.0, false)\n");
  RunFrames(3);
  auto nerve = State().getCurrent(5), sweat = State().getCurrent(6);
  ASSERT_TRUE(nerve && sweat);
  ASSERT_EQ(sweat->animationName(), "Other/Sweatleft");
  // The sweat drop shows whole on its first frame; the other overlay fades in over the default mix.
  EXPECT_FLOAT_EQ(sweat->mixDuration, 0.f);
  EXPECT_FLOAT_EQ(nerve->mixDuration, 0.2f);
}

TEST_F(PlayRigAnimTest, ALaterLayerWinsWhereTwoPutAnAttachmentInTheSameSlotUnderTheSameName) {
  // The test figure's "Front/Coat" and "Front/Coat/Long" both hold Body/body; only the long one
  // holds Arm/arm. The body's own skin ("default") comes first, then outfit, pants, jacket.
  struct Case {
    const char *outfit, *pants, *jacket;
    float bodyWidth, armHeight;
  };
  // In the first row the long jacket replaces the outfit's body, 80, and brings its arm, 30. In
  // the second the plain jacket wins the body, 60, but has no arm, so the long outfit's 30 stays.
  // With plain pants alone the arm falls to the default skin's 20.
  for (const Case& c : {Case{"Front/Coat", "", "Front/Coat/Long", 80, 30}, Case{"Front/Coat/Long", "", "Front/Coat", 60, 30},
                        Case{"", "Front/Coat", "", 60, 20}, Case{"Front/Coat/Long", "Front/Coat", "", 60, 30}}) {
    Build([&](PlayRigAnim& a) {
      // Data set here, before the command awakes, takes the place of the fallback by id.
      a.gameObject().GetComponent<Engine::UiSkeletonView>()->setSkeletonDataAsset(RigTest::Figure());
      a.baseSkin = "default";
      // Left out so that only the body skin and the three clothing layers decide the slots.
      a.eyeSkin = a.hairSkin = a.animationName = "";
      a.outfitSkin = c.outfit;
      a.pantsSkin = c.pants;
      a.jacketSkin = c.jacket;
      a.waitUntilFinished = false;
    }, "== Start\nenter Figure\n");
    RunFrames(3);
    Engine::Skeleton& skeleton = *anim->skeletonAnimation.skeleton();
    const Engine::Slot* body = skeleton.findSlot("Body");
    const Engine::Slot* arm = skeleton.findSlot("Arm");
    ASSERT_TRUE(body && body->attachment && arm && arm->attachment);
    EXPECT_EQ(body->attachment->width, c.bodyWidth) << c.outfit << " / " << c.pants << " / " << c.jacket;
    EXPECT_EQ(arm->attachment->height, c.armHeight) << c.outfit << " / " << c.pants << " / " << c.jacket;
  }
}

}  // namespace
