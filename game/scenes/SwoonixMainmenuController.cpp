/*
 * Steers the chat app between its layers: the card deck, the chat list, a character's chat and the
 * shop dialogs. The back key arrives in LateUpdate, and GoBack undoes one layer per press, from a
 * popup to the chat, the list, the deck and finally the main menu. `hub` supplies the panels and
 * may be null, in which case the steps that need it are skipped.
 */
#include "game/scenes/SwoonixMainmenuController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/matching/MatchSwoonix.h"
#include "game/shared/Currency.h"

namespace {
// An object inside an inactive parent counts as not shown, and so does null.
bool Shown(const Engine::Object* o) { return o && o->activeInHierarchy(); }
}  // namespace

// The deck and the chat list exclude each other: this and ShowChatList set the button panel and
// the bottom panel to opposite states, and both turn the album panel off.
void SwoonixMainmenuController::ShowDeck() {
  if (!hub) return;
  hub->SetButtonPanel(false);
  hub->SetAlbumButtonPanel(false);
  hub->SetBottomPanel(true);
}

void SwoonixMainmenuController::ShowChatList() {
  if (!hub) return;
  hub->SetAlbumButtonPanel(false);
  hub->SetButtonPanel(true);
  hub->SetBottomPanel(false);
}

bool SwoonixMainmenuController::AnyDialogOpen() const {
  // A closing dialog still counts: the back key that closes it must not go further back too.
  return !runtime().persistentScene().FindAll<Dialog>().empty();
}

// Any currency but Diamond opens DialogType::Shop.
void SwoonixMainmenuController::OpenShop(int currency) {
  if (!DialogController::instance || AnyDialogOpen()) return;
  DialogController::instance->ShowDialog(currency == Currency::Diamond ? DialogType::ShopDiamond : DialogType::Shop,
                                         DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

void SwoonixMainmenuController::GoToMainMenu() {
  if (fader && fader->isFading()) return;
  // Asked before the fade starts, so that without a registered menu the player stays in the
  // running chat app.
  if (!runtime().scenes().Has(MainMenuScene)) {
    Engine::Log::Warn("SwoonixMainmenu: no scene '{}'; staying", MainMenuScene);
    return;
  }
  if (fader) {
    fader->FadeOut(MainMenuScene);
  } else {
    runtime().LoadScene(MainMenuScene);
  }
}

// The first character whose panel is shown wins; a record whose panel reference yields null is
// passed over.
SwoonixChattingSystem* SwoonixMainmenuController::OpenPanel() const {
  if (!hub || !Shown(hub->chattingPanelContainer)) return nullptr;
  for (const CharacterChatting& record : hub->characterChatData) {
    if (SwoonixChattingSystem* panel = record.characterPanelObject.Get(); panel && Shown(&panel->gameObject()))
      return panel;
  }
  return nullptr;
}

// The order of the tests is the order of the layers, and one press acts on at most one: with a
// fullscreen picture over a chat, the first press closes the picture and the second the chat.
void SwoonixMainmenuController::GoBack() {
  if (fader && fader->isFading()) return;
  if (hub) {
    // The celebration opens her chat by itself.
    if (Shown(hub->matchedPanel)) return;
    if (hub->showPicture || Shown(hub->fullscreenPanel)) {
      hub->SetFullScreen(false);
      return;
    }
  }
  // Popups of a chat close before the chat itself. The press is used up here even when the back
  // button is not interactable and nothing closes.
  if (SwoonixChattingSystem* panel = OpenPanel()) {
    if (Shown(panel->insuficientPanel)) {
      panel->SetInsuficientPanel(false);
    } else if (Shown(panel->resetchatPanel)) {
      panel->CloseResetChatPanel();
    } else if (Shown(panel->changelanguagePanel)) {
      panel->CloseChangeLanguagePanel();
    } else if (!panel->backButton || panel->backButton->IsInteractable()) {
      // Like the panel's own back button: not while a message is being shown.
      panel->CloseChatting();
    }
    return;
  }
  if (hub && Shown(hub->scrollableChattingContainer)) {
    ShowDeck();
    return;
  }
  if (deck && Shown(deck->matchPanel)) {
    deck->SetMatchPanel(false);
    return;
  }
  GoToMainMenu();
}

void SwoonixMainmenuController::LateUpdate() {
  // After every Update: the dialog controller has already taken the key for a dialog on top.
  if (runtime().input().GetKeyDown(Engine::Key::Back) && !AnyDialogOpen()) GoBack();
}
