#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include <memory>

class UITransition;

// The progress labels of a result screen; it also brings "unlockedWorld" in line with the
// highest level reached. One per scene: a later copy destroys its own object.
class SetScore : public Engine::Component {
 public:
  static SetScore* instance;

  Engine::Label* hiScoreLevelLabel = nullptr;
  Engine::Label* currScoreLevelLabel = nullptr;
  UITransition* uITransition = nullptr;

  void refreshScore();
  void BackToMainMenu();

  void Awake() override;
  void Start() override { refreshScore(); }
  void OnDestroy() override;
};

// The picture of a game-over screen, chosen by the progress level "CurrScoreLevel".
class SetGameOverImage : public Engine::Component {
 public:
  Engine::Image* imageGameOver = nullptr;
  std::shared_ptr<const Engine::Sprite> firstDateImageGameOver, teesImageGameOver;
  // Which picture `level` gets: 0 the scene's own, 1 firstDate, 2 tees.
  static int PictureFor(int level);
  void Start() override;
};

// The picture of a success screen: 66 and 84 show continueImageSuccess.
class SetSuccessImage : public Engine::Component {
 public:
  Engine::Image* imageSuccess = nullptr;
  std::shared_ptr<const Engine::Sprite> continueImageSuccess;
  static bool ContinuePictureFor(int level) { return level == 66 || level == 84; }
  void Start() override;
};
