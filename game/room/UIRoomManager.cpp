/*
 * Opens and closes the room's costume panel and its item description by tweening scales, and keeps
 * the tabs and the owned count up to date. costumeShown_ and descriptionShown change at once,
 * while the visuals catch up over baseAnimationDuration. The delayed callbacks test these flags
 * before switching a panel off, so one reopened in the meantime stays.
 */
#include "game/room/UIRoomManager.h"

#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/shared/Toast.h"
#include "game/infra/LocalizedText.h"
#include "game/room/CharacterManager.h"
#include "game/room/CostumeButtons.h"

namespace {

constexpr Engine::EaseType OutBack = Engine::EaseType::OutBack;
constexpr Engine::EaseType InBack = Engine::EaseType::InBack;

// Sets the starting scale at once, so a call made during an earlier tween jumps to "from" first.
// Null objects are skipped, which lets callers pass unassigned ones.
void ScaleFromTo(Engine::Object* o, float from, float to, float d, Engine::EaseType ease = OutBack) {
  if (!o) return;
  o->rect().localScale = {from, from, 1};
  Engine::Tweens::Scale(o->rect(), to, d).SetEase(ease);
}
void ScaleXFromTo(Engine::Object* o, float from, float to, float d) {
  if (!o) return;
  o->rect().localScale.x = from;
  Engine::Tweens::ScaleX(o->rect(), to, d).SetEase(OutBack);
}
void ScaleYFromTo(Engine::Object* o, float from, float to, float d) {
  if (!o) return;
  o->rect().localScale.y = from;
  Engine::Tweens::ScaleY(o->rect(), to, d).SetEase(OutBack);
}

}  // namespace

void UIRoomManager::Start() {
  if (!characterController) characterController = runtime().activeScene().FindFirst<CharacterManager>();
  // Switched off directly instead of through Panel(false), which would play the closing animation
  // on start.
  if (costumePanel) costumePanel->SetActive(false);
  costumeShown_ = false;
  CloseDescription();
  CheckButtonSelected();
  ShowOwned();
}

void UIRoomManager::ShowOwned() {
  if (isMainMenu && mainMenuComponent.costumeOwned && characterController)
    mainMenuComponent.costumeOwned->SetText(std::to_string(characterController->totalCostumeOwned) + "/" +
                                            std::to_string(characterController->totalCostumeUnlocked));
}

// Showing and hiding are the same tweens with their ends swapped: on show the costume button goes
// 1 to 0 and the panel 0 to 1. There is no test for a repeated call here; ShowUICostume and
// HideUICostume make it, since a repeat would replay everything from the starting scales.
void UIRoomManager::Panel(bool show) {
  const float d = baseAnimationDuration;
  costumeShown_ = show;
  if (characterController) characterController->input = !show;
  if (show && costumePanel) costumePanel->SetActive(true);
  ScaleFromTo(CostumeButton, show ? 1 : 0, show ? 0 : 1, d);
  ScaleXFromTo(costumePanel, show ? 0 : 1, show ? 1 : 0, d);
  ScaleXFromTo(characterSelectPanel, show ? 1 : characterSelectNarrow, show ? characterSelectNarrow : 1, d);
  // OutBack overshoots its target, so a shrink to 0 dips briefly below it. InBack swells a little
  // first and ends at 0 without passing it.
  if (backToSelectionButton) ScaleFromTo(backToSelectionButton, show ? 1 : 0, show ? 0 : 1, d, show ? InBack : OutBack);
  if (isMainMenu) {
    const MainMenuComponent& m = mainMenuComponent;
    ScaleFromTo(m.StartButton, show ? 1 : 0, show ? 0 : 1, d);
    ScaleFromTo(m.soundButton, show ? 1 : 0, show ? 0 : 1, d);
    for (Engine::Object* o : m.otherButtons) ScaleFromTo(o, show ? 1 : 0, show ? 0 : 1, d);
    // This button and the title rest at scales of their own, so those stand in for 1 at the shown
    // end.
    ScaleFromTo(m.langButton, show ? m.langButtonScale : 0, show ? 0 : m.langButtonScale, d);
    ScaleXFromTo(m.sideIcon, show ? 1 : 0, show ? 0 : 1, d);
    ScaleYFromTo(m.tittle, show ? m.tittleScaleY : 0, show ? 0 : m.tittleScaleY, d);
  }
  // Moves from wherever the stage is now, so a reversal halfway continues without a jump.
  if (stage) Engine::Tweens::MoveX(stage->rect(), show ? stageAside : 0.f, d).SetEase(OutBack);
  if (zoomIn) zoomIn->SetActive(show);
  if (zoomOut) zoomOut->SetActive(!show);
  if (!show) {
    // The panel is put away once it has shrunk, so it takes no taps meanwhile or after.
    if (costumePanel) {
      Engine::Ref<Engine::Object> panel = costumePanel;
      Engine::Ref<UIRoomManager> self = this;
      auto seq = runtime().tweens().CreateSequence();
      seq.SetLink(*this);
      // Runs d seconds later, when the panel may be gone or open again, hence the three tests.
      seq.InsertCallback(d, [panel, self] {
        if (panel && self && !self->costumeShown_) panel->SetActive(false);
      });
    }
    CloseDescription();
    ShowOwned();
  }
}

