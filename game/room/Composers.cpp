/*
 * Composes the skins of the room's figures from names held in a character's SkinManager or a
 * costume item, and plays their animations. The two copies of the talking character share one
 * path: find her, take her rig if the figure has none, start the idle animation, then gather layer
 * names and compose them into `characterSkin`. Rig work comes first because Compose needs a
 * skeleton on the figure. Blinking runs as a routine on the copy, while its name, delays and
 * running flags live in the character. The icons set up their own skeleton data before composing.
 */
#include "game/room/Composers.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/core/RectTransform.h"
#include "game/room/SkinCompose.h"

namespace {

SkinManager* FindTalkingCharacter(Engine::Runtime& runtime) {
  if (auto* source = runtime.FindFirst<TalkingCharacterSource>(true)) return source->talkingCharacter();
  return nullptr;
}

// Turns layer names into one skin for the owner's figure. Without a skeleton `out` keeps its
// previous skin, so callers need not check for a rig first.
void Compose(Engine::Component& owner, std::shared_ptr<Engine::Skin>& out, const std::vector<std::string>& layers) {
  FigureView view = FigureView::On(owner.gameObject());
  if (Engine::Skeleton* skeleton = view.skeleton()) out = ComposeCharacterSkin(*skeleton, layers, owner.gameObject().name());
}

// Shared by the composers' set and add methods: `queue` appends to the track, otherwise the
// track's animation is replaced. An empty name or a figure without animation state is ignored.
void Play(Engine::Component& owner, const std::string& name, int track, bool loop, bool queue) {
  if (name.empty()) return;
  Engine::AnimationState* state = FigureView::On(owner.gameObject()).state();
  if (!state) return;
  if (queue) state->addAnimation(track, name, loop, 0);
  else state->setAnimation(track, name, loop);
}

// Takes the character's rig when the figure has none yet.
void TakeRigOf(Engine::Component& owner, SkinManager* character) {
  FigureView view = FigureView::On(owner.gameObject());
  // A rig already on the figure is kept, so one assigned beforehand wins over the character's.
  if (!view || view.data()) return;
  // The character's own data comes first and the template for her id second. If neither gives any,
  // the figure stays without a rig.
  auto data = character ? character->view().data() : nullptr;
  if (!data && character) data = RigTemplates::ForCharacter(character->nameID);
  if (data) view.setData(std::move(data));
}

// The worn items a copy of the character shows: the look is written into `model`.
void CopyWorn(SkinManager& c, Model& model, bool necklace) {
  model.defaultBody.baseSkin = c.skinDefault.baseSkin;
  model.defaultBody.eyelidsSkin = c.skinDefault.eyelidsSkin;
  model.defaultBody.eyesSkin = c.skinDefault.eyesSkin;
  // Worn gives null when there is nothing to copy for a kind. Those fields of `model` then keep
  // what they held before, here and in the kinds below.
  if (const KindsOfCostume* item = c.Worn(c.outfit, c.outfitSelected, "outfit")) {
    model.outfit.clothesSkin = item->outfit.clothesSkin;
    model.outfit.pantsSkin = item->outfit.pantsSkin;
  }
  if (const KindsOfCostume* item = c.Worn(c.jacket, c.jacketSelected, "jacket"))
    model.outfit.JacketSkin = item->outfit.JacketSkin;
  if (const KindsOfCostume* item = c.Worn(c.shoes, c.shoesSelected, "shoes")) {
    model.outfit.shocksSkin = item->outfit.shocksSkin;
    model.outfit.shoesSkin = item->outfit.shoesSkin;
  }
  if (const KindsOfCostume* item = c.Worn(c.hair, c.hairSelected, "hair")) model.hair.hairSkin = item->hair.hairSkin;
  if (necklace)
    if (const KindsOfCostume* item = c.Worn(c.accessories, c.accesoriesSelected, "necklace"))
      model.accessories.accessoriesSkin = item->accessories.accessoriesSkin;
}

// Tells whether the look must be switched to its front version, judged by the first animation of
// the first combo alone. Both lists are checked for being empty before they are indexed.
bool FirstComboFaces(const SkinManager& c) {
  const auto& combos = c.comboAnimations.animationData;
  return !combos.empty() && !combos[0].animCombo.empty() && NameComponentIs(combos[0].animCombo[0], 1, "Front");
}

// The match-3 copy's layers: the necklace only when the character has necklaces at all.
std::vector<std::string> CopyLayers(const Model& m, bool necklace) {
  // Nine names in a fixed order, or ten with the necklace at the end. Empty names stay in the
  // list, since an empty layer shows nothing.
  std::vector<std::string> layers = {m.defaultBody.baseSkin, m.defaultBody.eyelidsSkin, m.defaultBody.eyesSkin,
                                     m.hair.hairSkin,        m.outfit.clothesSkin,        m.outfit.pantsSkin,
                                     m.outfit.JacketSkin,    m.outfit.shocksSkin,         m.outfit.shoesSkin};
  if (necklace) layers.push_back(m.accessories.accessoriesSkin);
  return layers;
}

}  // namespace

