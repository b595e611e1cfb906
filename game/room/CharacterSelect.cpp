/*
 * Connects the name panel and the selection view's girl buttons to their managers, passing on
 * arrow presses and choosing a character by her index.
 */
#include "game/room/CharacterSelect.h"

#include "engine/ui/Label.h"
#include "game/room/CharacterManager.h"
#include "game/room/SelectionGirlManager.h"
#include "game/infra/UITransition.h"

void CharacterSelect::SetName(const std::string& name) {
  if (nameText) nameText->SetText(name);
}

void CharacterSelect::Previous() {
  if (manager) manager->Previous();
}

void CharacterSelect::Next() {
  if (manager) manager->Next();
}

void CharacterButton::Start() {
  // An id outside the roster leaves both labels as they are.
  if (!manager || id < 0 || id >= static_cast<int>(manager->character.size())) return;
  if (nameText) nameText->SetText(manager->character[static_cast<size_t>(id)].name);
  if (requirmentText) requirmentText->SetText(manager->RequirementText(id));
}

void CharacterButton::onClicked() {
  if (!manager) return;
  manager->ChangeCharacter(id);
  // Also done when she was already the shown character.
  if (manager->transitionManager) manager->transitionManager->FadeToSelectedUI(false);
  manager->SetDateComponent();
}
