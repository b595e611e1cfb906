#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Image;
class Label;
class RectTransform;
}  // namespace Engine

class ButtonChangeCostume;
class ButtonKindCostume;
class CharacterManager;

// The main menu's parts that give way to the costume panel.
struct MainMenuComponent {
  Engine::Object* sideIcon = nullptr;
  Engine::Object* StartButton = nullptr;
  Engine::Object* tittle = nullptr;
  Engine::Object* soundButton = nullptr;
  Engine::Object* langButton = nullptr;
  Engine::Label* costumeOwned = nullptr;
  Engine::Object* leftButton = nullptr;
  Engine::Object* RightButton = nullptr;
  // The menu's other scene buttons, put away like the start button.
  std::vector<Engine::Object*> otherButtons;
  // The scales the language button and the title rest at.
  float langButtonScale = 0.244f;
  float tittleScaleY = 0.5f;
};

// The description of the previewed item: title, text and a buy or a use button.
struct DescriptionComponent {
  bool descriptionShown = false;
  Engine::Object* descriptionPanel = nullptr;
  Engine::Object* descriptionContainer = nullptr;
  Engine::Object* hideExpandButton = nullptr;
  Engine::Label* tittleCostumeText = nullptr;
  Engine::Label* descriptionText = nullptr;
  Engine::Object* buyButton = nullptr;
  Engine::Image* buyImage = nullptr;
  Engine::Label* buyPriceText = nullptr;
  Engine::Object* useButton = nullptr;
  Engine::Image* useImage = nullptr;
  Engine::Label* useText = nullptr;
  ButtonChangeCostume* selectedCostumeButton = nullptr;
};

// The costume panel and its description: their timelines and the main menu's give-way.
class UIRoomManager : public Engine::Component {
 public:
  CharacterManager* characterController = nullptr;
  float baseAnimationDuration = 0.25f;
  float TotalAnimationDuration = 0.5f;
  Engine::Object* costumePanel = nullptr;
  Engine::Object* CostumeButton = nullptr;
  bool isMainMenu = false;
  MainMenuComponent mainMenuComponent;
  DescriptionComponent descriptionComponent;
  Engine::Object* backToSelectionButton = nullptr;
  std::vector<ButtonKindCostume*> buttons;
  Engine::Object* characterSelectPanel = nullptr;
  // The character select panel's width while the costume panel is open, as a scale.
  float characterSelectNarrow = 0.73f;
  Engine::Object* zoomIn = nullptr;
  Engine::Object* zoomOut = nullptr;
  // The figure's holder, moved aside while the panel is open so the panel does not hide her.
  Engine::Object* stage = nullptr;
  float stageAside = 0;

  void Start() override;

  void ShowUICostume();
  void HideUICostume();
  void ShowDescription();
  void CloseDescription();
  void ExpandDescription();
  void CheckButtonSelected();
  void BuyedInfo();
  void LoadScene(const std::string& name);
  bool costumeShown() const { return costumeShown_; }
  // Main menu: "owned/unlocked" on the costume button.
  void ShowOwned();

 private:
  void Panel(bool show);
  bool costumeShown_ = false;
};
