#pragma once
#include <string>
#include <string_view>

#include "engine/core/RectTransform.h"
#include "engine/ui/Label.h"
#include "game/chat/SwoonixChattingItem.h"

class SwoonixChattingSystem;
class SwoonixChattingManager;

// A centred title line in the chat (a date, a scene heading), sized like a text bubble.
class SwoonixTittleChat : public SwoonixChattingItem {
 public:
  std::string chatSentence;
  Engine::Label* chatSentenceText = nullptr;
  int maxSize = 2050;
  Engine::RectTransform* borderTextImage = nullptr;
  float baseOffsetFromText = 62.5f;
  float baseOffsetXFromText = 200;
  float itemExtraHeight = 0;
  SwoonixChattingSystem* swoonixChattingSystem = nullptr;
  SwoonixChattingManager* swoonixChattingManager = nullptr;

  // Text hidden, the label 510 wide (height kept), the background around it.
  void ResetSetup();
  // As a text bubble's SetChatBox, with the label centred in its background.
  void SetChatBox();
  float totalPixel(std::string_view sentence) const;
  std::string RemoveString(std::string_view str, std::string_view firstString, std::string_view lastString) const;
  int CheckWordsTotal(std::string_view target, std::string_view sentence) const;

  void BackToPoolContainer() override;

 private:
  void FitBorder();
};
