// Costume composition on the sample cast's real rigs and costume records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "game/room/Composers.h"
#include "game/room/RigTemplates.h"
#include "game/room/SkinCompose.h"
#include "game/room/SkinManager.h"
#include "tests/game/economy/ServiceFixture.h"
#include "tests/support/SceneFixture.h"

namespace {

// Follows a character's costume from stored indices to what its skeleton shows, and checks the
// animations, saved keys, icons and copies built on it. Stored preferences pick an item from each
// list, the items' skin names go into baseModel, and those names are composed into one skin that
// fills the slots. Preferences are therefore set before Spawn, or setup is called again to read
// them anew. The tests look at each stage: names in baseModel, images through Shown, tracks
// through OnTrack. The later tests compare the cast's records with the rigs and bring up a
// character from broken content.
TEST(CheckandSwitchString, TurnsEveryComponentNamingTheSideIntoFront) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Side/Sekar/Body/Base", "Front/Sekar/Body/Base"},
      {"Hair/SideA/Bob", "Hair/Front/Bob"},  // the middle one only
      {"SideCut/Ulva/Outfit/School", "Front/Ulva/Outfit/School"},
      {"Front/Ulva/Hair/Bob", "Front/Ulva/Hair/Bob"},
      {"FrontCut/You/Body/Base", "FrontCut/You/Body/Base"},
      {"Side/TheSide/x", "Front/Front/x"},
      {"Beside/sideways", "Beside/sideways"},  // the word is matched as written
      {"", ""},
      {"a//b/", "a//b/"},
  };
  // A component that contains the word is replaced whole, so "SideCut" becomes "Front" and not
  // "FrontCut". Empty components are kept, which is why "a//b/" comes back unchanged.
  for (const auto& c : cases) EXPECT_EQ(CheckandSwitchString(c.in), c.out) << c.in;
}

class SkinManagerTest : public SceneFixture {
 public:
  // Puts a runtime on the sample content in place before each test body. A test that needs other
  // content calls Reset again, as the broken-records test does.
  SkinManagerTest() { Reset(ConfigFor(ContentRoot())); }
  // Takes the root as a parameter so that a test can run the same setup on a temporary content
  // folder.
  static Engine::RuntimeConfig ConfigFor(const std::filesystem::path& root) {
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = root;
    return config;
  }

  // A character of the real templates, in a scene named `sceneName`.
  SkinManager& Spawn(const std::string& templateName, const std::string& sceneName = "RoomScene") {
    // Every call loads a scene anew, so treat a reference from an earlier Spawn as stale.
    // Preferences that should affect the first look must be stored before this line.
    LoadScene(sceneName, [&](Engine::Scene&) { CharacterTemplates::Spawn(runtime(), templateName, nullptr, true); });
    // The spawned object carries the template's name, number prefix included, which is how it is
    // found here.
    Engine::Object& o = Get(templateName);
    return *o.GetComponent<SkinManager>();
  }
  static std::string ImageOf(SkinManager& m, const char* slot, const char* attachment) {
    Engine::Skeleton& s = *m.view().skeleton();
    const Engine::Attachment* a = s.skin().findAttachment(s.data().findSlotIndex(slot), attachment);
    return a ? a->imagePath : "";
  }
  // Gives an empty string for a slot that does not exist as well as for one that shows nothing, so
  // a misspelled slot name passes a check for "". The view must have a skeleton.
  static std::string Shown(SkinManager& m, const char* slot) {
    Engine::Slot* s = m.view().skeleton()->findSlot(slot);
    return s && s->attachment ? s->attachment->imagePath : "";
  }
  // An empty string means that nothing is playing on the track.
  static std::string OnTrack(SkinManager& m, int track) {
    auto entry = m.view().state()->getCurrent(track);
    return entry ? entry->animationName() : "";
  }
};

