/*
 * Fills result screens from the stored progress levels. The score part derives the unlocked world
 * from the highest level, saves it and writes two labels. The image parts read the current level
 * and swap in a special picture where one is due, otherwise leaving the scene's own.
 */
#include "game/story/SetScore.h"

#include <algorithm>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/shared/Music.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"
#include "game/story/EpisodeProgress.h"
#include "game/story/StoryKeys.h"

SetScore* SetScore::instance = nullptr;

void SetScore::Awake() { Engine::ClaimSingleInstance(instance, *this); }
void SetScore::OnDestroy() { Engine::ReleaseSingleInstance(instance, *this); }

void SetScore::refreshScore() {
  if (!uITransition) uITransition = runtime().FindFirst<UITransition>();
  Engine::Prefs& prefs = runtime().prefs();
  int h = prefs.GetInt(StoryKeys::HiScoreLevel, 0);
  std::string high = "Level 1";
  // A level of 42 is passed to UnlockedWorldForLevel and shown as "Level 42"; a level of 3 stores
  // world 0 and keeps the "Level 1" text.
  if (h >= 6 && h <= 90) {
    prefs.SetInt(StoryKeys::UnlockedWorld, EpisodeProgress::UnlockedWorldForLevel(h));
    high = "Level " + std::to_string(h);
  } else if (h <= 5) {
    prefs.SetInt(StoryKeys::UnlockedWorld, 0);
  }
  prefs.Save();
  if (hiScoreLevelLabel) hiScoreLevelLabel->SetText(high);
  if (currScoreLevelLabel)
    // A damaged store's negative level reads as no progress.
    currScoreLevelLabel->SetText(
        LocalizedText::Lookup("result_reached", "BARU SAMPE : Level {name}",
                              std::to_string(std::max(0, prefs.GetInt(StoryKeys::CurrScoreLevel, 0)))));
}

void SetScore::BackToMainMenu() {
  if (Music::instance) Music::instance->Stop();
  // The transition is looked up in refreshScore; when none was found or assigned, the menu loads
  // without a fade.
  if (uITransition)
    uITransition->FadeOut("mainMenu");
  else
    runtime().LoadScene("mainMenu");
}

int SetGameOverImage::PictureFor(int c) {
  // None of these three levels lies in a range below, so the order of the two tests does not
  // affect the result.
  if (c == 29 || c == 74 || c == 264) return 2;
  struct Range {
    int low, high;
  };
  // Both ends are inclusive: 13 gives picture 1, 14 gives 0, and {27, 27} stands for a single
  // level.
  static constexpr Range FirstDate[] = {{7, 13},    {27, 27},   {75, 85},   {134, 152}, {202, 220},
                                        {258, 262}, {278, 288}, {325, 336}, {364, 374}, {426, 428}};
  for (const Range& r : FirstDate)
    if (c >= r.low && c <= r.high) return 1;
  return 0;
}

void SetGameOverImage::Start() {
  if (!imageGameOver) return;
  int picture = PictureFor(runtime().prefs().GetInt(StoryKeys::CurrScoreLevel, 0));
  // A picture that is not assigned leaves the sprite as the scene set it.
  if (picture == 2 && teesImageGameOver) imageGameOver->sprite = teesImageGameOver;
  if (picture == 1 && firstDateImageGameOver) imageGameOver->sprite = firstDateImageGameOver;
}

void SetSuccessImage::Start() {
  if (imageSuccess && continueImageSuccess && ContinuePictureFor(runtime().prefs().GetInt(StoryKeys::CurrScoreLevel, 0)))
    imageSuccess->sprite = continueImageSuccess;
}