void UIRoomManager::ShowUICostume() {
  if (costumeShown_) return;
  Panel(true);
}

void UIRoomManager::HideUICostume() {
  if (!costumeShown_) return;
  // The preview of an item not used goes back to the worn look.
  if (characterController) characterController->ShowAvailableCostume();
  Panel(false);
}

void UIRoomManager::ShowDescription() {
  DescriptionComponent& c = descriptionComponent;
  c.descriptionShown = true;
  if (!c.descriptionPanel) return;
  c.descriptionPanel->SetActive(true);
  ScaleXFromTo(c.descriptionPanel, 0, 1, baseAnimationDuration);
}

void UIRoomManager::CloseDescription() {
  DescriptionComponent& c = descriptionComponent;
  const bool wasShown = c.descriptionShown;
  c.descriptionShown = false;
  if (!c.descriptionPanel) return;
  // A description that was not open is switched off without a tween; Start relies on this for a
  // panel left active in the scene.
  if (!wasShown || !c.descriptionPanel->activeSelf()) {
    c.descriptionPanel->SetActive(false);
    return;
  }
  // Shrinks from the current width, so closing during the opening tween does not first jump to
  // full width.
  Engine::Tweens::ScaleX(c.descriptionPanel->rect(), 0, baseAnimationDuration).SetEase(OutBack);
  Engine::Ref<Engine::Object> panel = c.descriptionPanel;
  Engine::Ref<UIRoomManager> self = this;
  auto seq = runtime().tweens().CreateSequence();
  seq.SetLink(*this);
  seq.InsertCallback(baseAnimationDuration, [panel, self] {
    if (panel && self && !self->descriptionComponent.descriptionShown) panel->SetActive(false);
  });
}

void UIRoomManager::ExpandDescription() {
  DescriptionComponent& c = descriptionComponent;
  const float d = baseAnimationDuration;
  if (!c.descriptionContainer) return;
  // The state is read from the width itself, with no flag. A call during a tween goes by the
  // current value: at 0.3 it counts as folded and grows back to 1.
  const bool expanded = c.descriptionContainer->rect().localScale.x > 0.5f;
  if (c.hideExpandButton) Engine::Tweens::Rotate(c.hideExpandButton->rect(), expanded ? 180.f : 0.f, d).SetEase(OutBack);
  Engine::Tweens::ScaleX(c.descriptionContainer->rect(), expanded ? 0.f : 1.f, d).SetEase(OutBack);
}

// The tab of the selected type cannot be pressed and the others can. This has to run again after
// selectedType changes, or the old tab stays blocked.
void UIRoomManager::CheckButtonSelected() {
  if (!characterController) return;
  for (ButtonKindCostume* tab : buttons) {
    if (!tab) continue;
    if (auto* b = tab->gameObject().GetComponent<Engine::Button>())
      b->interactable = tab->theType != characterController->selectedType;
  }
}

void UIRoomManager::BuyedInfo() {
  if (Toast::instance)
    Toast::instance->ShowMessage(LocalizedText::Lookup("room_costume_bought", "Costume successfully bought."), 2,
                                 ToastType::toast_Costume);
}

void UIRoomManager::LoadScene(const std::string& name) { runtime().LoadScene(name); }