// Hair 2 is the ponytail and jacket 1 the cardigan. No outfit index is stored, so item 0, the
// barista outfit, supplies the top.
TEST_F(SkinManagerTest, ComposesTheWornItemsOverTheDefaultsAndShowsThemAtOnce) {
  runtime().prefs().SetInt("SekarHair", 2);
  runtime().prefs().SetInt("SekarJacket", 1);
  SkinManager& sekar = Spawn("1.Sekar");
  EXPECT_EQ(sekar.baseModel.hair.hairSkin, "Front/Sekar/Hair/Ponytail");
  EXPECT_EQ(sekar.baseModel.outfit.JacketSkin, "Front/Sekar/Jacket/Cardigan");
  ASSERT_TRUE(sekar.characterSkin);
  EXPECT_EQ(sekar.characterSkin->name(), "character-base");
  EXPECT_EQ(sekar.view().skeleton()->skin().name(), "character-combined");
  // Slots were reset to the setup pose: the composed attachments show without an animation.
  EXPECT_EQ(Shown(sekar, "HairFront"), "Sekar/hair_Ponytail_front.png");
  EXPECT_EQ(Shown(sekar, "Jacket"), "Sekar/jacket_Cardigan_Jacket.png");
  EXPECT_EQ(Shown(sekar, "Top"), "Sekar/outfit_Barista_Top.png");

  // A preview: the shop sets an index and recomposes; setup drops it again.
  sekar.hairSelected = 0;
  // Setting the index alone changes nothing on screen; SetCostume is what recomposes. The stored
  // index stays 2 all along, which lets setup bring the ponytail back.
  sekar.SetCostume();
  EXPECT_EQ(Shown(sekar, "HairFront"), "Sekar/hair_Long_front.png");
  sekar.setup();
  EXPECT_EQ(Shown(sekar, "HairFront"), "Sekar/hair_Ponytail_front.png");
}

// Each part of the look has a track of its own, so they play together: 0 the idle motion, 1 the
// pose, 5 the mouth and 11 the blink. Nothing starts the blink here by hand; coming up is enough.
TEST_F(SkinManagerTest, StartsBreathingWithItsPoseAndExpressionAndBlinksAtOnce) {
  SkinManager& sekar = Spawn("1.Sekar");
  RunFrames(2);
  EXPECT_EQ(OnTrack(sekar, 0), "Action/Idle");
  EXPECT_EQ(OnTrack(sekar, 1), "Pose/Front/Stand");
  EXPECT_EQ(OnTrack(sekar, 5), "Mouth/Default/Smile");
  EXPECT_EQ(OnTrack(sekar, 11), "Eye/You/Blink");
  EXPECT_TRUE(sekar.CR_running);
}

TEST_F(SkinManagerTest, ViewSwitchAndEmptyListsKeepTheAuthoredNames) {
  SkinManager& sekar = Spawn("1.Sekar");
  // An empty jacket list with a front pose keeps the authored jacket, switched to the front.
  sekar.jacket.clear();
  // The name is set to a side view by hand so that the switch has something to change. With the
  // list empty there is no item to overwrite it.
  sekar.baseModel.outfit.JacketSkin = "Side/Sekar/Jacket/Denim";
  sekar.SetCostume();
  EXPECT_EQ(sekar.baseModel.outfit.JacketSkin, "Front/Sekar/Jacket/Denim");
  // With items the worn one is used as authored, even a side one.
  KindsOfCostume side;
  side.costumeType = CostumeType::jacket;
  side.outfit.JacketSkin = "Side/Sekar/Jacket/Cardigan";
  sekar.jacket = {side};
  sekar.jacketSelected = 0;
  sekar.SetCostume();
  EXPECT_EQ(sekar.baseModel.outfit.JacketSkin, "Side/Sekar/Jacket/Cardigan");
  // Not a front pose: nothing is switched.
  sekar.jacket.clear();
  sekar.baseCharacterAnimation = "Pose/Side/Stand";
  // The previous step left the cardigan's name in the model, so the side denim is set again. The
  // pose is the one thing that differs from the first case, where the same name became a front
  // one.
  sekar.baseModel.outfit.JacketSkin = "Side/Sekar/Jacket/Denim";
  sekar.SetCostume();
  EXPECT_EQ(sekar.baseModel.outfit.JacketSkin, "Side/Sekar/Jacket/Denim");
}

