/*
 * Sells one episode and opens it. At start the stored flag for scene_name decides whether the
 * locked or the play button shows. Buying checks the balance, debits it, writes that flag and
 * swaps the buttons, and the play click reads the flag again before it leaves the scene. So the
 * stored flag, not the state of a button, decides whether the episode counts as bought.
 */
#include "game/story/PlayStoryManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/shared/Toast.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"
#include "game/shared/Currency.h"
#include "game/story/StoryFlags.h"
#include "game/story/StoryKeys.h"

namespace {
void Toasted(const std::string& text, ToastType type = ToastType::toast_Default) {
  if (Toast::instance) Toast::instance->ShowMessage(text, 2, type);
}
DialogType ShopOf(int currency) {
  return currency == Currency::Coin ? DialogType::Shop : currency == Currency::Diamond ? DialogType::ShopDiamond
                                                                                       : DialogType::ShopKey;
}
}  // namespace

// The match is exact, so "key" in lower case is logged and falls back to keys like any other
// unknown text.
int PlayStoryManager::Currency() const {
  if (currency_str == "Key") return Currency::Key;
  if (currency_str == "Diamond") return Currency::Diamond;
  if (currency_str == "Coin") return Currency::Coin;
  Engine::Log::Warn("PlayStoryManager '{}': unknown currency '{}'; keys are charged", scene_name, currency_str);
  return Currency::Key;
}

void PlayStoryManager::Start() {
  if (!uITransition) uITransition = runtime().FindFirst<UITransition>();
  bool paid = StoryFlags::LevelPaid(runtime().prefs(), scene_name);
  // Written before the paid check, so the price (by default "15 Key") also stands on a panel that
  // is already bought.
  if (text_cost) text_cost->SetText(std::to_string(cost) + " " + currency_str);
  if (paid) {
    ShowPaid();
    return;
  }
  if (button_play) {
    button_play->interactable = false;
    button_play->gameObject().SetActive(false);
  }
  if (button_locked) button_locked->gameObject().SetActive(true);
}

void PlayStoryManager::ShowPaid() {
  if (button_locked) button_locked->gameObject().SetActive(false);
  if (button_play) {
    button_play->interactable = true;
    button_play->gameObject().SetActive(true);
  }
}

void PlayStoryManager::BuyEpisode() {
  Engine::Prefs& prefs = runtime().prefs();
  // Bought already, or a second tap of the same purchase: nothing more to pay.
  if (StoryFlags::LevelPaid(prefs, scene_name) || !hold_.Free(time())) return;
  int currency = Currency();
  if (CurrencyController::GetBalance(currency) < cost) {
    Toasted("Insufficient " + currency_str + ", " + std::to_string(cost) + " " + currency_str + " is needed.");
    if (DialogController::instance) DialogController::instance->ShowDialog(ShopOf(currency), DialogShow::REPLACE_CURRENT);
    return;
  }
  // The balance test above chooses the message and the shop; the debit reports its own result, and
  // a refusal leaves the hold, the flag and the buttons untouched.
  if (!CurrencyController::DebitBalance(currency, cost)) return;
  hold_.Take(time());
  // Prefix plus scene name is the key that StoryFlags::LevelPaid reads, so both must be built the
  // same way.
  prefs.SetInt(StoryKeys::LevelPaid + scene_name, 1);
  prefs.Save();
  ShowPaid();
  Toasted(LocalizedText::Lookup("story_opened", "Episode Opened"), ToastType::toast_Costume);
}

void PlayStoryManager::ButtonPlayClick() {
  if (!StoryFlags::LevelPaid(runtime().prefs(), scene_name)) {
    Toasted(LocalizedText::Lookup("story_not_opened", "Episode is not opened."));
    return;
  }
  // Tested after payment, so an unpaid episode reports "not opened" even when its scene is absent
  // too.
  if (!runtime().scenes().Has(scene_name)) {
    Toasted(LocalizedText::Lookup("story_not_available", "Episode is not available yet."));
    return;
  }
  if (uITransition)
    uITransition->FadeOut(scene_name);
  else
    runtime().LoadScene(scene_name);
}
