/*
 * Switches a banner between a typing state (ResetSetup) and a filled state (SetChatBox), which
 * reads the name, sentence and sprite fields set beforehand. Both change the label first and
 * finish in FitBorder, because the border is sized from the label.
 */
#include "game/chat/SwoonixNotificationBehavior.h"

#include "engine/core/Object.h"
#include "game/chat/ChatTextMeasure.h"
#include "game/chat/SwoonixChatBox.h"
#include "game/chat/SwoonixChattingManager.h"

void SwoonixNotificationBehavior::ResetSetup() {
  if (chatSentenceText) {
    chatSentenceText->gameObject().SetActive(false);
    chatSentenceText->rect().SetWidth(SwoonixChatBox::TypingWidth);
  }
  if (typingObject) typingObject->SetActive(true);
  FitBorder();
}

// Without a new sprite the picture keeps the one it already shows.
void SwoonixNotificationBehavior::SetProfilePictures() {
  if (profilPicture && spritesImage) profilPicture->sprite = spritesImage;
}

void SwoonixNotificationBehavior::SetChatBox() {
  if (typingObject) typingObject->SetActive(false);
  if (senderNameText) senderNameText->SetText(senderName);
  SetProfilePictures();
  if (chatSentenceText) {
    chatSentenceText->gameObject().SetActive(true);
    // The label gets its size from the sentence and maxSize here, replacing the typing width left
    // by ResetSetup.
    ChatTextMeasure::SizeLabel(*chatSentenceText, chatSentence, maxSize);
  }
  FitBorder();
}

float SwoonixNotificationBehavior::totalPixel(std::string_view sentence) const {
  return ChatTextMeasure::totalPixel(sentence);
}

std::string SwoonixNotificationBehavior::RemoveString(std::string_view str, std::string_view firstString,
                                                      std::string_view lastString) const {
  return ChatTextMeasure::RemoveString(str, firstString, lastString);
}

int SwoonixNotificationBehavior::CheckWordsTotal(std::string_view target, std::string_view sentence) const {
  return ChatTextMeasure::CheckWordsTotal(target, sentence);
}

// The manager is asked for a new layout even when the border or label is missing, since the typing
// indicator may have been switched as well.
void SwoonixNotificationBehavior::FitBorder() {
  if (borderTextImage && chatSentenceText) {
    ChatTextMeasure::SizeBorder(*borderTextImage, *chatSentenceText, baseOffsetXFromText, baseOffsetFromText);
  }
  if (swoonixChattingManager) swoonixChattingManager->RebuildNotificationLayout();
}
