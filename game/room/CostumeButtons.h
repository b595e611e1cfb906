#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/room/Look.h"

namespace Engine {
class Button;
class Image;
class Label;
}  // namespace Engine

class CharacterManager;

// One costume item's button in the costume panel. Its state is stored under
// <id>_<type>_<n>_bought / _unlocked / _used (the item's own values by default).
class ButtonChangeCostume : public Engine::Component {
 public:
  CostumeType type = CostumeType::outfit;
  int id = 0;
  int bought = 0;
  int unlocked = 1;
  int price = 0;
  int used = 0;
  std::string nameID;
  CharacterManager* manager = nullptr;
  Engine::Object* icon = nullptr;
  // Shown instead of the icon for an item that puts nothing on ("no hat").
  Engine::Object* noneMark = nullptr;
  // The mark on a worn or previewed item, and the lock on a locked one (scene parts).
  Engine::Object* usedMark = nullptr;
  // The price tag of an item not owned yet: its number and the currency's icon.
  Engine::Object* priceTag = nullptr;
  Engine::Label* priceText = nullptr;
  Engine::Image* priceIcon = nullptr;
  bool test = false;

  void OnClicked();
  void Save();
  void Load();
  // Clickable exactly when not `used`.
  void CheckButton();
  // `used` from the worn index of its kind, then CheckButton.
  void RefreshUsed();
  std::string Key(const char* field) const;

 private:
  Engine::Button* button() const;
};

// One kind tab of the costume panel.
class ButtonKindCostume : public Engine::Component {
 public:
  CostumeType theType = CostumeType::outfit;
  CharacterManager* costumeManager = nullptr;

  void Onclicked();
  void ExitCostumeSelection();
};