TEST_F(SkinManagerTest, TheHeroIsNeverViewSwitched) {
  SkinManager& you = Spawn("0.You");
  you.jacket.clear();
  you.baseModel.outfit.JacketSkin = "Side/You/Jacket/Denim";
  you.skinDefault.baseSkin = "Side/You/Body/Base";
  // The body skin and the costume take separate paths: this call carries skinDefault into
  // defaultBody, and SetCostume handles the jacket. Both are run so that a switch in either path
  // would show.
  you.SetBaseAppearance();
  you.SetCostume();
  EXPECT_EQ(you.baseModel.outfit.JacketSkin, "Side/You/Jacket/Denim");
  EXPECT_EQ(you.baseModel.defaultBody.baseSkin, "Side/You/Body/Base");
}

TEST_F(SkinManagerTest, FlirtStagesAccumulateAndSetupRestoresTheWornCostume) {
  runtime().prefs().SetInt("SekarAccessories", 1);
  runtime().prefs().SetInt("SekarJacket", 2);
  SkinManager& sekar = Spawn("1.Sekar");
  // An accessory has to be worn to begin with, or finding it empty after the stages would prove
  // nothing.
  ASSERT_FALSE(sekar.baseModel.accessories.accessoriesSkin.empty());
  // The stages run in order on the same character without a setup in between, so what one takes
  // off stays off. The 9 lies beyond the four real steps and must leave the final look standing.
  for (int stage : {1, 2, 3, 4, 9}) sekar.SetFlirtCostume(stage);
  EXPECT_EQ(sekar.baseModel.accessories.accessoriesSkin, "");
  EXPECT_EQ(sekar.baseModel.outfit.JacketSkin, "");
  EXPECT_EQ(sekar.baseModel.outfit.pantsSkin, "");
  EXPECT_EQ(sekar.baseModel.outfit.clothesSkin, "Front/Sekar/Outfit/Swimsuit");
  EXPECT_EQ(Shown(sekar, "Top"), "Sekar/outfit_Swimsuit_Top.png");
  EXPECT_EQ(Shown(sekar, "PantsTop"), "");
  // setup reads the stored indices again: jacket 2 is the denim one, and the pants return with
  // outfit 0.
  sekar.setup();
  EXPECT_EQ(sekar.baseModel.outfit.JacketSkin, "Front/Sekar/Jacket/Denim");
  EXPECT_EQ(sekar.baseModel.outfit.pantsSkin, "Front/Sekar/Pants/Barista");
}

// The scene's name decides which look is used. Outside the flirt scene the stored index 1 would
// pick another hair for both characters; here it is ignored.
TEST_F(SkinManagerTest, InTheFlirtSceneOnlyAFlirtLookIsWorn) {
  runtime().prefs().SetInt("DindaHair", 1);
  SkinManager& dinda = Spawn("3.Dinda", "Flirt");  // Dinda has no flirt look
  EXPECT_EQ(dinda.baseModel.hair.hairSkin, "Front/Dinda/Hair/Hijab");  // authored, not the worn lilac one
  runtime().prefs().SetInt("SekarHair", 1);
  SkinManager& sekar = Spawn("1.Sekar", "Flirt");
  EXPECT_EQ(sekar.baseModel.hair.hairSkin, "Front/Sekar/Hair/Long");  // her flirt look
  RunFrames(2);
  // The flirt scene also swaps the idle motion: track 0 plays this one where the room plays
  // "Action/Idle".
  EXPECT_EQ(OnTrack(sekar, 0), "Flirt/Front/Idle");
}

