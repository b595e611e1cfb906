/*
 * Carries out the room's taps and its back key, dropping a request that comes at a bad moment: a
 * shop while a dialog exists, a change of view or scene while the fader is fading. The back key
 * runs through GoBack, which hides a shown costume panel and leaves the room only on a later
 * press.
 */
#include "game/scenes/RoomController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/room/SelectionGirlManager.h"
#include "game/room/UIRoomManager.h"
#include "game/shared/Currency.h"

namespace {
bool AnyDialogOpen(Engine::Runtime& runtime) { return !runtime.persistentScene().FindAll<Dialog>().empty(); }
}  // namespace

void RoomController::OpenShop(int currency) {
  if (!DialogController::instance || AnyDialogOpen(runtime())) return;
  DialogType shop = currency == Currency::Diamond ? DialogType::ShopDiamond
                    : currency == Currency::Key   ? DialogType::ShopKey
                                                  : DialogType::Shop;
  DialogController::instance->ShowDialog(shop, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

void RoomController::GoToMainMenu() {
  if (fader && fader->isFading()) return;
  if (!runtime().scenes().Has(MainMenuScene)) {
    Engine::Log::Warn("RoomScene: no scene '{}'; staying", MainMenuScene);
    return;
  }
  if (fader) {
    fader->FadeOut(MainMenuScene);
  } else {
    runtime().LoadScene(MainMenuScene);
  }
}

void RoomController::ShowSelection() {
  // Needs the fader: without one nothing happens, whereas GoToMainMenu then loads the scene
  // directly.
  if (fader && !fader->isFading()) fader->FadeToSelectionUI();
}

void RoomController::GoBack() {
  if (fader && fader->isFading()) return;
  if (costumes && costumes->costumeShown()) {
    costumes->HideUICostume();
    return;
  }
  GoToMainMenu();
}

void RoomController::LateUpdate() {
  if (runtime().input().GetKeyDown(Engine::Key::Back) && !AnyDialogOpen(runtime())) GoBack();
}
