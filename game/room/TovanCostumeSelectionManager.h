#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "game/room/TovanCostumeSelectionData.h"

namespace Engine {
class Image;
class Label;
class Object;
class RectTransform;
struct Sprite;
}  // namespace Engine
class TovanSelectionCharacters;
class UITransition;

// The scene "CostumeSelection": a short scripted sequence in which the player dresses the hero
// (an outfit, then a hairstyle; some free, some for coins or diamonds), stores the look under the
// hero's "_Selection_" keys and fades into the story scene the chat asked for.
class TovanCostumeSelectionManager : public Engine::Component {
 public:
  static constexpr const char* SelectionKey = "Tovan_Costume_Selection_Scene";
  static constexpr const char* NextSceneKey = "Tovan_Costume_Selection_NextScene";
  static constexpr const char* DefaultSelection = "TovanOutfit1";
  static constexpr const char* DefaultNextScene = "Selka_SwoonixStory";
  // Where the player goes when the next scene does not exist: the chat app.
  static constexpr const char* FallbackScene = "SwoonixMainmenu";
  static constexpr const char* TemplateFolder = "Room/Prefabs/Characters";

  std::string selectedCharacters = "You";
  int step = 0;
  CostumeSelectionState state = CostumeSelectionState::none;
  std::vector<std::pair<std::string, TovanCostumeSelectionData>> tovanCostumeSelections;
  TovanCostumeSelectionData selectedSelection;
  bool hasSelection = false;
  std::string selectedCostumeSelection;
  std::string tovanCostumeSelectionPath = TovanCostumeSelections::Folder;
  TovanSelectionCharacters* characterTarget = nullptr;
  Engine::Object* equipCostumeContainer = nullptr;
  Engine::Object* textBox = nullptr;
  Engine::Object* dialogBox = nullptr;
  Engine::Object* cameraViewZoomOut = nullptr;
  Engine::Object* cameraViewZoomHair = nullptr;
  // What the two camera views do to the figure's stage: its scale and place in each.
  Engine::RectTransform* figureStage = nullptr;
  float zoomOutScale = 1, zoomHairScale = 1.8f;
  Engine::Vec2 zoomOutAt{0, 0}, zoomHairAt{0, -900};
  std::vector<HairData> hairList;
  std::vector<OutfitData> outfitList;
  int costumeSelected = 0, hairSelected = 0;
  Engine::Label* costumeName = nullptr;
  Engine::Label* costumePrice = nullptr;
  Engine::Label* costumeType = nullptr;
  Engine::Label* costumeDescription = nullptr;
  Engine::Image* costumePriceImage = nullptr;
  Engine::Object* freeButon = nullptr;
  Engine::Object* buyButton = nullptr;
  std::shared_ptr<const Engine::Sprite> diamondSprites, coinSprites;
  Engine::Label* usedText = nullptr;
  Engine::RectTransform* panelSelected = nullptr;
  Engine::RectTransform* panelBuyItem = nullptr;
  Engine::Image* flashImage = nullptr;
  Engine::Vec2 startPos{0, 0};
  // How far a swipe takes the figure aside (off the screen), and where the used panel drops to.
  float swipeDistance = 1200;
  float panelDropY = -1400;
  UITransition* uITransition = nullptr;
  bool canStep = true;
  std::string sceneName;
  Engine::Label* dialogBoxText = nullptr;
  Engine::Label* characterDialogText = nullptr;
  // Called when the shown list or its selected item changes (the scene redraws its item icons).
  std::function<void()> onItemsChanged;

  void Awake() override;
  void Start() override;
  void Update() override;

  // A tap on the screen: the next step, when the sequence waits for one.
  void OnTap();
  void PlayStep();
  void SetStep(bool value);
  void ChangeCostume(int val);
  void ChangeHair(int val);
  void BuyAndUseCostume();
  void SaveCostume();
  void SetState(CostumeSelectionState value);
  void SetCostume(bool saveData);
  void SetCostumeInformationPanel();
  void UseCostumePanel(bool set, float baseAnimationDuration);
  void SwipeCharacters(bool toLeft);
  void SetCostumeSelection();
  void SetCostumeData();
  void AddDefaultCostume();
  void SetStartPos();

  // While an item's use plays, further confirms are ignored (and charge nothing).
  bool isUsing() const { return using_; }
  bool isSwiping() const { return swipe_.IsActive(); }

 private:
  void SetView(bool hair);
  void ShowBox(Engine::Object* box, float duration, std::function<void()> then = {});
  void HideBox(Engine::Object* box, float duration, std::function<void()> then = {});
  std::string Spoken(const char* english, const char* indonesian) const;
  void LoadHeroTemplate();

  // "Tovan_Costume_Selection_Paid_<selection>_<Outfit|Hair>_<index>": written in the debit's frame
  // and cleared when the look is saved, so a kill between paying and saving leaves the item paid.
  std::string PaidKey(bool hair, int index) const;
  // Items paid on a visit that never reached its save: the next visit's confirm of each is free once.
  std::set<std::string> prepaid_;
  bool using_ = false;
  bool leaveAtOnce_ = false;
  Engine::Sequence swipe_;
  Engine::Sequence use_;
  Engine::Sequence boxes_;
};