// Loops until the owner or the character is gone or the routine is stopped. The name and delays
// are read again each round, so a change in the character takes effect at the next blink.
Engine::Routine FigureBlinker::Run(Engine::Component& owner, Engine::Ref<SkinManager> character) {
  Engine::Ref<Engine::Component> self = &owner;
  if (SkinManager* c = character.Get()) c->CR_running = true;
  for (;;) {
    SkinManager* c = character.Get();
    // Either object may be destroyed during the wait, so both references are checked again before
    // use.
    if (!c || !self) co_return;
    // Blinks play once, on track 11, apart from the idle animation on track 0. An empty name skips
    // the blink but keeps the loop waiting.
    if (!c->blinkAnimationName.empty()) Play(*self.Get(), c->blinkAnimationName, 11, false, false);
    // The lower bound of 0.1 s keeps the loop from spinning without a pause. The high end is
    // clamped to at least `low`: delays of 5 and 2 give 5 and 5, and 0 and 0 give 0.1 and 0.1.
    float low = std::clamp(c->minimumDelay, 0.1f, 600.f);
    float high = std::clamp(c->maximumDelay, low, 600.f);
    co_await Engine::Wait(self->runtime().random().Range(low, high));
  }
}

// ---------------------------------------------------------------------------------------------

void CharacterGraphicManager::Start() {
  // A character found in the scene replaces the one set on the component; if none is found, the
  // one already set stays.
  if (SkinManager* found = FindTalkingCharacter(runtime())) character = found;
  SkinManager* c = character.Get();
  TakeRigOf(*this, c);
  SetAnimation("Action/Idle", 0, true);
  // The idle animation has been requested by now, so a figure with its own rig still moves.
  // Blinking and composing both need the character.
  if (!c) {
    Engine::Log::Warn("{}: no talking character to copy", gameObject().name());
    return;
  }
  c->blinkAnimationName = SkinManager::BlinkName;
  if (c->startBlinkAnimation) StartBlinkAnimation(SkinManager::BlinkName);
  setup();
}

void CharacterGraphicManager::setup() {
  SkinManager* c = character.Get();
  if (!c) return;
  // Must come before CopyWorn, which looks up the worn items by the selected indices.
  c->LoadCostumeIndices(false);
  // This copy has no model of its own: the look is gathered in the character's `baseModel`, unlike
  // GirlsStoryBefore, which fills a private one.
  CopyWorn(*c, c->baseModel, true);
  if (FirstComboFaces(*c)) SwitchModelToFront(c->baseModel);
  Compose(*this, characterSkin, CopyLayers(c->baseModel, !c->accessories.empty()));
}

void CharacterGraphicManager::SetAnimation(const std::string& name, int track, bool loop) {
  Play(*this, name, track, loop, false);
}

void CharacterGraphicManager::AddAnimation(const std::string& name, int track, bool loop) {
  Engine::Log::Info("animationAdded");
  Play(*this, name, track, loop, true);
}

void CharacterGraphicManager::StopActionAnimation(int track, float delay) {
  // A negative delay counts as 0.
  if (auto* state = FigureView::On(gameObject()).state()) state->setEmptyAnimation(track, std::max(0.f, delay));
}

void CharacterGraphicManager::StartBlinkAnimation(const std::string& name) {
  SkinManager* c = character.Get();
  if (!c) return;
  // Ends the earlier routine first, so that repeated calls leave a single blink loop on this
  // figure. The name is stored before the new loop starts because Run reads it from the character.
  StopBlinkAnimation();
  c->blinkAnimationName = name;
  c->blinkRoutineStatus = true;
  blinkRoutine = StartRoutine(FigureBlinker::Run(*this, character));
}

void CharacterGraphicManager::StopBlinkAnimation() {
  if (blinkRoutine) StopRoutine(blinkRoutine);
  blinkRoutine = {};
  if (SkinManager* c = character.Get()) c->CR_running = false;
}

// ---------------------------------------------------------------------------------------------

