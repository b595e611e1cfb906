/*
 * Steps through the tutorial by pairing entry n of the sorted clip names with blocking image n.
 * Start loads the saved progress, collects the clips and shows the saved step; each later
 * NextTutorial call shows the following one, and a call past the last marks the tutorial as played
 * and hides the object.
 */
#include "game/infra/TutorialManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"

namespace {
// A state name read as an integer; names that are not numbers sort last.
long long StepNumber(const std::string& name) {
  long long value = 0;
  // Numeric order puts "10" after "9", which text order would not.
  return Engine::ParseWhole(name, value) ? value : (1LL << 62);
}
}  // namespace

void TutorialManager::Start() {
  if (test) {
    gameObject().SetActive(false);
    return;
  }
  Engine::Prefs& prefs = runtime().prefs();
  played = prefs.GetInt(PlayedBeforeKey, 0);
  currentTutorial = prefs.GetInt(CurrentTutorialKey, 0);
  GetAllClip();
  NextTutorial();
  CheckTutorial();
}

void TutorialManager::GetAllClip() {
  arrclip.clear();
  if (!tutorialAnimator) return;
  for (const Engine::Animator::Clip& clip : tutorialAnimator->Clips()) arrclip.push_back(clip.name);
  std::stable_sort(arrclip.begin(), arrclip.end(),
                   [](const std::string& a, const std::string& b) { return StepNumber(a) < StepNumber(b); });
}

void TutorialManager::NextTutorial() {
  int steps = static_cast<int>(arrclip.size());
  // Without clips there are zero steps, so the tutorial counts as passed at once.
  if (currentTutorial >= steps) {
    played = 1;
    runtime().prefs().SetInt(PlayedBeforeKey, 1);
    CheckTutorial();
    return;
  }
  if (currentTutorial < 0) currentTutorial = 0;
  if (currentTutorial > 0 && temp >= 0 && temp < static_cast<int>(blockingImage.size()) && blockingImage[temp])
    blockingImage[temp]->SetActive(false);
  if (currentTutorial < static_cast<int>(blockingImage.size()) && blockingImage[currentTutorial])
    blockingImage[currentTutorial]->SetActive(true);
  if (tutorialAnimator) tutorialAnimator->Play(arrclip[currentTutorial]);
  // Saved before the increment: while step 2 shows, 2 is stored and currentTutorial is 3, so a
  // restart repeats step 2.
  runtime().prefs().SetInt(CurrentTutorialKey, currentTutorial);
  temp = currentTutorial;
  ++currentTutorial;
}

void TutorialManager::CheckTutorial() {
  if (played == 1) gameObject().SetActive(false);
}
