#pragma once
#include "game/infra/BaseController.h"
#include "game/infra/UITransition.h"

class SelectionGirlManager;
class UIRoomManager;

// The room's controller. Through its base it makes sure the master object exists and plays the
// room's music; it opens the shop of a tapped balance and answers the back key: the costume
// panel closes, else the room is left for the main menu.
class RoomController : public BaseController {
 public:
  static constexpr const char* MainMenuScene = "mainMenu";

  UITransition* fader = nullptr;
  SelectionGirlManager* roster = nullptr;
  UIRoomManager* costumes = nullptr;

  void OpenShop(int currency);
  void GoToMainMenu();
  void GoBack();
  void ShowSelection();

  void LateUpdate() override;
  bool WaitsForChange() const override { return true; }
};
