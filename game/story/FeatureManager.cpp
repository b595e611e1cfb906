/*
 * Runs the hero's part chooser: each name in Parts gets a Feature, whose index the player steps
 * through and then buys or wears. Stepping changes only the index in memory; BuyOrWear writes it
 * to the prefs. Enabling the object rebuilds the features from the prefs, so a look that was only
 * previewed is dropped.
 */
#include "game/story/FeatureManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEmitter.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/shared/Currency.h"
#include "game/shared/Toast.h"

FeatureManager* FeatureManager::instance = nullptr;

void FeatureManager::Awake() {
  // The first manager awake keeps the role; a later one does not replace it.
  if (!instance) instance = this;
}

void FeatureManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FeatureManager::OnEnable() { LoadFeatures(); }

void FeatureManager::LoadFeatures() {
  features.clear();
  Engine::Prefs& prefs = runtime().prefs();
  for (size_t p = 0; p < Parts.size(); ++p) {
    Engine::Object* child = gameObject().Find(Parts[p]);
    // A part without a child object still gets its Feature, with no image, so positions in
    // features keep matching Parts and the keys.
    features.emplace_back(Parts[p], child ? child->GetComponent<Engine::Image>() : nullptr);
    Feature& f = features.back();
    const std::string key = RoomKey(static_cast<int>(p));
    if (!prefs.HasKey(key)) prefs.SetInt(key, f.currIndex);
    f.currIndex = prefs.GetInt(key, 0);
    f.UpdateFeature(runtime().resources());
  }
}

bool FeatureManager::Valid(int i) const {
  if (i >= 0 && i < static_cast<int>(features.size())) return true;
  Engine::Log::Warn("FeatureManager: there is no part {}; ignored", i);
  return false;
}

void FeatureManager::PlayParticle(int part) {
  // Parts repeat in threes: 0 and 3 use the hair effect, 1 and 4 the outfit's, 2 and 5 the
  // jacket's.
  Engine::Object* particle = part % 3 == 0 ? hairParticle : part % 3 == 1 ? outfitParticle : jacketParticle;
  if (!particle) return;
  if (auto* emitter = particle->GetComponent<Engine::ParticleEmitter>()) emitter->Emit(12);
}

void FeatureManager::NextChoice(int i) {
  if (!Valid(i)) return;
  Feature& f = features[static_cast<size_t>(i)];
  ++f.currIndex;
  f.UpdateFeature(runtime().resources());
  // Tested after UpdateFeature has wrapped the index, so stepping past the last sprite lands on 0
  // and plays no effect.
  if (f.currIndex > 0) PlayParticle(i);
}

void FeatureManager::PreviousChoice(int i) {
  if (!Valid(i)) return;
  Feature& f = features[static_cast<size_t>(i)];
  --f.currIndex;
  f.UpdateFeature(runtime().resources());
  if (f.currIndex > 0) PlayParticle(i);
}

void FeatureManager::SetCurrent(int index) {
  if (!features.empty()) currFeature = index;
}

bool FeatureManager::Owned(int part, int index) const {
  // Index 0 is each part's free default and needs no paid key.
  return index == 0 || runtime().prefs().GetInt(PaidKey(part, index), 0) != 0;
}

void FeatureManager::BuyOrWear(int i) {
  if (!Valid(i)) return;
  Feature& f = features[static_cast<size_t>(i)];
  Engine::Prefs& prefs = runtime().prefs();
  if (!Owned(i, f.currIndex)) {
    const int price = Price(i);
    // The second test does the paying: it runs only when the balance suffices, and a failed debit
    // takes the same path to the shop.
    if (CurrencyController::GetBalance(Currency::Diamond) < price || !CurrencyController::DebitBalance(Currency::Diamond, price)) {
      if (Toast::instance) Toast::instance->ShowMessage("Insufficient Diamond.", 2);
      if (DialogController::instance)
        DialogController::instance->ShowDialog(DialogType::ShopDiamond, DialogShow::REPLACE_CURRENT);
      return;
    }
    prefs.SetInt(PaidKey(i, f.currIndex), 1);
  }
  PlayParticle(i);
  prefs.SetInt(RoomKey(i), f.currIndex);
}
