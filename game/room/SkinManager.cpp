/*
 * Builds room characters from templates and keeps each one dressed, animated and saved. Spawn
 * creates the object, its skeleton view and a SkinManager filled from the template; Awake then
 * secures a rig, loads the costume items and composes the look, and Start sets the animation
 * tracks going. The stored indices pick items from the costume lists, the setters copy the items'
 * skin names into baseModel, and UpdateCharacterSkin turns baseModel into the visible skin. A
 * change to baseModel therefore shows only after that last step. In the flirt scene the look comes
 * from the template's flirt fields instead of the saved costume.
 */
#include "game/room/SkinManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Parse.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonView.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "game/room/SkinCompose.h"

namespace {

constexpr const char* FlirtScene = "Flirt";
// Blink pauses are kept within these bounds whatever a template says.
constexpr float ShortestBlinkPause = 0.1f;
// BlinkRoutine relies on the shortest pause being below this one, since std::clamp needs ordered
// bounds.
constexpr float LongestBlinkPause = 600.f;
// A character template's and a rig template's scale.
constexpr float MinimumScale = 0.01f;
constexpr float MaximumScale = 100.f;

// Only the fields named here are copied, so anything else in the target model keeps its value.
void CopyLook(const Model& from, Model& to) {
  to.defaultBody.baseSkin = from.defaultBody.baseSkin;
  to.defaultBody.eyelidsSkin = from.defaultBody.eyelidsSkin;
  to.defaultBody.eyesSkin = from.defaultBody.eyesSkin;
  to.hair.hairSkin = from.hair.hairSkin;
  to.outfit = from.outfit;
  to.accessories = from.accessories;
}

}  // namespace

void SkinManager::Awake() {
  FigureView figure = view();
  // A rig is looked up only for a view that has none, so one already assigned by Spawn stays. This
  // comes before GetCostumeData, which hands the figure's rig to the costume items, and before
  // setup, which needs a skeleton to dress.
  if (figure && !figure.data()) {
    auto data = RigTemplates::FromBundle(nameID);
    if (!data) data = RigTemplates::Load(RigTemplates::DraftFor(nameID));
    if (data) figure.setData(std::move(data));
  }
  // The lists must be filled before setup: with empty lists Worn returns null and the saved
  // costume would not be put on.
  GetCostumeData();
  setup();
}

bool SkinManager::InFlirtScene() const { return runtime().activeSceneName() == FlirtScene; }

void SkinManager::Start() {
  // Outside the flirt scene three tracks are used: 0 for the idle loop, 5 for the mouth and 1 for
  // the base animation. In the flirt scene only a character marked isFlirt gets an idle, and the
  // others get none from here.
  if (!InFlirtScene()) {
    SetAnimation("Action/Idle", 0, true);
    AddAnimation(baseCharacterExpression.mouthExpression, 5, false);
    AddAnimation(baseCharacterAnimation, 1, true);
  } else if (isFlirt) {
    SetAnimation(idleFlirt, 0, true);
  }
  blinkAnimationName = BlinkName;
  if (startBlinkAnimation) StartBlinkAnimation(BlinkName);
}

