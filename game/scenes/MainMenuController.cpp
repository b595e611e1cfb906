#include "game/scenes/MainMenuController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/shared/Sound.h"
#include "game/shared/Currency.h"

namespace {
DialogType ShopOf(int currency) {
  switch (currency) {
    case Currency::Diamond:
      return DialogType::ShopDiamond;
    case Currency::Key:
      return DialogType::ShopKey;
    default:
      return DialogType::Shop;
  }
}
}  // namespace

void MainMenuController::Click() {
  if (Sound::instance) Sound::instance->PlayButton();
}

bool MainMenuController::AnyDialogOpen() const {
  // A closing dialog still counts: the back key that closes it must not open another.
  return !runtime().persistentScene().FindAll<Dialog>().empty();
}

void MainMenuController::OpenShop(int currency) {
  if (!Currency::IsValid(currency) || !DialogController::instance || AnyDialogOpen()) return;
  Click();
  DialogController::instance->ShowDialog(ShopOf(currency), DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

void MainMenuController::OpenQuitDialog() {
  if (!DialogController::instance || AnyDialogOpen()) return;
  DialogController::instance->ShowDialog(DialogType::QuitGame, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

void MainMenuController::OpenLanguagePanel() {
  if (!languages) return;
  Click();
  languages->OpenLanguageDialog();
}

void MainMenuController::CloseLanguagePanel() {
  if (languages) languages->CloseLanguageDialog();
}

bool MainMenuController::languagePanelOpen() const {
  return languages && languages->languageDialog && languages->languageDialog->activeSelf();
}

void MainMenuController::GoToScene(const std::string& scene) {
  if (!runtime().scenes().Has(scene)) {
    Engine::Log::Warn("mainMenu: no scene '{}'; staying", scene);
    return;
  }
  if (fader && fader->isFading()) return;
  Click();
  if (fader)
    fader->FadeOut(scene);
  else
    runtime().LoadScene(scene);
}

void MainMenuController::LateUpdate() {
  // After every Update: the dialog controller has already taken the key for a dialog on top,
  // which then still counts as open while it closes.
  if (runtime().input().GetKeyDown(Engine::Key::Back) && !AnyDialogOpen()) {
    if (languagePanelOpen())
      CloseLanguagePanel();
    else if (!fader || !fader->isFading())
      OpenQuitDialog();
  }
  if (languageBackdrop) languageBackdrop->SetActive(languagePanelOpen());
}

bool MainMenuController::WaitsForChange() const {
  // The back key keeps the clock ticking by itself; the backdrop follows the panel.
  return !languageBackdrop || languageBackdrop->activeSelf() == languagePanelOpen();
}
