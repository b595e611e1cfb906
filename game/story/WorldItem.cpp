/*
 * Runs one entry of the episode map, from stored progress to the launch of its scene. Start finds
 * the entry's place in the object tree, reads the prefs, picks the locked or the open look and
 * connects the buttons. A tap on unlock checks order, payment and balance, then debits the keys,
 * writes the progress and opens the entry in place. Play and restart both go through Launch, which
 * records the chosen episode in GameState and the prefs before it leaves the map. The paths meet
 * in locked_: Launch does nothing while it is set.
 */
#include "game/story/WorldItem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/shared/ConfigController.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/Shortage.h"
#include "game/shared/Toast.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"
#include "game/shared/Currency.h"
#include "game/story/EpisodeProgress.h"
#include "game/story/GameState.h"
#include "game/story/StoryFlags.h"
#include "game/story/StoryKeys.h"

namespace {
void Toasted(const std::string& text) {
  if (Toast::instance) Toast::instance->ShowMessage(text, 2, ToastType::toast_Default);
}
void OpenKeyShop() {
  if (DialogController::instance) DialogController::instance->ShowDialog(DialogType::ShopKey, DialogShow::REPLACE_CURRENT);
}
}  // namespace

std::string WorldItem::LockText(int cost) {
  return LocalizedText::Lookup("story_locked", "*Episode Locked ({name})", Shortage::Amount(Currency::Key, cost));
}

void WorldItem::SetPlaySprite(const std::shared_ptr<const Engine::Sprite>& sprite) {
  // A sprite that was not assigned leaves the current picture in place instead of blanking it.
  if (play && sprite) play->sprite = sprite;
}

void WorldItem::Start() {
  Engine::Object* parent = gameObject().parent();
  Engine::Object* grandparent = parent ? parent->parent() : nullptr;
  // An entry without a grandparent counts as world 0.
  world = grandparent ? grandparent->siblingIndex() : 0;
  subWorld = gameObject().siblingIndex();
  if (!fader) fader = runtime().FindFirst<UITransition>();

  Engine::Prefs& prefs = runtime().prefs();
  int u = EpisodeProgress::StoredUnlockedWorld(prefs);
  int s = EpisodeProgress::StoredUnlockedSubWorld(prefs);
  SkipIntroBlock = prefs.GetString(StoryKeys::SkipIntroBlock + std::to_string(world), "");
  bool paid = StoryFlags::WorldPaid(prefs, world);

  // With u = 2 and s = 0, sub-world 1 of world 2 is locked, while a paid world 1 is open whatever
  // its sub-world. A world not paid for stays locked even when progress has reached it.
  locked_ = u < world || (world == u && s < subWorld) || !paid;
  if (finishedMark)
    finishedMark->SetActive(StoryFlags::IsSet(prefs, StoryKeys::EpisodeFinished + EpisodeProgress::SceneOfWorld(world)));
  if (locked_) {
    if (itemName) itemName->SetAlpha(0.5f);
    if (button) button->interactable = false;
    SetPlaySprite(playUnactive);
    // Only an unpaid world gets the price on its button. One that is paid but not reached yet
    // keeps the label it has, since unlocking it costs nothing.
    if (!paid && unlockButton)
      if (auto* label = unlockButton->gameObject().GetComponentInChildren<Engine::Label>())
        label->SetText(LockText(ConfigController::Config().openEpisodeCost));
    if (restartButton) restartButton->gameObject().SetActive(false);
    if (unlockButton) unlockButton->gameObject().SetActive(true);
    if (lockButton) lockButton->gameObject().SetActive(true);
  } else {
    if (lockButton) lockButton->gameObject().SetActive(false);
    if (unlockButton) unlockButton->gameObject().SetActive(false);
    // A saved block that is not empty means there is something to resume: the entry then shows the
    // continue sprite and offers a restart.
    bool resume = !SkipIntroBlock.empty();
    SetPlaySprite(resume ? playContinue : playActive);
    if (restartButton) restartButton->gameObject().SetActive(resume);
  }

  Engine::Ref<WorldItem> self = this;
  // Each handler tests its Ref before calling in, and the connections are kept in members so that
  // they last as long as the entry.
  if (button) playConnection_ = button->onClick.Connect([self] {
    if (self) self->OnButtonClick();
  });
  if (restartButton) restartConnection_ = restartButton->onClick.Connect([self] {
    if (self) self->OnRestartButtonClick();
  });
  if (unlockButton) unlockConnection_ = unlockButton->onClick.Connect([self] {
    if (self) self->OnUnlockButtonClick();
  });
  if (lockButton) lockConnection_ = lockButton->onClick.Connect([self] {
    if (self) self->OnUnlockButtonClick();
  });
}

