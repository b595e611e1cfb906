#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"

// The first-run tutorial overlay: one blocking image and one animator state per step, the
// states named by step number. It resumes at the last step shown ("current_Tutorial") until
// the final step is passed ("PlayedBefore" = 1); then it never shows again.
class TutorialManager : public Engine::Component {
 public:
  static constexpr const char* PlayedBeforeKey = "PlayedBefore";
  static constexpr const char* CurrentTutorialKey = "current_Tutorial";

  int played = 0;
  int currentTutorial = 0;
  // The step shown last, -1 before the first.
  int temp = -1;
  std::vector<Engine::Object*> blockingImage;
  Engine::Animator* tutorialAnimator = nullptr;
  // The animator's state names, sorted by their number.
  std::vector<std::string> arrclip;
  // Set: the overlay switches itself off at start.
  bool test = false;

  void NextTutorial();
  void CheckTutorial();
  void GetAllClip();

  void Start() override;
};
