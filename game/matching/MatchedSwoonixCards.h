#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/resources/Sprite.h"

namespace Engine {
class Image;
class Label;
}  // namespace Engine

class MatchListener;

// A matched profile's card on the matched tab (the hub creates one per character and hides it
// while she is unmatched): her picture, "name, age" and description; tapping the card visits
// her in the room, its chat button opens her chat.
class MatchedSwoonixCards : public Engine::Component {
 public:
  std::string nameID;
  int age = 0;
  std::string description;
  Engine::Label* nameText = nullptr;
  Engine::Label* descriptionText = nullptr;
  std::shared_ptr<const Engine::Sprite> profileSprite;
  Engine::Image* profileImage = nullptr;
  // The hub.
  MatchListener* swoonixChattingManager = nullptr;

  void Setup();
  // "GirlsCharacter_Selected" = nameID, "GirlsCharacter_Selected_Matched" = 1, then to the room.
  void OnClick();
  void GotoChatting();
};
