#pragma once
#include <memory>
#include <string>

#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/chat/SwoonixChattingItem.h"

class SwoonixChattingManager;

// A character's button in the chat list: picture, online status, last-message preview and the
// new-message badge. itemOrder is its place in the list (the highest on top). Never pooled.
class SwoonixChatButton : public SwoonixChattingItem {
 public:
  std::string nameID;
  std::shared_ptr<const Engine::Sprite> profileSprite;
  Engine::Image* profilePictures = nullptr;
  Engine::Image* onlineStatus = nullptr;
  // The new-message badge.
  Engine::Image* newMassage = nullptr;
  // The last-message preview.
  std::string sentence;
  Engine::Label* nameText = nullptr;
  Engine::Label* sentenceText = nullptr;
  // The count of new messages.
  Engine::Label* notificationText = nullptr;
  int matched = 0;
  SwoonixChattingManager* manager = nullptr;

  // The count from nameID + "_New_Message"; the badge shown exactly when nameID + "_Swoonix_AutoStart" is 1.
  void Setup();
  void SetNewMessage(bool set);
  void SetupOnlineStat(std::shared_ptr<const Engine::Sprite> sprite);
  void SetSentence();
  // Opens this chat and clears its new-message count.
  void OnClick();
  // First child of the list; its order stored under "Swoonix_Button_SortingOrder" + nameID.
  void SetOnFirstList();

  void Start() override;
};