// Two sets of keys are written: the index under the name and the kind joined directly, as in
// "SekarHair", and the skin's name under a key with dashes, as in "Sekar-Hair". Code that reads
// the costume back depends on these exact spellings.
TEST_F(SkinManagerTest, SaveCostumeWritesEveryKeyAsSpelledBeforeOneFlush) {
  SkinManager& sekar = Spawn("1.Sekar");
  sekar.hat.clear();  // no hats: no "-Hat" key, an earlier one stays
  // Stored up front to show that saving with an empty hat list neither clears nor replaces the old
  // name. The index key "SekarHat" is still written, as 0.
  runtime().prefs().SetString("Sekar-Hat", "earlier");
  sekar.outfitSelected = 1;
  sekar.hairSelected = 2;
  sekar.jacketSelected = 1;
  sekar.shoesSelected = 1;
  sekar.accesoriesSelected = 2;
  sekar.earringsSelected = 2;
  sekar.glassesSelected = 1;
  sekar.SaveCostume();
  Engine::Prefs& p = runtime().prefs();
  // Nothing left pending means that SaveCostume itself flushed the preferences; the caller does
  // not have to.
  EXPECT_FALSE(p.hasPendingChanges());
  const struct {
    const char* key;
    int value;
  } ints[] = {{"SekarOutfit", 1},      {"SekarHair", 2}, {"SekarJacket", 1},   {"SekarShoes", 1},
              {"SekarAccessories", 2}, {"SekarHat", 0},  {"SekarEarrings", 2}, {"SekarGlasses", 1}};
  // The default of -1 tells a missing key from a stored 0, which matters for the hat.
  for (const auto& i : ints) EXPECT_EQ(p.GetInt(i.key, -1), i.value) << i.key;
  // One index can fill several keys: outfit 1 gives both the clothes and the pants of the blouse
  // look. Accessory 2 is stored by its skin's name under the necklace key.
  const struct {
    const char* key;
    const char* value;
  } strings[] = {{"Sekar-Outfit-Clothes", "Front/Sekar/Outfit/Blouse"}, {"Sekar-Outfit-Pants", "Front/Sekar/Pants/Blouse"},
                 {"Sekar-Outfit-Jacket", "Front/Sekar/Jacket/Cardigan"}, {"Sekar-Outfit-Shocks", "Front/Sekar/Shocks/Crew"},
                 {"Sekar-Outfit-Shoes", "Front/Sekar/Shoes/Boots"},      {"Sekar-Hair", "Front/Sekar/Hair/Ponytail"},
                 {"Sekar-Necklace", "Front/Sekar/Necklace/Pearls"},      {"Sekar-Hat", "earlier"},
                 {"Sekar-Glasses", "Front/Sekar/Glasses/Round"},         {"Sekar-Earrings", "Front/Sekar/Earrings/Hoops"}};
  // As with the -1 above, "?" makes a missing key differ from an empty name.
  for (const auto& s : strings) EXPECT_EQ(p.GetString(s.key, "?"), s.value) << s.key;
  EXPECT_TRUE(sekar.CheckCostume(CostumeType::hair, 2));
  EXPECT_FALSE(sekar.CheckCostume(CostumeType::hair, 1));
}

TEST_F(SkinManagerTest, StoredIndicesBeyondTheListsWearTheFirstItem) {
  for (const char* kind : {"Outfit", "Hair", "Jacket", "Shoes", "Accessories", "Hat", "Earrings", "Glasses"})
    runtime().prefs().SetInt(std::string("Laras") + kind, 99);
  // Replaces the 99 just stored for the outfit, so the test covers an index below the list as well
  // as ones above it.
  runtime().prefs().SetInt("LarasOutfit", -3);
  SkinManager& laras = Spawn("2.Laras");
  EXPECT_EQ(laras.outfitSelected, 0);
  EXPECT_EQ(laras.hairSelected, 0);
  EXPECT_EQ(laras.baseModel.outfit.clothesSkin, "Front/Laras/Outfit/Marine");
  EXPECT_EQ(laras.baseModel.accessories.hatSkin, "");  // item 0 is "None"
  // The save works from the corrected indices, so a real item's name is written in spite of the
  // bad stored number.
  laras.SaveCostume();
  EXPECT_EQ(runtime().prefs().GetString("Laras-Outfit-Clothes"), "Front/Laras/Outfit/Marine");
}

TEST_F(SkinManagerTest, AMissingSkinIsLeftOutAndTheRestStillShows) {
  SkinManager& sekar = Spawn("1.Sekar");
  // The rig has no skin of this name. The eye slot then stays empty, while face and hair, composed
  // from other names, must still appear.
  sekar.skinDefault.eyesSkin = "Front/Sekar/Eyes/Nobody";
  sekar.setup();
  EXPECT_EQ(Shown(sekar, "Eye-L"), "");
  EXPECT_EQ(Shown(sekar, "Face"), "Sekar/face.png");
  EXPECT_EQ(Shown(sekar, "HairFront"), "Sekar/hair_Long_front.png");
}

