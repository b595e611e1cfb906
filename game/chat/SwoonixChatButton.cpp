/*
 * Fills a chat-list button from preferences keyed by nameID and opens that chat on a tap. The
 * count and the badge are read from separate keys, so clearing one leaves the other as it was.
 */
#include "game/chat/SwoonixChatButton.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChattingManager.h"

void SwoonixChatButton::Start() {
  if (nameText) nameText->SetText(nameID);
  if (profilePictures && profileSprite) profilePictures->sprite = profileSprite;
  Setup();
}

void SwoonixChatButton::Setup() {
  const Engine::Prefs& prefs = runtime().prefs();
  if (notificationText) notificationText->SetText(std::to_string(prefs.GetInt(ChatKeys::NewMessage(nameID), 0)));
  SetNewMessage(prefs.GetInt(ChatKeys::AutoStart(nameID), 0) == 1);
}

void SwoonixChatButton::SetNewMessage(bool set) {
  if (newMassage) newMassage->gameObject().SetActive(set);
}

void SwoonixChatButton::SetupOnlineStat(std::shared_ptr<const Engine::Sprite> sprite) {
  if (onlineStatus) onlineStatus->sprite = std::move(sprite);
}

void SwoonixChatButton::SetSentence() {
  if (sentenceText && !sentence.empty()) sentenceText->SetText(sentence);
}

void SwoonixChatButton::OnClick() {
  if (!manager) return;
  manager->SelectCharacterToChat(nameID, true);
  Engine::Prefs& prefs = runtime().prefs();
  const std::string key = ChatKeys::NewMessage(nameID);
  // The manager gets the count before it is zeroed; the other way round it would be told 0 every
  // time.
  manager->SetMessageNotif(prefs.GetInt(key, 0));
  prefs.SetInt(key, 0);
}

void SwoonixChatButton::SetOnFirstList() {
  gameObject().SetAsFirstSibling();
  // The order is stored as it stands, so a new itemOrder has to be assigned before this call.
  runtime().prefs().SetInt(ChatKeys::ButtonSortingOrder(nameID), itemOrder);
}
