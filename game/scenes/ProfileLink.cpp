#include "game/scenes/ProfileLink.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/matching/MatchCardDrag.h"
#include "game/matching/MatchedSwoonixCards.h"
#include "game/room/RosterTemplates.h"

void ProfileLink::Start() {
  auto* button = gameObject().GetComponent<Engine::Button>();
  if (!button) return;
  // The hub names her before the panel is first shown.
  bool open = panel && RosterTemplates::HasRoomProfile(runtime(), panel->characterID);
  button->SetEnabled(open);
  if (!open) return;
  Engine::Ref<SwoonixChattingSystem> target = panel;
  button->onClick.Connect([target] {
    if (target) target->ViewProfile();
  });
}

void ProfileGate::Start() {
  // After the card's own start, which shows the profile button of an available girl.
  if (auto* drag = gameObject().GetComponent<MatchCardDrag>()) {
    if (drag->profileButton && !RosterTemplates::HasRoomProfile(runtime(), drag->nameID)) {
      drag->profileButton->SetActive(false);
      drag->profileButton = nullptr;
    }
  }
  if (auto* matched = gameObject().GetComponent<MatchedSwoonixCards>()) {
    if (auto* face = gameObject().GetComponent<Engine::Button>();
        face && !RosterTemplates::HasRoomProfile(runtime(), matched->nameID))
      face->SetEnabled(false);
  }
}