void GirlsStoryBefore::Start() {
  if (SkinManager* found = FindTalkingCharacter(runtime())) character = found;
  SkinManager* c = character.Get();
  TakeRigOf(*this, c);
  SetAnimation("Action/Idle", 0, true);
  if (!c) return;
  c->blinkAnimationName = SkinManager::BlinkName;
  if (c->startBlinkAnimation) StartBlinkAnimation(SkinManager::BlinkName);
  setup();
}

// The order matters: LoadCostume fills the name strings, SetBaseAppearance the body layers, and
// SetCostume puts the names into the model and composes both.
void GirlsStoryBefore::setup() {
  LoadCostume();
  SetBaseAppearance();
  SetCostume();
}

void GirlsStoryBefore::LoadCostume() {
  SkinManager* c = character.Get();
  if (!c) return;
  // The look before the makeover: what the last dress-up task stored, else what she wears.
  c->LoadCostume();
  Engine::Prefs& prefs = runtime().prefs();
  const std::string id = c->nameID;
  // Stored names are read only for kinds with a worn item, whose own skin is the fallback. For an
  // id "Ann" the key is "AnnGirlStory_Hair"; if nothing is stored there, the worn hair is used.
  if (const KindsOfCostume* item = c->Worn(c->hair, c->hairSelected, "hair"))
    characterHair = prefs.GetString(id + "GirlStory_Hair", item->hair.hairSkin);
  if (const KindsOfCostume* item = c->Worn(c->outfit, c->outfitSelected, "outfit")) {
    characterClothes = prefs.GetString(id + "GirlStory_Clothes", item->outfit.clothesSkin);
    characterPants = prefs.GetString(id + "GirlStory_Pants", item->outfit.pantsSkin);
  }
  if (const KindsOfCostume* item = c->Worn(c->jacket, c->jacketSelected, "jacket"))
    characterJacket = prefs.GetString(id + "GirlStory_Jacket", item->outfit.JacketSkin);
  if (const KindsOfCostume* item = c->Worn(c->shoes, c->shoesSelected, "shoes")) {
    charactershocks = prefs.GetString(id + "GirlStory_Shocks", item->outfit.shocksSkin);
    charactershoes = prefs.GetString(id + "GirlStory_Shoes", item->outfit.shoesSkin);
  }
}

void GirlsStoryBefore::SetBaseAppearance() {
  SkinManager* c = character.Get();
  if (!c) return;
  baseModel.defaultBody.baseSkin = c->skinDefault.baseSkin;
  baseModel.defaultBody.eyelidsSkin = c->skinDefault.eyelidsSkin;
  baseModel.defaultBody.eyesSkin = c->skinDefault.eyesSkin;
}

void GirlsStoryBefore::SetCostume() {
  SkinManager* c = character.Get();
  if (!c) return;
  baseModel.outfit.clothesSkin = characterClothes;
  baseModel.outfit.pantsSkin = characterPants;
  // Jacket, shoes and hair are copied only when the character has items of that kind; otherwise
  // the model's fields stay as they are. Clothes and pants are copied regardless.
  if (!c->jacket.empty()) baseModel.outfit.JacketSkin = characterJacket;
  if (!c->shoes.empty()) {
    baseModel.outfit.shocksSkin = charactershocks;
    baseModel.outfit.shoesSkin = charactershoes;
  }
  if (!c->hair.empty()) baseModel.hair.hairSkin = characterHair;
  // The necklace is the one worn now; LoadCostume reads no stored name for it.
  if (const KindsOfCostume* item = c->Worn(c->accessories, c->accesoriesSelected, "necklace"))
    baseModel.accessories.accessoriesSkin = item->accessories.accessoriesSkin;
  // Runs after all names are in the model, so that the switch covers the whole look, and before
  // Compose, which reads it.
  if (FirstComboFaces(*c)) SwitchModelToFront(baseModel);
  Compose(*this, characterSkin, CopyLayers(baseModel, !c->accessories.empty()));
}

void GirlsStoryBefore::SetAnimation(const std::string& name, int track, bool loop) { Play(*this, name, track, loop, false); }

void GirlsStoryBefore::AddAnimation(const std::string& name, int track, bool loop) {
  Engine::Log::Info("animationAdded");
  Play(*this, name, track, loop, true);
}

void GirlsStoryBefore::StartBlinkAnimation(const std::string& name) {
  SkinManager* c = character.Get();
  if (!c) return;
  StopBlinkAnimation();
  c->blinkAnimationName = name;
  c->blinkRoutineStatus = true;
  blinkRoutine = StartRoutine(FigureBlinker::Run(*this, character));
}

