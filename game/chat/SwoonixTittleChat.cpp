/*
 * Shows a title line in the chat by sizing its label, fitting the background around it and
 * reporting the resulting height to the base item. ResetSetup gives the empty state and SetChatBox
 * the filled one, for which chatSentence must be set first.
 */
#include "game/chat/SwoonixTittleChat.h"

#include "engine/core/Object.h"
#include "game/chat/ChatTextMeasure.h"
#include "game/chat/SwoonixChatBox.h"
#include "game/chat/SwoonixChattingSystem.h"

void SwoonixTittleChat::ResetSetup() {
  if (chatSentenceText) {
    chatSentenceText->gameObject().SetActive(false);
    chatSentenceText->rect().SetWidth(SwoonixChatBox::TypingWidth);
  }
  FitBorder();
  // Scrolling is skipped for a title that is not visible in the hierarchy, so preparing an
  // inactive one does not move the chat.
  if (swoonixChattingSystem && gameObject().activeInHierarchy()) swoonixChattingSystem->ScrollToBottom();
}

void SwoonixTittleChat::SetChatBox() {
  if (chatSentenceText) {
    chatSentenceText->gameObject().SetActive(true);
    ChatTextMeasure::SizeLabel(*chatSentenceText, chatSentence, maxSize);
    Engine::RectTransform& label = chatSentenceText->rect();
    // With anchors and pivot all at the middle, a zero position puts the label's centre on its
    // parent's centre.
    label.anchorMin = label.anchorMax = label.pivot = {0.5f, 0.5f};
    label.anchoredPosition = {0, 0};
  }
  FitBorder();
  if (swoonixChattingSystem && gameObject().activeInHierarchy()) swoonixChattingSystem->ScrollToBottom();
}

float SwoonixTittleChat::totalPixel(std::string_view sentence) const { return ChatTextMeasure::totalPixel(sentence); }

std::string SwoonixTittleChat::RemoveString(std::string_view str, std::string_view firstString,
                                            std::string_view lastString) const {
  return ChatTextMeasure::RemoveString(str, firstString, lastString);
}

int SwoonixTittleChat::CheckWordsTotal(std::string_view target, std::string_view sentence) const {
  return ChatTextMeasure::CheckWordsTotal(target, sentence);
}

// Hides the label before the base class takes the item back, so the old text is not showing at the
// next use.
void SwoonixTittleChat::BackToPoolContainer() {
  if (chatSentenceText) chatSentenceText->gameObject().SetActive(false);
  SwoonixChattingItem::BackToPoolContainer();
}

void SwoonixTittleChat::FitBorder() {
  if (!borderTextImage || !chatSentenceText) return;
  ChatTextMeasure::SizeBorder(*borderTextImage, *chatSentenceText, baseOffsetXFromText, baseOffsetFromText);
  // The border's size excludes its own scale, hence the factor: 120 high at scale 0.5 with 10
  // extra gives 70.
  SetItemHeight(borderTextImage->size().y * borderTextImage->localScale.y + itemExtraHeight);
}
