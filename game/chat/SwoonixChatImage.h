#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/chat/SwoonixChattingItem.h"

class SwoonixChattingSystem;
class SwoonixChattingManager;

// A picture bubble, free or behind a price lock. Ownership is the int preference
// senderName + "_Album_" + photoName (1 once owned); a free picture is owned as soon as it is shown.
class SwoonixChatImage : public SwoonixChattingItem {
 public:
  // The character.
  std::string senderName;
  Engine::Label* senderNameText = nullptr;
  Engine::Image* profilPicture = nullptr;
  // The character's picture.
  std::shared_ptr<const Engine::Sprite> spritesImage;
  Engine::Image* imageSending = nullptr;
  // The photo.
  std::shared_ptr<const Engine::Sprite> spritesSendingImage;
  // Displayed width and height of the photo, from the script.
  Engine::Vec2 size;
  // The frame around the photo.
  Engine::RectTransform* borderImage = nullptr;
  Engine::Vec2 borderOffsets;
  float yRectBaseOffset = 0;
  // The lock overlay with the price and the buy button.
  Engine::Object* locked = nullptr;
  Engine::Label* priceText = nullptr;
  Engine::Image* priceImage = nullptr;
  std::shared_ptr<const Engine::Sprite> coinSprites;
  std::shared_ptr<const Engine::Sprite> diamondSprites;
  // As written in the script ("15C").
  std::string priceString;
  std::string photoName;
  int price = 0;
  SwoonixChattingManager* chattingManager = nullptr;
  SwoonixChattingSystem* chattingSystem = nullptr;

  // Shows the pictures and the price, sizes the photo, its frame and the item, scrolls the chat.
  void SetChatImage();
  // Icon and amount from priceString; a free picture is marked owned, a paid one locked unless owned.
  void SetImagePrice();
  // A tap on the photo: the hub shows it full screen.
  void SetImageFullscreen();
  // The buy button: debits and owns the picture, or reports the shortage (nothing debited). A
  // picture already owned (bought through another bubble) only unlocks.
  void BuyImage();

  // senderName + "_Album_" + photoName.
  std::string OwnershipKey() const;
};