void GirlsStoryBefore::StopBlinkAnimation() {
  if (blinkRoutine) StopRoutine(blinkRoutine);
  blinkRoutine = {};
  if (SkinManager* c = character.Get()) c->CR_running = false;
}

// ---------------------------------------------------------------------------------------------

void GirlStoryCharacter::UpdateCharacterSkin() {
  Model& m = baseModel;
  // Front-facing clothes need the matching body, so the base skin is switched before the layers
  // are listed. The new name stays in `baseModel`.
  if (NameComponentIs(m.outfit.clothesSkin, 2, "Front")) m.defaultBody.baseSkin = CheckandSwitchString(m.defaultBody.baseSkin);
  Compose(*this, characterSkin,
          {m.defaultBody.baseSkin, m.defaultBody.eyelidsSkin, m.defaultBody.eyesSkin, m.defaultBody.blushSkin,
           lipstickBase, makeUpBase, m.hair.hairSkin, m.outfit.clothesSkin, m.outfit.pantsSkin, m.outfit.JacketSkin,
           m.outfit.shocksSkin, m.outfit.shoesSkin, m.accessories.accessoriesSkin, m.accessories.earringsSkin,
           m.accessories.hatSkin, m.accessories.glassesSkin});
}

void GirlStoryCharacter::AddAnimation(const std::string& name, int track, bool loop) {
  Engine::Log::Info("animationAdded");
  Play(*this, name, track, loop, true);
}

// ---------------------------------------------------------------------------------------------

void IconManager::Setup() {
  if (!costumeTarget) return;
  const KindsOfCostume& item = *costumeTarget;
  FigureView view = FigureView::On(gameObject());
  // A fresh skeleton from the item's data: the icon shows nothing but the item.
  if (view) view.setData(item.iconSkeleton);
  // Pants icons keep the position set on this component; others take the item's.
  if (!ifPants) iconPosition = item.iconPosition;
  rect().anchoredPosition = iconPosition;
  // The item's default skin comes first, then what it puts on. A shoes item thus gives three
  // layers: `defaultSkin`, `shocksSkin` and `shoesSkin`.
  std::vector<std::string> layers = {item.defaultSkin};
  for (std::string& name : item.WornNames()) layers.push_back(std::move(name));
  Compose(*this, characterSkin, layers);
}

// ---------------------------------------------------------------------------------------------

void IconSelection::Start() {
  // Set before Setup so that later enables may refresh the portrait. An enable that comes before
  // Start does nothing, as Start does the first setup itself.
  started_ = true;
  Setup();
}

void IconSelection::OnEnable() {
  if (started_ && FigureView::On(gameObject()).data()) Setup();
}

void IconSelection::Setup() {
  SkinManager* c = character.Get();
  FigureView view = FigureView::On(gameObject());
  if (!c || !view) return;
  // Prefers the data the character already uses, with the template for her id as the fallback.
  auto data = c->view().data();
  if (!data) data = RigTemplates::ForCharacter(c->nameID);
  view.setData(data);
  // A locked character is tinted black, leaving a silhouette, with the lock image and description
  // shown if they are set.
  if (!unlock) {
    view.setTint(0, 0, 0, 1);
    if (auto* o = lockImage.Get()) o->SetActive(true);
    if (auto* o = descriptionText.Get()) o->SetActive(true);
  }
  // Body, mouth and eyes use separate tracks (2, 7, 8) so that they play together. Only the body
  // animation loops. The state is fetched after setData, so the animations go to the new rig.
  if (auto* state = view.state()) {
    if (!setAnimation.empty()) state->addAnimation(2, setAnimation, true, 0);
    if (!setExpression.mouthExpression.empty()) state->addAnimation(7, setExpression.mouthExpression, false, 0);
    if (!setExpression.eyesExpression.empty()) state->addAnimation(8, setExpression.eyesExpression, false, 0);
  }
  Model& m = c->baseModel;
  // The portrait's own animation decides the facing here, not the character's first combo.
  if (NameComponentIs(setAnimation, 1, "Front")) SwitchModelToFront(m);
  Compose(*this, characterSkin,
          {m.defaultBody.baseSkin, m.defaultBody.eyelidsSkin, m.defaultBody.eyesSkin, m.hair.hairSkin,
           m.outfit.clothesSkin, m.outfit.pantsSkin, m.outfit.shocksSkin, m.outfit.shoesSkin, m.outfit.JacketSkin,
           m.accessories.accessoriesSkin, m.accessories.hatSkin, m.accessories.earringsSkin,
           m.accessories.glassesSkin});
}
