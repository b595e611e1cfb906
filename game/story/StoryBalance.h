#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/resources/Sprite.h"

namespace Engine {
class Image;
class Label;
class Object;
}  // namespace Engine
class ChattingManager;
class ImageConversation;

// While the story offers something for a price (a priced reply, a locked paid picture), the
// balance of that currency shows in a corner, so the player sees what he has before he spends.
class StoryBalance : public Engine::Component {
 public:
  ChattingManager* chat = nullptr;
  ImageConversation* phone = nullptr;
  Engine::Object* pill = nullptr;
  Engine::Image* icon = nullptr;
  Engine::Label* label = nullptr;
  std::shared_ptr<const Engine::Sprite> currencySprites[3];

  // The currency of what is on offer now, -1 for none.
  int Offered() const;

  void LateUpdate() override;

 private:
  int shownCurrency_ = -1;
  int shownBalance_ = -1;
};
