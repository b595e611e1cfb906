/*
 * Copies a card's data into its widgets and handles its two presses, one leaving for the room and
 * one opening a chat through the hub; the data must be set before Setup, which copies it once.
 */
#include "game/matching/MatchedSwoonixCards.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/matching/MatchKeys.h"
#include "game/matching/MatchListener.h"
#include "game/matching/MatchSwoonix.h"

void MatchedSwoonixCards::Setup() {
  // Without a sprite the image keeps its placeholder colour.
  if (profileImage && profileSprite) profileImage->sprite = profileSprite;
  if (nameText) nameText->SetText(nameID + ", " + std::to_string(age));
  if (descriptionText) descriptionText->SetText(description);
}

void MatchedSwoonixCards::OnClick() {
  Engine::Prefs& prefs = runtime().prefs();
  // Both keys are written before the fade starts, so the next scene can read them.
  prefs.SetString(MatchKeys::GirlsCharacterSelected, nameID);
  prefs.SetInt(MatchKeys::GirlsCharacterSelectedMatched, 1);
  MatchSwoonix::FadeOutToScene(runtime(), MatchSwoonix::RoomScene);
}

void MatchedSwoonixCards::GotoChatting() {
  if (!swoonixChattingManager) swoonixChattingManager = runtime().FindFirst<MatchListener>(true);
  if (!swoonixChattingManager) {
    Engine::Log::Warn("MatchedSwoonixCards '{}': no chat hub to open the chat", nameID);
    return;
  }
  swoonixChattingManager->SelectCharacterToChat(nameID, true);
}
