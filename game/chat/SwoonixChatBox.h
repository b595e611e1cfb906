#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/RectTransform.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/chat/SwoonixChattingItem.h"

class SwoonixChattingSystem;
class SwoonixChattingManager;

// A text bubble (from the character or from the player), also the typing bubble. It goes from
// the typing look (ResetSetup) to the text look (SetChatBox) and returns to the pool in the
// typing look. Sizes are in the bubble's own units; the background may be scaled in the scene.
class SwoonixChatBox : public SwoonixChattingItem {
 public:
  static constexpr float TypingWidth = 510;
  static constexpr float TypingHeight = 125;

  std::string senderName;
  Engine::Label* senderNameText = nullptr;
  std::string chatSentence;
  Engine::Label* chatSentenceText = nullptr;
  Engine::Image* profilPicture = nullptr;
  std::shared_ptr<const Engine::Sprite> spritesImage;
  // The typing indicator; may be absent.
  Engine::Object* typingObject = nullptr;
  int maxSize = 2050;
  // The bubble's background.
  Engine::RectTransform* borderTextImage = nullptr;
  float baseOffsetFromText = 62.5f;
  float baseOffsetXFromText = 200;
  // What the item needs beyond its (scaled) background: the sender line and the gaps.
  float itemExtraHeight = 0;
  SwoonixChattingSystem* swoonixChattingSystem = nullptr;
  SwoonixChattingManager* swoonixChattingManager = nullptr;

  // Typing look: text hidden, indicator shown, the label 510 x 125 and the background around it.
  void ResetSetup();
  void SetProfilePictures();
  // Text look: the sender and the sentence shown, the label min(max(totalPixel, one-line width),
  // maxSize) wide and as tall as its lines, the background around it; then the chat scrolls to
  // the newest message.
  void SetChatBox();
  float totalPixel(std::string_view sentence) const;
  std::string RemoveString(std::string_view str, std::string_view firstString, std::string_view lastString) const;
  int CheckWordsTotal(std::string_view target, std::string_view sentence) const;

  void ResetItem() override { ResetSetup(); }
  // Left in the typing look.
  void BackToPoolContainer() override;

 private:
  void FitBorder();
  void ScrollChat();
};
