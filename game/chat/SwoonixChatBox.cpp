/*
 * Switches one text bubble between a typing look and a text look, sizing it from the inside out:
 * the label first, then the background around the label, then the item height from that
 * background. Both looks end with FitBorder and ScrollChat, so the label must have its final size
 * by then. The measuring helpers only forward to ChatTextMeasure.
 */
#include "game/chat/SwoonixChatBox.h"

#include "engine/core/Object.h"
#include "game/chat/ChatTextMeasure.h"
#include "game/chat/SwoonixChattingSystem.h"

void SwoonixChatBox::ResetSetup() {
  if (chatSentenceText) {
    chatSentenceText->gameObject().SetActive(false);
    chatSentenceText->rect().SetSize({TypingWidth, TypingHeight});
  }
  if (typingObject) typingObject->SetActive(true);
  FitBorder();
  ScrollChat();
}

void SwoonixChatBox::SetProfilePictures() {
  if (profilPicture && spritesImage) profilPicture->sprite = spritesImage;
}

void SwoonixChatBox::SetChatBox() {
  if (typingObject) typingObject->SetActive(false);
  if (senderNameText) senderNameText->SetText(senderName);
  SetProfilePictures();
  if (chatSentenceText) {
    chatSentenceText->gameObject().SetActive(true);
    ChatTextMeasure::SizeLabel(*chatSentenceText, chatSentence, maxSize);
  }
  FitBorder();
  ScrollChat();
}

float SwoonixChatBox::totalPixel(std::string_view sentence) const { return ChatTextMeasure::totalPixel(sentence); }

std::string SwoonixChatBox::RemoveString(std::string_view str, std::string_view firstString,
                                         std::string_view lastString) const {
  return ChatTextMeasure::RemoveString(str, firstString, lastString);
}

int SwoonixChatBox::CheckWordsTotal(std::string_view target, std::string_view sentence) const {
  return ChatTextMeasure::CheckWordsTotal(target, sentence);
}

void SwoonixChatBox::BackToPoolContainer() {
  if (chatSentenceText) chatSentenceText->gameObject().SetActive(false);
  if (typingObject) typingObject->SetActive(true);
  SwoonixChattingItem::BackToPoolContainer();
}

void SwoonixChatBox::FitBorder() {
  if (!borderTextImage || !chatSentenceText) return;
  ChatTextMeasure::SizeBorder(*borderTextImage, *chatSentenceText, baseOffsetXFromText, baseOffsetFromText);
  // The background's size is unscaled, so its scale is applied here: in the typing look 125 + 62.5
  // gives 187.5, and at a scale of 0.5 the item gets 93.75 plus itemExtraHeight.
  SetItemHeight(borderTextImage->size().y * borderTextImage->localScale.y + itemExtraHeight);
}

void SwoonixChatBox::ScrollChat() {
  // A bubble that is inactive in the hierarchy leaves the scroll position alone.
  if (swoonixChattingSystem && gameObject().activeInHierarchy()) swoonixChattingSystem->ScrollToBottom();
}