void SkinManager::GetCostumeData() {
  struct Folder {
    const char* path;
    std::vector<KindsOfCostume>* list;
  };
  // Each folder is paired with the list it fills, so a new costume kind needs a row here as well
  // as its own index, setter and preference keys.
  const Folder folders[] = {{"/Costume/Outfit", &outfit},
                            {"/Costume/Hair", &hair},
                            {"/Costume/Jacket", &jacket},
                            {"/Costume/Shoes", &shoes},
                            {"/Costume/Accessories", &accessories},
                            {"/Costume/AccessoriesHat", &hat},
                            {"/Costume/AccessoriesEarrings", &earrings},
                            {"/Costume/AccessoriesGlasses", &glasses}};
  if (nameID.empty()) {
    Engine::Log::Warn("{}: a character without a nameID has no costume items", gameObject().name());
    return;
  }
  // The figure's own rig is preferred, so item icons use the same skeleton data as the character.
  // Without one, the lookup goes by character name.
  auto icon = view().data();
  if (!icon) icon = RigTemplates::ForCharacter(nameID);
  const std::string root = "Room/Characters/" + nameID;
  for (const Folder& f : folders) {
    for (KindsOfCostume& item : LoadCostumeItems(runtime().resources(), root + f.path)) {
      item.iconSkeleton = icon;
      // Items are appended, so a second call would double the lists. An item's position here is
      // also what the saved index means, so a changed loading order makes old saves point to other
      // items.
      f.list->push_back(std::move(item));
    }
  }
  const std::string bikini = root + "/Costume/Bikini/BikinCostume.json";
  // This costume is optional: a character without the file keeps the default flirtCostume, and
  // nothing is logged here.
  if (runtime().resources().Exists(bikini)) {
    if (auto json = runtime().resources().LoadJson(bikini); json && json->is_object())
      Engine::ReadRecord(*json, flirtCostume, bikini);
  }
}

void SkinManager::setup() {
  // The order matters: the indices must be read before SetCostume uses them, and the default body
  // must be set first because SetCostume may replace it with the flirt look or switch it to the
  // front view.
  LoadCostume();
  SetBaseAppearance();
  SetCostume();
}

void SkinManager::LoadCostumeIndices(bool allKinds) {
  // Keys are the character's name plus the kind, such as "YouHat" for "You", and must match those
  // in SaveCostume. A key never saved reads as 0, the first item.
  Engine::Prefs& prefs = runtime().prefs();
  outfitSelected = prefs.GetInt(nameID + "Outfit", 0);
  hairSelected = prefs.GetInt(nameID + "Hair", 0);
  accesoriesSelected = prefs.GetInt(nameID + "Accessories", 0);
  jacketSelected = prefs.GetInt(nameID + "Jacket", 0);
  shoesSelected = prefs.GetInt(nameID + "Shoes", 0);
  // Hat, earrings and glasses keep their present indices when only five kinds are wanted.
  if (!allKinds) return;
  hatSelected = prefs.GetInt(nameID + "Hat", 0);
  earringsSelected = prefs.GetInt(nameID + "Earrings", 0);
  glassesSelected = prefs.GetInt(nameID + "Glasses", 0);
}

void SkinManager::LoadCostume() { LoadCostumeIndices(true); }

bool SkinManager::CheckCostume(CostumeType type, int target) const {
  // This compares the stored preference, not the index in memory, so a selection not yet saved is
  // not seen. With nothing saved, target 0 matches.
  return runtime().prefs().GetInt(nameID + CostumeKeyWord(type), 0) == target;
}

const KindsOfCostume* SkinManager::Worn(const std::vector<KindsOfCostume>& list, int& index, const char* kind) const {
  if (list.empty()) return nullptr;
  // The index is a reference, so the correction reaches the caller's selection: with 5 items, a
  // stored 7 or -1 becomes 0 and later calls no longer warn. The reset follows the log line so
  // that the message shows the rejected index.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    Engine::Log::Warn("{}: worn {} {} is not one of its {} items; wearing the first", nameID, kind, index,
                      list.size());
    index = 0;
  }
  return &list[static_cast<size_t>(index)];
}

void SkinManager::SetBaseAppearance() {
  baseModel.defaultBody.baseSkin = skinDefault.baseSkin;
  baseModel.defaultBody.eyelidsSkin = skinDefault.eyelidsSkin;
  baseModel.defaultBody.eyesSkin = skinDefault.eyesSkin;
}

void SkinManager::SetCostume() {
  if (InFlirtScene()) {
    // A character not marked isFlirt keeps its present look in this scene, and the three setters
    // below leave it alone too.
    if (isFlirt) CopyLook(flirtBaseModel, baseModel);
  } else if (!RigTemplates::IsHero(nameID) && NameComponentIs(baseCharacterAnimation, 1, "Front")) {
    // This runs before the item setters, so the names of a worn item replace the switched ones.
    // The body skin, and the parts of any kind whose list is empty, keep the switched names.
    SwitchModelToFront(baseModel);
  }
  SetOutfit();
  SetHairs();
  SetAccessories();
  UpdateCharacterSkin();
}

