/*
 * Sells and shows the clue of the episode last played, sells the removal of that episode's
 * adverts, and asks for interstitials while they are not removed. The scene name kept in the prefs
 * ties these together: each purchase is recorded under a key ending in it, and StoryFlags is asked
 * about it before any charge. A purchase runs in a fixed order: check the balance, debit, record,
 * save, then show the result. The clue button only opens its dialog by type; the dialog loads the
 * text again for itself in SetUp.
 */
#include "game/story/ClueDialogs.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SingleInstance.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/shared/ConfigController.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/Shortage.h"
#include "game/shared/Toast.h"
#include "game/infra/AdNetworkController.h"
#include "game/infra/LocalizedText.h"
#include "game/shared/Currency.h"
#include "game/story/StoryFlags.h"
#include "game/story/StoryKeys.h"

namespace {
// Without a Toast instance the message is dropped and the caller carries on, so no purchase
// depends on it being shown.
void Toasted(const std::string& text, ToastType type = ToastType::toast_Default) {
  if (Toast::instance) Toast::instance->ShowMessage(text, 2, type);
}
std::string CurrentScene(Engine::Runtime& runtime) {
  return runtime.prefs().GetString(StoryKeys::CurrentSceneName, StoryKeys::DefaultScene);
}
// Scene names as the registry knows them: letters, digits, '_' and '-'.
bool PlainName(const std::string& name) {
  // The name becomes part of a resource path, so a slash or a dot is refused; 64 characters pass,
  // 65 do not.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}
}  // namespace

// Checks language and scene before building the path, then returns the text, cut if too long. The
// button calls it only to learn whether a clue exists, the dialog to show it.
std::optional<std::string> ButtonOpenClueDialog::ClueText(const std::string& language, const std::string& scene) {
  if ((language != "id" && language != "en") || !PlainName(scene)) {
    Engine::Log::Warn("clue: no clue path for language {} and scene {}", Engine::Log::Quote(language), Engine::Log::Quote(scene));
    return std::nullopt;
  }
  Engine::Runtime* runtime = Engine::Runtime::Current();
  if (!runtime) return std::nullopt;
  std::string path = "ClueAnswers/" + language + "/" + scene + ".txt";
  if (!runtime->resources().Exists(path)) {
    Engine::Log::Warn("clue: '{}' is missing", path);
    return std::nullopt;
  }
  std::optional<std::string> text = runtime->resources().LoadText(path, Engine::Limits::MaxClueFileBytes);
  if (text && text->size() > MaxClueBytes) {
    Engine::Log::Warn("clue: '{}' is longer than {} bytes; the dialog shows the beginning", path, MaxClueBytes);
    // Steps back over UTF-8 continuation bytes so the cut never splits a character. If a
    // three-byte character occupies bytes 1998 to 2000, end moves from 2000 to 1998 and the whole
    // character is dropped.
    size_t end = MaxClueBytes;
    while (end > 0 && (static_cast<unsigned char>((*text)[end]) & 0xC0) == 0x80) --end;
    text->resize(end);
  }
  return text;
}

void ButtonOpenClueDialog::Start() {
  scene_name = CurrentScene(runtime());
  if (!buttonOpenClue) buttonOpenClue = button;
}

void ButtonOpenClueDialog::OnButtonClick() {
  MyButton::OnButtonClick();
  // The hold is taken only when the clue dialog is about to open, so a press that ended in a
  // shortage or a missing clue can be repeated at once.
  if (!hold_.Free(time())) return;
  Engine::Prefs& prefs = runtime().prefs();
  // Read again on each press, because another episode may have been played since Start.
  scene_name = CurrentScene(runtime());
  std::string language = prefs.GetString("LangPref", "id");
  if (!ClueText(language, scene_name)) {
    // Nothing to show, so nothing to sell.
    Toasted(LocalizedText::Lookup("clue_not_available", "Clue is not available for this episode."));
    return;
  }
  if (!StoryFlags::ClueOpened(prefs, scene_name)) {
    int cost = ConfigController::Config().openClueCost;
    if (CurrencyController::GetBalance(Currency::Key) < cost) {
      // The price first, so the key shop that opens says why.
      Toasted(Shortage::Costs("clue_key_needed", "A clue costs {name}.", Currency::Key, cost));
      if (DialogController::instance) DialogController::instance->ShowDialog(DialogType::ShopKey, DialogShow::REPLACE_CURRENT);
      return;
    }
    // The balance test above picks the message; this result decides the sale, and nothing is
    // recorded unless the debit succeeded.
    if (!CurrencyController::DebitBalance(Currency::Key, cost)) return;
    // This flag is what makes later presses free; without it the next press would charge again.
    prefs.SetInt(StoryKeys::ClueOpened + scene_name, 1);
    prefs.Save();
    Toasted(LocalizedText::Lookup("clue_opened", "Successfully Opened Clue Episode."));
  }
  hold_.Take(time());
  if (DialogController::instance) DialogController::instance->ShowDialog(dialogType, dialogShow);
}

OpenClueDialog* OpenClueDialog::instance = nullptr;

void OpenClueDialog::Awake() {
  OkDialog::Awake();
  instance = this;
  if (!clueText) clueText = message;
}

void OpenClueDialog::OnDestroy() {
  // Another dialog may have taken over instance in its Awake; destroying this one must not clear
  // that pointer.
  if (instance == this) instance = nullptr;
  OkDialog::OnDestroy();
}

Engine::Routine OpenClueDialog::SetUp() {
  scene_name = CurrentScene(runtime());
  std::string language = runtime().prefs().GetString("LangPref", "id");
  std::optional<std::string> text = ButtonOpenClueDialog::ClueText(language, scene_name);
  // A clue that cannot be loaded empties the label, so text from an earlier opening does not stay
  // visible.
  if (clueText) clueText->SetText(text ? *text : "");
  co_await Dialog::SetUp();
}

void ButtonRemoveAdDialog::Start() {
  scene_name = CurrentScene(runtime());
  if (!button) button = gameObject().GetComponent<Engine::Button>();
  // The handler holds a Ref and tests it, so a click arriving after this component is gone does
  // nothing.
  Engine::Ref<ButtonRemoveAdDialog> self = this;
  if (button) connection_ = button->onClick.Connect([self] {
    if (self) self->OnButtonClick();
  });
  // An episode bought earlier shows its bought state from the start, with the button disabled.
  if (StoryFlags::AdsRemoved(runtime().prefs(), scene_name)) ShowBought();
}

void ButtonRemoveAdDialog::ShowBought() {
  if (imageRemoveAd && removeAdBoughtSprite) imageRemoveAd->sprite = removeAdBoughtSprite;
  if (button) button->interactable = false;
  if (removeAdText) removeAdText->SetText("");
}

void ButtonRemoveAdDialog::OnButtonClick() {
  Engine::Prefs& prefs = runtime().prefs();
  // Bought already (or the second tap of this purchase): nothing more to pay.
  if (StoryFlags::AdsRemoved(prefs, scene_name) || !hold_.Free(time())) return;
  int cost = ConfigController::Config().removeEpisodeAdCost;
  if (CurrencyController::GetBalance(Currency::Diamond) < cost) {
    Toasted(Shortage::Costs("remove_ads_diamond_needed", "Removing the ads costs {name}.", Currency::Diamond, cost));
    // Diamonds are short: the diamond shop, not the coin shop.
    if (DialogController::instance)
      DialogController::instance->ShowDialog(DialogType::ShopDiamond, DialogShow::REPLACE_CURRENT);
    return;
  }
  if (!CurrencyController::DebitBalance(Currency::Diamond, cost)) return;
  hold_.Take(time());
  // Recorded under the scene name read in Start, the same one the bought check above used.
  prefs.SetInt(StoryKeys::AdsRemoved + scene_name, 1);
  prefs.Save();
  ShowBought();
  Toasted(LocalizedText::Lookup("remove_ads_done", "Ads has been removed for this episode."));
}

void MobileAdController::Update() {
  period = 600;
  std::string scene = CurrentScene(runtime());
  if (StoryFlags::AdsRemoved(runtime().prefs(), scene)) return;
  if (time().time() > nextActionTime) {
    // Adding the period to the due time, not to the current time, keeps the schedule from
    // drifting: an ad due at 600 and asked for at 600.02 is followed by one due at 1200.
    nextActionTime += period;
    if (AdNetworkController::instance) AdNetworkController::instance->ShowInterstitial();
  }
}

void RemoveAdDialog::OnYesClick() {
  // A negative amount is rejected before it can reach the debit.
  if (coin_amount >= 0 && CurrencyController::DebitBalance(Currency::Coin, coin_amount))
    runtime().prefs().SetInt("ads_removed_" + std::to_string(scene_number), 1);
  YesNoDialog::OnYesClick();
}
