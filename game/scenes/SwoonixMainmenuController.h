#pragma once
#include <string>

#include "game/infra/BaseController.h"
#include "game/infra/UITransition.h"

class MatchSwoonix;
class SwoonixChattingManager;
class SwoonixChattingSystem;

// The chat app's controller. Through its base it makes sure the master object exists and plays
// the chat app's music; it switches between the deck and the chat list, opens the shop of a
// tapped balance and answers the back key one step at a time: the picture viewer closes, a
// panel's overlay closes, the open chat goes back to where it was opened from, the chat list goes
// back to the deck, the matched tab to the deck's cards, and the deck to the main menu through
// the fader. An open dialog takes the key itself; during the match celebration the key waits.
class SwoonixMainmenuController : public BaseController {
 public:
  static constexpr const char* MainMenuScene = "mainMenu";

  UITransition* fader = nullptr;
  SwoonixChattingManager* hub = nullptr;
  MatchSwoonix* deck = nullptr;

  void ShowDeck();
  void ShowChatList();
  // The shop of `currency` (0 coins, 1 diamonds); nothing while a dialog shows.
  void OpenShop(int currency);
  void GoToMainMenu();
  // One step back, as the back key does.
  void GoBack();
  // The chat panel on screen, or null.
  SwoonixChattingSystem* OpenPanel() const;
  bool AnyDialogOpen() const;

  void LateUpdate() override;
  // Acts on the back key only: the input system keeps the clock ticking while a key is queued.
  bool WaitsForChange() const override { return true; }
};
