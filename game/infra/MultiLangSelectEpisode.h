#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

// The episode map's language: its play picture and start label for the current language. The
// first instance wins; later copies destroy their object.
class MultiLangSelectEpisode : public Engine::Component {
 public:
  static MultiLangSelectEpisode* instance;

  Engine::Image* imagePlay = nullptr;
  std::shared_ptr<const Engine::Sprite> spritePlayID, spritePlayEN;
  Engine::Label* textStartLabel = nullptr;

  void refreshSelectEpisode();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