TEST_F(SkinManagerTest, BlinksAtOnceThenEveryFourToFifteenSecondsAndOneRoutineAtATime) {
  SkinManager& sekar = Spawn("1.Sekar");
  RunFrames(1);
  Engine::AnimationState& state = *sekar.view().state();
  std::vector<double> blinks;
  // Counts starts on the blink track alone, as the other tracks raise the same signal. Each entry
  // is the virtual time of a start.
  auto counting = state.start.Connect([&](Engine::TrackEntry& e) {
    if (e.trackIndex() == 11) blinks.push_back(runtime().time().time());
  });
  // Ends the routine that began with the character, so that t0 marks the start of a fresh one.
  sekar.StopBlinkAnimation();
  double t0 = runtime().time().time();
  sekar.StartBlinkAnimation("Eye/You/Blink");
  // With the longest pause of 15 s, blinks come at 0, 15 and so on up to 105, which makes eight
  // within 120 s. That is the least the next check may expect.
  RunFor(120);
  ASSERT_GE(blinks.size(), 8u);
  EXPECT_LT(blinks[0] - t0, 0.05);  // the first blink is immediate
  for (size_t i = 1; i < blinks.size(); ++i) {
    // The slack of 0.02 s covers one 60 Hz frame, about 0.017 s, since a pause can end only on a
    // frame.
    EXPECT_GE(blinks[i] - blinks[i - 1], 4.0 - 0.02) << i;
    EXPECT_LE(blinks[i] - blinks[i - 1], 15.0 + 0.02) << i;
  }

  // Starting again replaces the running routine: fixed 10 s pauses, restarted after 5 s.
  sekar.minimumDelay = sekar.maximumDelay = 10;
  sekar.StartBlinkAnimation("Eye/You/Blink");
  RunFor(5);
  // Drops the blink from the first start, so that the count begins with the restart.
  blinks.clear();
  sekar.StartBlinkAnimation("Eye/You/Blink");
  // A first routine left running would blink 5, 15 and 25 s after the restart. 26 s takes in all
  // three and still ends before the new routine's blink at 30.
  RunFor(26);
  EXPECT_EQ(blinks.size(), 3u);  // 0, 10, 20 after the restart; a second routine would add three

  // An empty blink name waits without playing anything.
  sekar.StartBlinkAnimation("");
  blinks.clear();
  // 30 s spans three of the 10 s pauses set above, so a blink after a pause would be seen as well.
  RunFor(30);
  EXPECT_TRUE(blinks.empty());
  sekar.StopBlinkAnimation();
  EXPECT_FALSE(sekar.CR_running);
}

// The number is what stands before the dot: "x.3" gives 0 although a digit follows it. 99999999999
// does not fit a 32-bit int and also ends as 0 instead of throwing.
TEST_F(SkinManagerTest, SortNumberComesFromTheTemplateNameAndSurvivesOneThatIsNoNumber) {
  const struct {
    const char* name;
    int sort;
  } cases[] = {{"3.Dinda", 3}, {"12.Kirana", 12}, {"Dinda", 0}, {"x.3", 0}, {".Dinda", 0}, {"99999999999.A", 0}};
  for (const auto& c : cases) {
    // A bare SkinManager on an object with the wanted name is enough, since these names have no
    // template to spawn from.
    LoadScene("RoomScene", [&](Engine::Scene&) { runtime().CreateObject(c.name).AddComponent<SkinManager>(); });
    EXPECT_EQ(Get(c.name).GetComponent<SkinManager>()->SetSortNum(), c.sort) << c.name;
  }
}

TEST_F(SkinManagerTest, UnlockStatusDefaultsToTheTemplates) {
  SkinManager& laras = Spawn("2.Laras");
  EXPECT_EQ(laras.loadUnlockData(), 0);
  // The second call sees the new value without a respawn, so loadUnlockData reads the preference
  // each time and falls back to the template's status when none is stored.
  runtime().prefs().SetInt("Laras_UnlockedStatus", 1);
  EXPECT_EQ(laras.loadUnlockData(), 1);
}

