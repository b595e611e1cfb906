#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/PurchaseHold.h"

class UITransition;

// One entry of the episode map. Its world is its grandparent's place among its siblings, its
// sub-world its own place: the map's layout numbers the episodes (world 0 plays "scene1").
// Worlds open in order for GameConfig.openEpisodeCost keys; world 0 is free. A world bought
// once never charges again.
class WorldItem : public Engine::Component {
 public:
  Engine::Graphic* itemName = nullptr;
  Engine::Image* play = nullptr;
  Engine::Button* button = nullptr;
  std::shared_ptr<const Engine::Sprite> playUnactive, playLoading, playActive, playContinue;
  Engine::Label* subWorldName = nullptr;
  Engine::Button* restartButton = nullptr;
  Engine::Button* unlockButton = nullptr;
  // Optional: a tap on the locked play circle, shown while the entry is locked; it unlocks as the
  // unlock button does.
  Engine::Button* lockButton = nullptr;
  // Optional: shown once the episode was finished (its success reached).
  Engine::Object* finishedMark = nullptr;
  // The scene fader; the scene's own when unset.
  UITransition* fader = nullptr;

  int world = 0;
  int subWorld = 0;
  std::string SkipIntroBlock;

  void OnButtonClick();
  void OnRestartButtonClick();
  void OnUnlockButtonClick();

  bool locked() const { return locked_; }
  // "*Episode Locked (" + cost + " key )", in the player's language.
  static std::string LockText(int cost);

  void Start() override;

 private:
  void ShowOpen();
  void Launch(bool restart);
  void SetPlaySprite(const std::shared_ptr<const Engine::Sprite>& sprite);
  bool locked_ = false;
  bool launching_ = false;
  PurchaseHold hold_;
  Engine::ScopedConnection playConnection_, restartConnection_, unlockConnection_, lockConnection_;
};