void SkinManager::SetOutfit() {
  Outfit& o = baseModel.outfit;
  if (InFlirtScene()) {
    // The flirt branch gives the same result whether this is called alone or through SetCostume,
    // and the early return keeps the saved clothes out of the scene.
    if (isFlirt) o = flirtBaseModel.outfit;
    return;
  }
  // An empty list gives null and leaves the template's skins in place. One outfit item sets
  // clothes and trousers together, as one shoes item sets socks and shoes, while the jacket is
  // chosen separately.
  if (const KindsOfCostume* item = Worn(outfit, outfitSelected, "outfit")) {
    o.clothesSkin = item->outfit.clothesSkin;
    o.pantsSkin = item->outfit.pantsSkin;
  }
  if (const KindsOfCostume* item = Worn(jacket, jacketSelected, "jacket")) o.JacketSkin = item->outfit.JacketSkin;
  if (const KindsOfCostume* item = Worn(shoes, shoesSelected, "shoes")) {
    o.shocksSkin = item->outfit.shocksSkin;
    o.shoesSkin = item->outfit.shoesSkin;
  }
}

void SkinManager::SetHairs() {
  if (InFlirtScene()) {
    if (isFlirt) baseModel.hair.hairSkin = flirtBaseModel.hair.hairSkin;
    return;
  }
  // Only the hair skin changes here; the caller must run UpdateCharacterSkin for it to show.
  if (const KindsOfCostume* item = Worn(hair, hairSelected, "hair")) baseModel.hair.hairSkin = item->hair.hairSkin;
}

void SkinManager::SetAccessories() {
  Accessories& a = baseModel.accessories;
  if (InFlirtScene()) {
    if (isFlirt) a = flirtBaseModel.accessories;
    return;
  }
  // Each item supplies only the field of its own kind, so a necklace, hat, earrings and glasses
  // from four different items can be worn together.
  if (const KindsOfCostume* item = Worn(accessories, accesoriesSelected, "necklace"))
    a.accessoriesSkin = item->accessories.accessoriesSkin;
  if (const KindsOfCostume* item = Worn(hat, hatSelected, "hat")) a.hatSkin = item->accessories.hatSkin;
  if (const KindsOfCostume* item = Worn(earrings, earringsSelected, "earrings"))
    a.earringsSkin = item->accessories.earringsSkin;
  if (const KindsOfCostume* item = Worn(glasses, glassesSelected, "glasses"))
    a.glassesSkin = item->accessories.glassesSkin;
}

std::vector<std::string> SkinManager::Layers() const {
  const Model& m = baseModel;
  // This is the order in which the skins are merged, from body to glasses. A part that is not worn
  // stays as an empty string, which the composition skips.
  return {m.defaultBody.baseSkin, m.defaultBody.eyelidsSkin, m.defaultBody.eyesSkin, m.hair.hairSkin,
          m.outfit.clothesSkin,   m.outfit.pantsSkin,         m.outfit.JacketSkin,    m.outfit.shocksSkin,
          m.outfit.shoesSkin,     m.accessories.accessoriesSkin, m.accessories.hatSkin, m.accessories.earringsSkin,
          m.accessories.glassesSkin};
}

void SkinManager::UpdateCharacterSkin() { UpdateCombinedSkin(); }

void SkinManager::UpdateCombinedSkin() {
  Engine::Skeleton* skeleton = view().skeleton();
  // A view without a rig, or an object without a view, ends here, and characterSkin keeps its
  // earlier value.
  if (!skeleton) {
    Engine::Log::Warn("{}: no skeleton to dress (no rig assigned)", gameObject().name());
    return;
  }
  characterSkin = ComposeCharacterSkin(*skeleton, Layers(), gameObject().name());
}

