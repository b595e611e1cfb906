#pragma once
#include <string>

// Implemented by the chat hub: what the swipe deck and the matched cards ask of it. The deck
// calls SwipeLiked when a like on an available card has ended (the hub celebrates the match and
// opens her chat); a matched card calls SelectCharacterToChat(name, true) to open her chat.
class MatchListener {
 public:
  virtual ~MatchListener() = default;
  virtual void SwipeLiked(const std::string& selected) = 0;
  virtual void SelectCharacterToChat(const std::string& selected, bool isButton) = 0;
};
