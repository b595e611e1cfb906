#pragma once
#include <string>

#include "engine/core/Object.h"
#include "game/infra/BaseController.h"
#include "game/infra/MultiLangManager.h"
#include "game/infra/UITransition.h"

// The main menu's controller. Through its base it makes sure the master object exists and
// plays the menu music; it opens the shop of a tapped balance, leads to the other scenes
// through the fader, dims the screen behind the language panel and answers the back key:
// the language panel closes, else the quit dialog opens (an open dialog handles the key
// itself).
class MainMenuController : public BaseController {
 public:
  static constexpr const char* ChatAppScene = "SwoonixMainmenu";

  UITransition* fader = nullptr;
  MultiLangManager* languages = nullptr;
  // Shown while the language panel is; tapping it closes the panel.
  Engine::Object* languageBackdrop = nullptr;

  // The shop of `currency` (0 coins, 1 diamonds, 2 keys); nothing while a dialog shows.
  void OpenShop(int currency);
  void OpenLanguagePanel();
  void CloseLanguagePanel();
  bool languagePanelOpen() const;
  // Fades to a registered scene; any other name is logged and ignored.
  void GoToScene(const std::string& scene);
  // "Quit the game?"; nothing while a dialog shows.
  void OpenQuitDialog();
  // A dialog is on screen, opening or closing.
  bool AnyDialogOpen() const;

  void LateUpdate() override;
  bool WaitsForChange() const override;

 private:
  void Click();
};
