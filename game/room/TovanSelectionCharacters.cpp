/*
 * Turns the chosen skin names into the figure's look and stores that look in the prefs. The names
 * are copied into baseModel, whose layers are then composed into one skin, so a changed name does
 * not show until both steps have run. Saving reads the chosen names directly, but takes body,
 * eyelids and eyes from baseModel.
 */
#include "game/room/TovanSelectionCharacters.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/skeleton/AnimationState.h"
#include "game/room/SkinCompose.h"

void TovanSelectionCharacters::Start() {
  SetAnimation(idleAnimation, 0, true);
  SetAnimation(poseAnimation, 1, true);
}

// The three setters only write the model, so the skin has to be composed last; composed earlier,
// it would still show the previous names.
void TovanSelectionCharacters::SetCostume() {
  SetOutfit();
  SetHairs();
  SetAccessories();
  UpdateCharacterSkin();
}

void TovanSelectionCharacters::SetOutfit() {
  Outfit& o = baseModel.outfit;
  o.clothesSkin = characterClothes;
  o.pantsSkin = characterPants;
  o.JacketSkin = characterJacket;
  o.shocksSkin = characterShocks;
  o.shoesSkin = characterShoes;
}

void TovanSelectionCharacters::SetHairs() { baseModel.hair.hairSkin = characterHair; }

void TovanSelectionCharacters::SetAccessories() {
  Accessories& a = baseModel.accessories;
  a.accessoriesSkin = characterAccNeckless;
  a.earringsSkin = characterAccEarrings;
  a.hatSkin = characterAccHat;
  a.glassesSkin = characterAccGlasses;
}

std::vector<std::string> TovanSelectionCharacters::Layers(const Model& m) {
  return {m.defaultBody.baseSkin,   m.defaultBody.eyelidsSkin, m.defaultBody.eyesSkin, m.defaultBody.blushSkin,
          m.hair.hairSkin,          m.outfit.clothesSkin,      m.outfit.pantsSkin,     m.outfit.JacketSkin,
          m.outfit.shocksSkin,      m.outfit.shoesSkin,        m.accessories.accessoriesSkin,
          m.accessories.earringsSkin, m.accessories.hatSkin,   m.accessories.glassesSkin};
}

// Without a skeleton the model keeps the new names and characterSkin its old value, so a later
// call can still dress the figure.
void TovanSelectionCharacters::UpdateCharacterSkin() {
  Engine::Skeleton* skeleton = view().skeleton();
  if (!skeleton) {
    Engine::Log::Warn("{}: no skeleton to dress (no rig assigned)", gameObject().name());
    return;
  }
  characterSkin = ComposeCharacterSkin(*skeleton, Layers(baseModel), gameObject().name());
}

// With nameID "You" the hair goes under "You_Selection_Hair". Empty names are written too, so an
// item taken off replaces the one stored before. blushSkin is a layer of the look but gets no key
// here.
void TovanSelectionCharacters::SaveSelectionCostumeData(Engine::Prefs& prefs) const {
  const std::string k = nameID + "_Selection_";
  prefs.SetString(k + "BaseBody", baseModel.defaultBody.baseSkin);
  prefs.SetString(k + "BaseEyebrow", baseModel.defaultBody.eyelidsSkin);
  prefs.SetString(k + "BaseEyes", baseModel.defaultBody.eyesSkin);
  prefs.SetString(k + "Hair", characterHair);
  prefs.SetString(k + "Top", characterClothes);
  prefs.SetString(k + "Bottom", characterPants);
  prefs.SetString(k + "Shocks", characterShocks);
  prefs.SetString(k + "Shoes", characterShoes);
  prefs.SetString(k + "Jacket", characterJacket);
  prefs.SetString(k + "Necklace", characterAccNeckless);
  prefs.SetString(k + "Earrings", characterAccEarrings);
  prefs.SetString(k + "Hat", characterAccHat);
  prefs.SetString(k + "Glasses", characterAccGlasses);
  prefs.Save();
}

// An empty name leaves the track as it is; StopActionAnimation is the call that empties one.
void TovanSelectionCharacters::SetAnimation(const std::string& action, int track, bool loop) {
  if (action.empty()) return;
  if (Engine::AnimationState* state = view().state()) state->setAnimation(track, action, loop);
}

void TovanSelectionCharacters::AddAnimation(const std::string& animation, int track, bool loop) {
  if (animation.empty()) return;
  if (Engine::AnimationState* state = view().state()) state->addAnimation(track, animation, loop, 0);
}

void TovanSelectionCharacters::StopActionAnimation(int track, float delay) {
  // A negative delay counts as 0: -0.5 is passed on as 0.
  if (Engine::AnimationState* state = view().state()) state->setEmptyAnimation(track, std::max(0.f, delay));
}