TEST_F(SkinManagerTest, IconsAndPortraitsComposeTheirOwnLayers) {
  SkinManager& sekar = Spawn("1.Sekar");
  // Guards the pointer to hat[1] taken below. The icon refers to an element of this list, so the
  // list must not change while the icon uses it.
  ASSERT_GE(sekar.hat.size(), 2u);
  Engine::Object& icon = runtime().CreateObject("Icon");
  // The view goes on before the manager, which draws through it. The portrait and the copies
  // further down are built in the same order.
  icon.AddComponent<Engine::UiSkeletonView>();
  IconManager& manager = icon.AddComponent<IconManager>();
  manager.costumeTarget = &sekar.hat[1];
  manager.character = &sekar;
  // The target and the character must be set before this call, which composes at once: no frame
  // runs before the slots are read.
  manager.Setup();
  Engine::Skeleton& s = *FigureView::On(icon).skeleton();
  EXPECT_TRUE(s.findSlot("Hat")->attachment);
  EXPECT_TRUE(s.findSlot("Face")->attachment);       // drawn on the item's body
  EXPECT_FALSE(s.findSlot("HairFront")->attachment);  // nothing but the item
  EXPECT_EQ(icon.rect().anchoredPosition.y, sekar.hat[1].iconPosition.y);

  Engine::Object& portrait = runtime().CreateObject("Portrait");
  portrait.AddComponent<Engine::UiSkeletonView>();
  IconSelection& selection = portrait.AddComponent<IconSelection>();
  selection.character = &sekar;
  // A locked character is composed in full, hair included, and then tinted opaque black, so it
  // shows as a silhouette. Unlike the icon, the portrait gets no explicit Setup and is composed
  // during the two frames.
  selection.unlock = false;
  selection.setAnimation = "Pose/Front/Stand";
  RunFrames(2);
  Engine::Skeleton& p = *FigureView::On(portrait).skeleton();
  EXPECT_TRUE(p.findSlot("HairFront")->attachment);
  EXPECT_EQ(portrait.GetComponent<Engine::UiSkeletonView>()->color, (Engine::Color{0, 0, 0, 1}));
}

}  // namespace

