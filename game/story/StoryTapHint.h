#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Engine {
class Label;
class Object;
class SayDialog;
}  // namespace Engine
class ChattingManager;
class ImageConversation;

// Says what to tap whenever the story waits for the player and its screen would not say it: a
// chat that waits for a tap, a reply to pick, a call's button, a photo to close. The say box's own
// "next" mark speaks for a line on show, and the chat's own hints for themselves.
class StoryTapHint : public Engine::Component {
 public:
  enum class Hint { None, Continue, Reply, PhoneButton, Heart, ClosePhoto, BuyOrClosePhoto };

  Engine::SayDialog* dialog = nullptr;
  ChattingManager* chat = nullptr;
  ImageConversation* phone = nullptr;
  // The pill with its label; placed low on the screen, or above the say box while that shows.
  Engine::Object* pill = nullptr;
  Engine::Label* label = nullptr;

  Hint Current() const;
  static std::string TextOf(Hint hint);

  void LateUpdate() override;

 private:
  bool SayBoxShowing() const;
  Hint shown_ = Hint::None;
};