// Gives an entry the open look without running Start again, so the button connections stay as they
// are. It leaves the restart button to the caller.
void WorldItem::ShowOpen() {
  locked_ = false;
  if (unlockButton) unlockButton->gameObject().SetActive(false);
  if (lockButton) lockButton->gameObject().SetActive(false);
  if (itemName) itemName->SetAlpha(1);
  if (button) button->interactable = true;
  SetPlaySprite(playActive);
}

void WorldItem::OnUnlockButtonClick() {
  // A double tap unlocks once.
  if (!hold_.Free(time())) return;
  Engine::Prefs& prefs = runtime().prefs();
  int keys = CurrencyController::GetBalance(Currency::Key);
  int cost = ConfigController::Config().openEpisodeCost;
  int u = EpisodeProgress::StoredUnlockedWorld(prefs);
  std::string w = std::to_string(world);
  // Only the world right after the unlocked one, or an earlier one, may go on: with u = 1, world 2
  // passes and world 3 is turned away.
  if (world - u > 1) {
    Toasted(LocalizedText::Lookup("story_open_previous", "Please open previous level."));
    return;
  }
  bool paid = world > 0 && StoryFlags::WorldPaid(prefs, world);
  if (!paid) {
    if (keys < cost) {
      // The price first, so the key shop that opens says why.
      Toasted(Shortage::Costs("story_key_needed", "Opening this episode costs {name}.", Currency::Key, cost));
      OpenKeyShop();
      return;
    }
    // Stops world 0 ahead of the debit, so no keys are taken for it.
    if (world <= 0) {
      Toasted(LocalizedText::Lookup("story_open_failed", "Failed open episode."));
      OpenKeyShop();
      return;
    }
    // A failed debit leaves before anything is written. Past this point nothing returns early, so
    // keys that were taken are followed by the paid mark and the Save.
    if (!CurrencyController::DebitBalance(Currency::Key, cost)) return;
  }
  // Taken only once the checks and the debit have passed, so a refused tap starts no hold.
  hold_.Take(time());
  // A world bought once opens again for free.
  int level = EpisodeProgress::LevelsPerEpisode * world;
  // The stored level is never lowered. If it is already above LevelsPerEpisode * world it stays,
  // and only UnlockedWorld may change.
  if (level >= EpisodeProgress::StoredHiScoreLevel(prefs)) {
    prefs.SetInt(StoryKeys::UnlockedWorld, world);
    prefs.SetInt(StoryKeys::HiScoreLevel, level);
  } else if (world > u) {
    // A level stored above this world must not leave the world just bought locked on the map.
    prefs.SetInt(StoryKeys::UnlockedWorld, world);
  }
  prefs.SetInt(StoryKeys::PaidWorld + w, 1);
  prefs.SetString(StoryKeys::SkipIntroBlock + w, "");
  // The copy read in Start has to follow the stored value.
  SkipIntroBlock.clear();
  ShowOpen();
  if (restartButton) restartButton->gameObject().SetActive(false);
  prefs.Save();
}

void WorldItem::OnButtonClick() { Launch(false); }
void WorldItem::OnRestartButtonClick() { Launch(true); }

void WorldItem::Launch(bool restart) {
  if (locked_ || launching_ || (fader && fader->isFading())) return;
  std::string scene = EpisodeProgress::SceneOfWorld(world);
  if (!runtime().scenes().Has(scene)) {
    // Not in this build of the game: the player stays on the map, nothing is written.
    Engine::Log::Warn("episode map: no scene '{}'", scene);
    Toasted(LocalizedText::Lookup("story_not_available", "Episode is not available yet."));
    return;
  }
  // Set after the scene check, so an entry whose scene is absent can be tapped again. Nothing here
  // clears it, so further taps during the launch are ignored.
  launching_ = true;
  SetPlaySprite(playLoading);
  GameState::currentWorld = world;
  GameState::currentSubWorld = subWorld;
  GameState::currentSubWorldName = subWorldName ? subWorldName->text() : "";
  Engine::Prefs& prefs = runtime().prefs();
  // A plain play leaves this world's own saved block alone; only a restart overwrites it, with one
  // more key for world 0.
  if (restart) {
    prefs.SetString(StoryKeys::SkipIntroBlock + std::to_string(world), "");
    if (world == 0) prefs.SetString(StoryKeys::SkipIntroBlock0C0, "");
  }
  prefs.SetInt(StoryKeys::CurrentWorld, world);
  prefs.SetInt(StoryKeys::SkipIntro, 0);
  prefs.SetString(StoryKeys::skipIntroBLock, "");
  prefs.Save();
  if (fader)
    fader->FadeOut(scene);
  else
    runtime().LoadScene(scene);
}
