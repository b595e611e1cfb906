#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/Sprite.h"
#include "engine/tween/Sequence.h"
#include "game/room/Look.h"
#include "game/room/RosterTemplates.h"

class ButtonChangeCostume;
class CharacterSelect;
class SkinManager;
class UIRoomManager;
class UITransition;

enum class Swipes { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

// One roster entry: the character's object, her scroll panel of costume buttons and the buttons
// of each kind (made the first time she is shown).
struct Character {
  std::string name;
  Engine::Object* characterObject = nullptr;
  Engine::Object* costumeScrollPanel = nullptr;
  std::vector<Engine::Object*> outfits, hairs, accessories, jacket, shoes, hat, glasses, earrings;
  bool inputed = false;

  std::vector<Engine::Object*>& Buttons(CostumeType type);
};

// The roster: one character shown at a time, changed by swipes and buttons with a slide, and the
// costume operations of the shown one (preview, buy, use). In main-menu mode it shows the hero.
class CharacterManager : public Engine::Component {
 public:
  static constexpr const char* HeroTemplate = "0.You";
  static constexpr const char* HeroBigTemplate = "0.YouBig";
  static constexpr const char* CharacterStoryKey = "Character_Story";
  static constexpr const char* CharacterSelectedKey = "Character_Selected";
  static constexpr const char* CharacterSelectedIdKey = "Character_selectedID";
  // How far a figure slides out and in, in canvas units: a screen's width.
  static constexpr float SlideDistance = 1080;

  bool mainMenu = false;
  // Scene flag: costume buttons of locked items stay visible.
  bool test = false;
  std::vector<RosterTemplate> templates;
  // The objects the costume scroll panels are made under, the scroll panel's template (its
  // content child is "Viewport/Content") and a costume button's template.
  Engine::Object* scrollParent = nullptr;
  Engine::Prefab scrollPanelTemplate;
  Engine::Prefab costumeButtonTemplate;
  UIRoomManager* uiManager = nullptr;
  CharacterSelect* uiInformation = nullptr;
  CostumeType selectedType = CostumeType::outfit;
  int selected = 0;
  int temp = 0;
  std::vector<Character> character;
  Engine::Vec2 characterPosition;

  Engine::Vec2 currentSwipe, fingerStart, fingerEnd;
  float minSwipeLength = 200;
  bool canSwipe = true;
  bool canLeft = false, canRight = false;
  bool input = true;
  Swipes direction = Swipes::None;
  float baseAnimationDuration = 0.25f;
  UITransition* transitionManager = nullptr;
  int totalCostumeOwned = 0;
  int totalCostumeUnlocked = 0;
  std::shared_ptr<const Engine::Sprite> diamondSprites, coinSprites, keySprites;
  // The previous/next buttons (hidden at the ends in main-menu mode).
  Engine::Object* leftButton = nullptr;
  Engine::Object* rightButton = nullptr;
  // Fired after every change of the shown character (the room's buttons follow it).
  std::function<void()> onCharacterChanged;

  void Awake() override;
  void Start() override;
  void Update() override;
  bool WaitsForChange() const override;

  virtual void Setup();
  virtual void SpawnCharacters();
  void LoadCharacterResource();
  void SetDefaultCharacter();
  void Next();
  void Previous();
  void ChangeCharacter(int id);
  void SwipeDetection();
  void UpdateArrowButtons();

  // Costume operations.
  void SpawnCostume();
  void ShowAvailableCostume();
  void UsedTemporaryCostume();
  static void SetCostumeButton(std::vector<Engine::Object*>* objects, bool set);
  void ChangeCostume(CostumeType type, int target, int bought, int price, ButtonChangeCostume* button);
  void BroadcastButtonCostume(Character& entry, CostumeType type, ButtonChangeCostume* button);
  void Buy();
  void UseCostume();

  // The shown character, or null.
  SkinManager* Shown() const;
  SkinManager* SkinOf(int index) const;
  // A change transition is under way.
  bool isChanging() const { return transition_.IsActive(); }

 protected:
  // The swap in the middle of a change: the entry at `selected` and its panel are the only ones
  // active, however many changes came in since the transition started.
  void ShowOnly(int index);
  void StartChangeTransition();
  void WriteSelectedKeys();
  bool started_ = false;

 private:
  Engine::Sequence transition_;
  bool swipeTracked_ = false;
};