void SkinManager::SetFlirtCostume(int target) {
  Engine::Log::Info("change Costume");
  // Each step edits only baseModel and is not saved. Steps add up: 2 and then 4 leaves both jacket
  // and trousers off, until SetCostume copies the flirt look back for an isFlirt character. An
  // unknown target only recomposes the present look.
  switch (target) {
    case 1:
      Engine::Log::Info("acc Removed");
      baseModel.accessories.accessoriesSkin.clear();
      Engine::Log::Info("{}", flirtCostume.accessories);
      break;
    case 2:
      Engine::Log::Info("jacket Removed");
      baseModel.outfit.JacketSkin.clear();
      Engine::Log::Info("{}", flirtCostume.jacket);
      break;
    case 3:
      Engine::Log::Info("Bikini Used");
      // The clothes are replaced rather than cleared, and an empty bikiniTarget would leave the
      // clothes layer out.
      baseModel.outfit.clothesSkin = bikiniTarget;
      Engine::Log::Info("{}", flirtCostume.bikini);
      break;
    case 4:
      Engine::Log::Info("pants Removed");
      baseModel.outfit.pantsSkin.clear();
      Engine::Log::Info("{}", flirtCostume.pants);
      break;
    default:
      break;
  }
  UpdateCharacterSkin();
}

void SkinManager::SaveCostume() {
  Engine::Prefs& prefs = runtime().prefs();
  // These are the indices LoadCostumeIndices reads back, so a renamed key must change in both
  // places.
  prefs.SetInt(nameID + "Outfit", outfitSelected);
  prefs.SetInt(nameID + "Hair", hairSelected);
  prefs.SetInt(nameID + "Jacket", jacketSelected);
  prefs.SetInt(nameID + "Shoes", shoesSelected);
  prefs.SetInt(nameID + "Accessories", accesoriesSelected);
  prefs.SetInt(nameID + "Hat", hatSelected);
  prefs.SetInt(nameID + "Earrings", earringsSelected);
  prefs.SetInt(nameID + "Glasses", glassesSelected);
  // The worn names for the story episodes. Every key is written before the one flush, so a kill
  // right after saving cannot leave the accessories behind the clothes.
  if (const KindsOfCostume* item = Worn(outfit, outfitSelected, "outfit")) {
    // The names are stored beside the indices under keys such as "You-Outfit-Clothes", so they can
    // be read without the costume lists. A kind with an empty list writes nothing, and a name
    // saved earlier remains.
    prefs.SetString(nameID + "-Outfit-Clothes", item->outfit.clothesSkin);
    prefs.SetString(nameID + "-Outfit-Pants", item->outfit.pantsSkin);
  }
  if (const KindsOfCostume* item = Worn(jacket, jacketSelected, "jacket"))
    prefs.SetString(nameID + "-Outfit-Jacket", item->outfit.JacketSkin);
  if (const KindsOfCostume* item = Worn(shoes, shoesSelected, "shoes")) {
    prefs.SetString(nameID + "-Outfit-Shocks", item->outfit.shocksSkin);
    prefs.SetString(nameID + "-Outfit-Shoes", item->outfit.shoesSkin);
  }
  if (const KindsOfCostume* item = Worn(hair, hairSelected, "hair"))
    prefs.SetString(nameID + "-Hair", item->hair.hairSkin);
  if (const KindsOfCostume* item = Worn(accessories, accesoriesSelected, "necklace"))
    prefs.SetString(nameID + "-Necklace", item->accessories.accessoriesSkin);
  if (const KindsOfCostume* item = Worn(hat, hatSelected, "hat"))
    prefs.SetString(nameID + "-Hat", item->accessories.hatSkin);
  if (const KindsOfCostume* item = Worn(glasses, glassesSelected, "glasses"))
    prefs.SetString(nameID + "-Glasses", item->accessories.glassesSkin);
  if (const KindsOfCostume* item = Worn(earrings, earringsSelected, "earrings"))
    prefs.SetString(nameID + "-Earrings", item->accessories.earringsSkin);
  prefs.Save();
}

