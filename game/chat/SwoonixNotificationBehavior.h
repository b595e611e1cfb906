#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class SwoonixChattingSystem;
class SwoonixChattingManager;

// The hub's banner that announces a returning character; sized like a text bubble, never pooled.
class SwoonixNotificationBehavior : public Engine::Component {
 public:
  std::string senderName;
  Engine::Label* senderNameText = nullptr;
  std::string chatSentence;
  Engine::Label* chatSentenceText = nullptr;
  Engine::Image* profilPicture = nullptr;
  std::shared_ptr<const Engine::Sprite> spritesImage;
  Engine::Object* typingObject = nullptr;
  int maxSize = 2050;
  Engine::RectTransform* borderTextImage = nullptr;
  float baseOffsetFromText = 62.5f;
  float baseOffsetXFromText = 200;
  SwoonixChattingSystem* swoonixChattingSystem = nullptr;
  SwoonixChattingManager* swoonixChattingManager = nullptr;

  // Text hidden, indicator shown, the label 510 wide (height kept); the hub then lays the banner
  // area out again.
  void ResetSetup();
  void SetProfilePictures();
  void SetChatBox();
  float totalPixel(std::string_view sentence) const;
  std::string RemoveString(std::string_view str, std::string_view firstString, std::string_view lastString) const;
  int CheckWordsTotal(std::string_view target, std::string_view sentence) const;

 private:
  void FitBorder();
};
