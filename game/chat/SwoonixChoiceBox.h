#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/resources/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class SwoonixChattingSystem;
class SwoonixChattingManager;

// A reply button (sends its sentence as the player's bubble) or an answer option (selects a
// label key), free or priced in coins or diamonds. Built per use and destroyed with the list.
class SwoonixChoiceBox : public Engine::Component {
 public:
  std::string chatSender;
  std::string chatSentence;
  std::string selectedChoiceKey;
  // The amount text ("30"); empty: a free reply.
  std::string chatPrice;
  bool coin = true;
  int price = 0;
  Engine::Label* chatSentenceText = nullptr;
  Engine::Label* priceText = nullptr;
  Engine::Image* coinPriceImage = nullptr;
  Engine::Image* profilPicture = nullptr;
  Engine::RectTransform* borderRect = nullptr;
  float baseOffsetFromText = 40;
  std::shared_ptr<const Engine::Sprite> coinSprite;
  std::shared_ptr<const Engine::Sprite> diamondSprite;
  Engine::Object* priceImageObject = nullptr;
  // The "send" arrow of a free reply button.
  Engine::Object* sendMassageObject = nullptr;
  SwoonixChattingSystem* swoonixChattingSystem = nullptr;
  SwoonixChattingManager* swoonixChattingManager = nullptr;
  // True for a reply button, false for an answer option.
  bool spawnChatButton = false;

  // Label, price and icon from the fields; the box's height follows its text at the end of the frame.
  void SetChoiceBox();
  // The tap: takes the price (or reports the shortage, nothing debited) and selects.
  void SelectItemChatting();

 private:
  void ShowPrice(bool shown);
  void Select();
  Engine::Routine FitHeight();
};