void SkinManager::SetAnimation(const std::string& action, int track, bool loop) {
  // An empty name means the template gives no animation, and the track is left as it is. A figure
  // without an animation state is passed over silently.
  if (action.empty()) return;
  if (Engine::AnimationState* state = view().state()) state->setAnimation(track, action, loop);
}

void SkinManager::AddAnimation(const std::string& animation, int track, bool loop) {
  if (animation.empty()) return;
  // Unlike SetAnimation, this goes through addAnimation, with a delay of 0.
  if (Engine::AnimationState* state = view().state()) state->addAnimation(track, animation, loop, 0);
}

void SkinManager::StopActionAnimation(int trackNumber, float delay) {
  // A negative delay is raised to 0, so -0.5 is passed on as 0.
  if (Engine::AnimationState* state = view().state()) state->setEmptyAnimation(trackNumber, std::max(0.f, delay));
}

void SkinManager::StartBlinkAnimation(const std::string& name) {
  // One blink routine at a time: a second start would double the blinking.
  if (CR_running) StopBlinkAnimation();
  blinkAnimationName = name;
  blinkRoutineStatus = true;
  blinkRoutine = StartRoutine(BlinkRoutine());
}

void SkinManager::StopBlinkAnimation() {
  if (!CR_running) return;
  StopRoutine(blinkRoutine);
  blinkRoutine = {};
  // The routine loops without an exit and cannot clear this flag itself. Left true, it would make
  // the next stop act on an empty handle.
  CR_running = false;
}

Engine::Routine SkinManager::BlinkRoutine() {
  CR_running = true;
  for (;;) {
    if (!blinkAnimationName.empty()) SetAnimation(blinkAnimationName, 11, false);
    // The delays are read again each round, so a change takes effect from the next pause. Using
    // low as the lower bound of high keeps the range ordered: 4 and 15 stay as they are, 20 and 15
    // give a fixed pause of 20, and a minimum of 0 becomes 0.1.
    float low = std::clamp(minimumDelay, ShortestBlinkPause, LongestBlinkPause);
    float high = std::clamp(maximumDelay, low, LongestBlinkPause);
    co_await Engine::Wait(runtime().random().Range(low, high));
  }
}

int SkinManager::SetSortNum() {
  const std::string& name = gameObject().name();
  // For "3.Name" the dot is at 1, so "3" is parsed and SortNum becomes 3. Without a dot the whole
  // name is tried, and if parsing fails SortNum keeps its earlier value.
  std::string_view first = std::string_view(name).substr(0, name.find('.'));
  int value = 0;
  if (Engine::ParseWhole(first, value)) {
    SortNum = value;
  } else {
    Engine::Log::Warn("{}: a character template's name starts with its place in the room (\"3.Name\"); "
                      "this one is placed at {}",
                      name, SortNum);
  }
  return SortNum;
}

int SkinManager::loadUnlockData() {
  // The present value serves as the default, so the template's unlocked setting holds until a
  // status has been saved for this character.
  unlocked = runtime().prefs().GetInt(nameID + "_UnlockedStatus", unlocked);
  return unlocked;
}