namespace {

// The sample cast's records against their rigs: every skin an item or template names and every
// animation a template plays exists, so no look of the shop or the flirt game loses a layer.
TEST_F(SkinManagerTest, EveryNameTheCastsRecordsUseExistsInTheirRig) {
  std::vector<std::string> templates = CharacterTemplates::List(runtime());
  // Fixes both the names and their order. A template added to the sample content has to be added
  // here too.
  ASSERT_EQ(templates, (std::vector<std::string>{"0.You", "0.YouBig", "1.Sekar", "2.Laras", "3.Dinda"}));
  for (const std::string& name : templates) {
    SkinManager& m = Spawn(name);
    const Engine::SkeletonData& data = *m.view().data();
    std::vector<std::string> skins = {m.skinDefault.baseSkin, m.skinDefault.eyelidsSkin, m.skinDefault.eyesSkin,
                                      m.skinDefault.blushSkin, m.bikiniTarget};
    // Both the everyday and the flirt model are authored by hand in the template, so either may
    // name a skin the rig lacks.
    for (const Model* model : {&m.baseModel, &m.flirtBaseModel})
      for (const std::string& s : {model->hair.hairSkin, model->outfit.clothesSkin, model->outfit.pantsSkin,
                                   model->outfit.shocksSkin, model->outfit.shoesSkin, model->outfit.JacketSkin})
        skins.push_back(s);
    size_t items = 0;
    for (const auto* list : {&m.outfit, &m.hair, &m.jacket, &m.shoes, &m.accessories, &m.hat, &m.earrings, &m.glasses})
      for (const KindsOfCostume& item : *list) {
        ++items;
        // An item names the skins it puts on and also a default skin, the body its icon is drawn
        // on, so both go into the check.
        skins.push_back(item.defaultSkin);
        for (const std::string& s : item.WornNames()) skins.push_back(s);
      }
    EXPECT_GE(m.outfit.size(), 3u) << name;
    EXPECT_GE(m.hair.size(), 3u) << name;
    // Without these lower limits a character whose records failed to load would have empty lists,
    // and the name checks below would pass with nothing to look at.
    EXPECT_GT(items, 15u) << name;
    for (const std::string& s : skins) {
      // An empty name means that nothing is worn there, so it is no error. The animation names
      // below are treated the same way.
      if (!s.empty()) {
        EXPECT_TRUE(data.findSkin(s)) << name << ": " << s;
      }
    }
    // Collects single names first and then the combo lists. The idle and the blink are added by
    // hand because code plays them, not a template field.
    std::vector<std::string> animations = {m.baseCharacterAnimation, m.baseCharacterExpression.mouthExpression,
                                           m.baseCharacterExpression.eyesExpression, m.whenLike, m.whenDislike,
                                           m.idleFlirt, m.mouthIdle, m.eyeIdle, m.whenLikeFlirt, m.whenDisLikeFlirt,
                                           m.whenLikeMouthFlirt, m.whenDisLikeMouthFlirt, m.whenLikeEyeFlirt,
                                           m.whenDisLikeEyeFlirt, "Action/Idle", SkinManager::BlinkName};
    for (const ListAnimation& combo : m.comboAnimations.animationData)
      animations.insert(animations.end(), combo.animCombo.begin(), combo.animCombo.end());
    animations.insert(animations.end(), m.actionAnimation.animCombo.begin(), m.actionAnimation.animCombo.end());
    animations.insert(animations.end(), m.mouthAnimation.animCombo.begin(), m.mouthAnimation.animCombo.end());
    for (const std::string& a : animations) {
      if (!a.empty()) {
        EXPECT_TRUE(data.findAnimation(a)) << name << ": " << a;
      }
    }
  }
}

}  // namespace

namespace {

// The sample rigs load cleanly, images included; the hero's rig leaves Ulva's eye slots empty.
TEST(SampleRigs, LoadWithoutErrors) {
  Engine::Resources resources(SceneFixture::ContentRoot());
  for (const char* path : {"Room/Rigs/girls.json", "Room/Rigs/tovan.json"}) {
    auto text = resources.LoadText(path, Engine::RigLimits::FileBytes);
    ASSERT_TRUE(text) << path;
    std::vector<Engine::RigDiagnostic> found;
    auto data = Engine::SkeletonLoader::Parse(*text, path, &resources, &found, true);
    ASSERT_TRUE(data) << path;
    for (const auto& d : found) {
      // Any diagnostic fails the test, a warning included. This line adds a second failure for
      // anything worse, and the next one points at the line in the rig file.
      EXPECT_EQ(d.severity, Engine::RigDiagnostic::Severity::Warning) << d.ToString();
      ADD_FAILURE_AT(path, d.line) << d.ToString();
    }
  }
}

}  // namespace

