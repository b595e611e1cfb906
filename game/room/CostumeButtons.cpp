/*
 * Keeps one costume item's bought, unlocked and used flags, stores them in prefs and shows them on
 * its button; a second class switches the kind of item listed. CharacterManager fills in the
 * item's identity and defaults before calling Load, and a click goes back to its ChangeCostume
 * before the flags are saved. CheckButton draws from the current fields, so it has to run after
 * they change.
 */
#include "game/room/CostumeButtons.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/infra/LocalizedText.h"
#include "game/room/CharacterManager.h"
#include "game/room/UIRoomManager.h"

namespace {

constexpr Engine::Color KeyInk = Engine::Color::Hex(0xc59cff);
constexpr Engine::Color DiamondInk = Engine::Color::Hex(0x3fd8ea);

// These words are part of the stored keys; changing one would lose the flags saved under it.
const char* TypeName(CostumeType type) {
  switch (type) {
    case CostumeType::outfit: return "outfit";
    case CostumeType::hair: return "hair";
    case CostumeType::accessories: return "accessories";
    case CostumeType::jacket: return "jacket";
    case CostumeType::shoes: return "shoes";
    case CostumeType::hat: return "hat";
    case CostumeType::earrings: return "earrings";
    case CostumeType::glasses: return "glasses";
  }
  return "outfit";
}

// A stored flag is 0 or 1; anything else reads as the item's own value.
int ReadFlag(Engine::Prefs& prefs, const std::string& key, int fallback) {
  int v = prefs.GetInt(key, fallback);
  if (v == 0 || v == 1) return v;
  Engine::Log::Warn("{}: stored {} is not 0 or 1; read as {}", key, v, fallback);
  return fallback;
}

}  // namespace

// For nameID "Mia", an outfit with id 3 and "bought", this gives "Mia_outfit_3_bought". As id is a
// list position, reordering the items would hand their flags to others.
std::string ButtonChangeCostume::Key(const char* field) const {
  return nameID + "_" + TypeName(type) + "_" + std::to_string(id) + "_" + field;
}

Engine::Button* ButtonChangeCostume::button() const { return gameObject().GetComponent<Engine::Button>(); }

void ButtonChangeCostume::Load() {
  Engine::Prefs& prefs = runtime().prefs();
  // The value set beforehand is the default, with any nonzero number taken as 1.
  bought = ReadFlag(prefs, Key("bought"), bought != 0 ? 1 : 0);
  unlocked = ReadFlag(prefs, Key("unlocked"), unlocked != 0 ? 1 : 0);
}

void ButtonChangeCostume::Save() {
  Engine::Prefs& prefs = runtime().prefs();
  prefs.SetInt(Key("bought"), bought);
  prefs.SetInt(Key("unlocked"), unlocked);
  prefs.SetInt(Key("used"), used);
  CheckButton();
}

void ButtonChangeCostume::CheckButton() {
  // The used item cannot be pressed again, though Buy still reaches OnClicked by calling it
  // directly.
  if (Engine::Button* b = button()) b->interactable = used == 0;
  if (usedMark) usedMark->SetActive(used != 0);
  if (priceTag) priceTag->SetActive(bought == 0 && price >= 0);
  if (bought == 0 && price >= 0) {
    if (priceText) priceText->SetText(price == 0 ? LocalizedText::Lookup("room_costume_free", "Free") : std::to_string(price));
    if (priceIcon) {
      priceIcon->gameObject().SetActive(price > 0);
      auto sprite = manager ? (price > 9 ? manager->keySprites : manager->diamondSprites) : nullptr;
      priceIcon->sprite = sprite;
      // Without art the currency shows by its colour.
      priceIcon->color = sprite ? Engine::Color::White() : price > 9 ? KeyInk : DiamondInk;
    }
  }
}

void ButtonChangeCostume::RefreshUsed() {
  // Reads the index stored per kind, not the per-item flag Save writes. With nothing stored it is
  // 0, so the first item counts as used.
  used = runtime().prefs().GetInt(nameID + CostumeKeyWord(type), 0) == id ? 1 : 0;
  CheckButton();
}

void ButtonChangeCostume::OnClicked() {
  if (!manager) return;
  manager->ChangeCostume(type, id, bought, price, this);
  // Comes after ChangeCostume, which updates `used` on this button.
  Save();
}

void ButtonKindCostume::Onclicked() {
  if (!costumeManager) return;
  // Must be set first, since ShowAvailableCostume filters by it.
  costumeManager->selectedType = theType;
  costumeManager->ShowAvailableCostume();
  if (costumeManager->uiManager) costumeManager->uiManager->CheckButtonSelected();
}

void ButtonKindCostume::ExitCostumeSelection() {
  if (costumeManager && costumeManager->uiManager) costumeManager->uiManager->HideUICostume();
}