namespace CharacterTemplates {

std::vector<std::string> List(Engine::Runtime& runtime) {
  std::vector<std::string> names;
  // The 5 is the length of ".json": "3.Name.json" has 11 characters and becomes "3.Name". A
  // different extension would need a different count.
  for (const std::string& file : runtime.resources().List(Folder, ".json")) names.push_back(file.substr(0, file.size() - 5));
  return names;
}

Engine::Object* Spawn(Engine::Runtime& runtime, const std::string& name, Engine::Object* parent, bool inCanvas) {
  const std::string path = std::string(Folder) + "/" + name + ".json";
  auto json = runtime.resources().LoadJson(path);
  // This check comes before any object is created, so a failed spawn leaves nothing behind in the
  // scene.
  if (!json || !json->is_object()) {
    Engine::Log::Error("{}: no character template there", path);
    return nullptr;
  }
  CharacterTemplate t;
  Engine::ReadRecord(*json, t, path);
  std::shared_ptr<const Engine::SkeletonData> data = RigTemplates::FromBundle(t.nameID);
  // The bundle's rig wins over the template's own. If neither gives data the view is created
  // without any, and Awake then tries the draft rig.
  if (!data && !t.rigTemplate.empty()) data = RigTemplates::Load(t.rigTemplate);
  // Each factor on its own: a template's absurd scale falls back to 1 (and says so), the rig's
  // own scale stays, so the figure keeps the size the scene was laid out for.
  auto sane = [](float f, const std::string& file) {
    // Both bounds are exclusive, so 0.01 and 100 themselves fall back to 1. NaN fails both
    // comparisons and does the same.
    if (f > MinimumScale && f < MaximumScale) return f;
    Engine::Log::Error("{}: scale {} is out of range ({} to {}); 1 is used", file, f, MinimumScale, MaximumScale);
    return 1.f;
  };
  float scale = sane(t.scale, path);
  // The rig template's scale counts even when the skeleton came from the bundle.
  if (const RigTemplate* rig = t.rigTemplate.empty() ? nullptr : RigTemplates::Find(t.rigTemplate))
    scale *= sane(rig->scale, t.rigTemplate + ".json");
  // Two acceptable factors can still multiply out of range: 50 times 50 is 2500 and is cut to 100,
  // and 0.05 times 0.05 is 0.0025 and is raised to 0.01.
  scale = std::clamp(scale, MinimumScale, MaximumScale);

  // The scope stays open until the function returns, so it covers both the adding of components
  // and the filling of their fields.
  Engine::Runtime::BuildScope build(runtime);
  Engine::Object& object = parent ? parent->CreateChild(name) : runtime.CreateObject(name);
  object.rect().localScale = {scale, scale, 1};
  if (inCanvas) {
    object.AddComponent<Engine::UiSkeletonView>().setSkeletonDataAsset(data);
  } else {
    object.AddComponent<Engine::SkeletonView>().setSkeletonDataAsset(data);
  }
  // SkinManager finds its figure by searching its own object, so the view is added first.
  SkinManager& m = object.AddComponent<SkinManager>();
  // Awake builds preference keys and resource paths from nameID and composes from the look fields,
  // so they must be filled before it runs. A field added to CharacterTemplate needs a line here
  // too, or SkinManager keeps its own default, which can differ: startBlinkAnimation is true in
  // the template but false in SkinManager.
  m.nameID = t.nameID;
  m.unlocked = t.unlocked;
  m.baseModel = t.baseModel;
  m.whenLike = t.whenLike;
  m.whenDislike = t.whenDislike;
  m.skinDefault = t.skinDefault;
  m.baseCharacterAnimation = t.baseCharacterAnimation;
  m.baseCharacterExpression = t.baseCharacterExpression;
  m.comboAnimations = t.comboAnimations;
  m.actionAnimation = t.actionAnimation;
  m.mouthAnimation = t.mouthAnimation;
  m.isFlirt = t.isFlirt;
  m.flirtDialogue = t.flirtDialogue;
  m.flirtBaseModel = t.flirtBaseModel;
  m.bikiniTarget = t.bikiniTarget;
  m.idleFlirt = t.idleFlirt;
  m.mouthIdle = t.mouthIdle;
  m.eyeIdle = t.eyeIdle;
  m.whenLikeFlirt = t.whenLikeFlirt;
  m.whenDisLikeFlirt = t.whenDisLikeFlirt;
  m.whenLikeMouthFlirt = t.whenLikeMouthFlirt;
  m.whenDisLikeMouthFlirt = t.whenDisLikeMouthFlirt;
  m.whenLikeEyeFlirt = t.whenLikeEyeFlirt;
  m.whenDisLikeEyeFlirt = t.whenDisLikeEyeFlirt;
  m.startBlinkAnimation = t.startBlinkAnimation;
  m.minimumDelay = t.minimumDelay;
  m.maximumDelay = t.maximumDelay;
  return &object;
}

}  // namespace CharacterTemplates