namespace {

// Stands in for the scene's talk logic. It is a component as well as a TalkingCharacterSource, so
// it can sit in the scene as an object the copies can find. The pointer does not own the
// character.
class TalkingStub : public Engine::Component, public TalkingCharacterSource {
 public:
  SkinManager* character = nullptr;
  SkinManager* talkingCharacter() const override { return character; }
};

TEST_F(SkinManagerTest, CopiesOfTheTalkingCharacterWearWhatSheWearsOrWoreBeforeTheMakeover) {
  runtime().prefs().SetInt("SekarHair", 1);
  runtime().prefs().SetInt("SekarAccessories", 1);
  // The look from before the makeover is stored by skin name under its own key, apart from the
  // worn index. Worn hair 1 is the bob, so the two copies must differ.
  runtime().prefs().SetString("SekarGirlStory_Hair", "Front/Sekar/Hair/Ponytail");
  SkinManager& sekar = Spawn("1.Sekar", "Date_Game");
  // The stub and its character are in place before any frame runs, so the copies find them when
  // they compose in the two frames below.
  runtime().CreateObject("Talking").AddComponent<TalkingStub>().character = &sekar;
  Engine::Object& copy = runtime().CreateObject("Copy");
  copy.AddComponent<Engine::UiSkeletonView>();
  copy.AddComponent<CharacterGraphicManager>();
  Engine::Object& before = runtime().CreateObject("Before");
  before.AddComponent<Engine::UiSkeletonView>();
  before.AddComponent<GirlsStoryBefore>();
  RunFrames(2);

  // Does the work of Shown for objects that have no SkinManager, going through FigureView instead.
  auto shown = [](Engine::Object& o, const char* slot) {
    Engine::Slot* s = FigureView::On(o).skeleton()->findSlot(slot);
    return s && s->attachment ? s->attachment->imagePath : std::string();
  };
  EXPECT_EQ(shown(copy, "HairFront"), "Sekar/hair_Bob_front.png");
  EXPECT_EQ(shown(copy, "Necklace"), "Sekar/necklace_Pendant_Necklace.png");
  EXPECT_EQ(shown(copy, "Hat"), "");  // the copy shows no hats
  EXPECT_EQ(FigureView::On(copy).state()->getCurrent(0)->animationName(), "Action/Idle");
  EXPECT_EQ(FigureView::On(copy).state()->getCurrent(11)->animationName(), "Eye/You/Blink");
  EXPECT_EQ(shown(before, "HairFront"), "Sekar/hair_Ponytail_front.png");
  // No earlier outfit is stored here, so this figure shows the barista top, the same one Sekar
  // wears by default.
  EXPECT_EQ(shown(before, "Top"), "Sekar/outfit_Barista_Top.png");
}

}  // namespace

namespace {

// Broken content: a costume record that is no JSON, one with a kind out of range, a template with a
// silly scale naming a rig that is not there. The character still comes up and saves.
TEST_F(SkinManagerTest, BrokenRecordsAndAMissingRigAreLoggedAndSurvived) {
  TempContent content;
  // The text breaks off after the colon, so the parser fails and the record is dropped. The next
  // one is valid JSON and fails only in its kind.
  content.Write("Room/Characters/Mira/Costume/Outfit/00_Broken.json", "{ \"costumeType\": ");
  content.Write("Room/Characters/Mira/Costume/Outfit/01_Odd.json",
                R"({"costumeType": 42, "outfit": {"clothesSkin": "Front/Mira/Outfit/Odd"}})");
  content.Write("Room/Prefabs/Characters/4.Mira.json",
                R"({"nameID": "Mira", "scale": 1e30, "rigTemplate": "Room/Prefabs/RigDraft_Prefabs/Heroine_Rig",
                    "minimumDelay": -5, "maximumDelay": 1e9})");
  content.Write("Room/Prefabs/RigDraft_Prefabs/Heroine_Rig.json", R"({"rig": "Room/Rigs/nowhere.json", "scale": 0.5})");
  Reset(ConfigFor(content.root()));
  // Capture has to begin before Spawn, because the messages are logged while the template loads.
  Engine::LogCapture log;
  SkinManager& mira = Spawn("4.Mira");
  // The template's absurd scale is reported and dropped; the rig's own scale still applies.
  EXPECT_TRUE(log.Contains("Room/Prefabs/Characters/4.Mira.json: scale 1e+30 is out of range")) << log.text();
  // One entry is left of two: the cut-off record is gone, and the one with kind 42 is kept as an
  // outfit. The ASSERT guards the index below.
  ASSERT_EQ(mira.outfit.size(), 1u);
  EXPECT_EQ(mira.outfit[0].costumeType, CostumeType::outfit);
  EXPECT_EQ(mira.baseModel.outfit.clothesSkin, "Front/Mira/Outfit/Odd");
  EXPECT_EQ(Get("4.Mira").rect().localScale.x, 0.5f);
  EXPECT_FALSE(mira.view().skeleton());
  RunFor(2);  // blinking with no skeleton and silly delays neither crashes nor spins
  // Saving works from the names in the model and not from a composed skin, so it succeeds with no
  // skeleton at all.
  mira.SaveCostume();
  EXPECT_EQ(runtime().prefs().GetString("Mira-Outfit-Clothes"), "Front/Mira/Outfit/Odd");
}

}  // namespace
