#pragma once
#include "engine/core/Component.h"

class MatchCardDrag;
class MatchedSwoonixCards;
class SwoonixChattingSystem;

// "View profile" on a chat panel's picture: a tap opens her in the room. Only a girl the room
// has gets the tap; for any other the picture is only a picture.
class ProfileLink : public Engine::Component {
 public:
  SwoonixChattingSystem* panel = nullptr;

  void Start() override;
};

// A deck card's "see profile" and a matched card's face lead to her in the room: a girl the room
// does not have loses the profile button and her matched card takes no tap.
class ProfileGate : public Engine::Component {
 public:
  void Start() override;
};
