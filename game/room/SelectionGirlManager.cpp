/*
 * Runs the room's view of one shown girl and the ways out of it. Setup picks the starting girl
 * from the prefs and makes one button per character; after that RefreshShownGirl brings the lock
 * and the girl-only buttons in line with `selected` on each change of girl. The exits to a talk, a
 * date or the chat check their conditions, take the price where there is one, leave notes in the
 * prefs for the next scene and then load it. They share `leaving_`, which is set once and shuts
 * all of them.
 */
#include "game/room/SelectionGirlManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/EnergyManager.h"
#include "game/economy/Shortage.h"
#include "game/shared/Toast.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"
#include "game/room/CharacterSelect.h"
#include "game/room/Composers.h"
#include "game/room/SkinManager.h"
#include "game/room/Unlocker.h"
#include "game/shared/Currency.h"

namespace {

// The search resumes behind the inserted text, so a replacement that itself contains `what` is not
// replaced again and the loop ends.
void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

void CoinToast(const std::string& text) {
  if (Toast::instance) Toast::instance->ShowMessage(text, 2, ToastType::toast_Coin);
}

}  // namespace

void SelectionGirlManager::Start() {
  // Set before the base class starts, so a change of girl raised during that start already finds
  // the handler.
  onCharacterChanged = [this] { RefreshShownGirl(); };
  CharacterManager::Start();
  SetDateComponent();
  // The mission selection joins when its scene parts exist.
  RefreshShownGirl();
}

void SelectionGirlManager::Setup() {
  const std::string wanted = runtime().prefs().GetString(GirlsCharacterSelectedKey, "");
  // An empty wish means nobody was asked for and falls back to the first girl silently; a name
  // that is not in the list does the same with a warning.
  int at = RosterTemplates::Find(templates, wanted);
  if (at < 0) {
    if (!wanted.empty())
      Engine::Log::Warn("RoomScene: {} names no girl of the room; showing the first",
                        Engine::Log::Quote(wanted));
    at = 0;
  }
  // Shown from the start, so the room opens on her without a slide.
  selected = at;
  CharacterManager::Setup();
  SpawnCharactersButton();
  ChangeCharacter(selected);
}

bool SelectionGirlManager::IsUnlocked(int index) const {
  // Only the value 1 counts as open, and a character without a SkinManager counts as locked. The
  // state is asked for on each call, so a girl opened meanwhile shows as open at the next refresh.
  SkinManager* skin = SkinOf(index);
  return skin && skin->loadUnlockData() == 1;
}

Unlocker* SelectionGirlManager::UnlockerOf(int index) const {
  if (index < 0 || index >= static_cast<int>(character.size())) return nullptr;
  Engine::Object* o = character[static_cast<size_t>(index)].characterObject;
  return o ? o->GetComponent<Unlocker>() : nullptr;
}

std::string SelectionGirlManager::RequirementText(int index) const {
  // The first girl has nobody before her whose progress could open her, so index 0 gets the plain
  // text, as does an index outside the list.
  if (index < 1 || index >= static_cast<int>(character.size()))
    return LocalizedText::Lookup("room_locked", "Locked");
  Unlocker* before = UnlockerOf(index - 1);
  std::string text = LocalizedText::Lookup("room_requirement", "Finish 1 flirt and {0} story {1} to unlock");
  // For index 2 with 3 missions left at girl 1, the fallback text becomes "Finish 1 flirt and 3
  // story P to unlock", P being girl 1's name. The name goes in last, so braces inside it are not
  // taken for the number's place.
  ReplaceAll(text, "{0}", std::to_string(before ? before->MissionsLeft() : 0));
  ReplaceAll(text, "{1}", character[static_cast<size_t>(index) - 1].name);
  return text;
}

void SelectionGirlManager::RefreshShownGirl() {
  const bool open = IsUnlocked(selected);
  for (Engine::Object* o : girlOnlyButtons) {
    if (!o) continue;
    if (auto* b = o->GetComponent<Engine::Button>()) b->interactable = open;
    // Faded while she is locked, so the button says it takes no press.
    auto* group = o->GetComponent<Engine::CanvasGroup>();
    // The group is added at the first refresh and found again at later ones, so repeated refreshes
    // do not stack components.
    if (!group) group = &o->AddComponent<Engine::CanvasGroup>();
    group->alpha = open ? 1.f : 0.4f;
  }
  if (lockPanel) lockPanel->SetActive(!open);
  if (lockText && !open) lockText->SetText(RequirementText(selected));
}

void SelectionGirlManager::SpawnCharactersButton() {
  if (!characterButtonContainer || !characterButtonTemplate) return;
  for (size_t i = 0; i < character.size(); ++i) {
    Engine::Object& object =
        runtime().Instantiate(characterButtonTemplate, characterButtonContainer, character[i].name + "Button");
    auto* button = object.GetComponent<CharacterButton>();
    if (!button) continue;
    button->id = static_cast<int>(i);
    button->manager = this;
    const bool open = IsUnlocked(static_cast<int>(i));
    if (auto* b = object.GetComponent<Engine::Button>()) {
      b->interactable = open;
      // The handler holds a Ref and tests it, so a click that arrives after the button is gone
      // does nothing.
      Engine::Ref<CharacterButton> self = button;
      b->onClick.Connect([self] {
        if (self) self->onClicked();
      });
    }
    if (auto* portrait = object.GetComponentInChildren<IconSelection>()) {
      SkinManager* skin = SkinOf(static_cast<int>(i));
      portrait->character = skin;
      if (skin) {
        portrait->setAnimation = skin->baseCharacterAnimation;
        portrait->setExpression = skin->baseCharacterExpression;
      }
      portrait->unlock = open;
    }
    // The first girl's button hides its requirement even while she is locked, since no earlier
    // girl leads to her.
    if (button->requirmentText) button->requirmentText->gameObject().SetActive(!open && i > 0);
  }
}

void SelectionGirlManager::SetDateComponent() {
  // The match-3 date's glue takes the shown girl once the date scene exists.
}

bool SelectionGirlManager::Leaving() const {
  return leaving_;
}

void SelectionGirlManager::LoadTalkingScene(int cost) {
  if (Leaving() || !IsUnlocked(selected)) return;
  if (!runtime().scenes().Has(TalkingScene)) {
    Engine::Log::Error("RoomScene: no scene '{}'; nothing spent", TalkingScene);
    return;
  }
  const int coins = CurrencyController::GetBalance(Currency::Coin);
  // A missing or not yet set up energy manager reads as 0 energy. That makes `tired` true and
  // returns below, which is why the UseEnergy call further down needs no null check.
  const int energy = energyManager && energyManager->isSetUp() ? energyManager->CurrentEnergy() : 0;
  const bool poor = coins < cost;
  const bool tired = energy <= 0;
  auto coinShop = [] {
    if (DialogController::instance)
      DialogController::instance->ShowDialog(DialogType::Shop, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  };
  // Both shortages are tested together first, so the player gets one message naming both. With
  // cost 50, 30 coins and 2 energy only the coin message and the shop appear; with 80 coins and 0
  // energy only the energy message.
  if (poor && tired) {
    CoinToast(LocalizedText::Lookup("shortage_coin_energy", "Insufficient Coin & Energy"));
    coinShop();
    return;
  }
  if (poor) {
    CoinToast(Shortage::Text(Currency::Coin));
    coinShop();
    return;
  }
  if (tired) {
    CoinToast(Shortage::Text(Shortage::Energy));
    return;
  }
  // Energy is used only after the coins went through, so a refused payment costs nothing.
  if (!CurrencyController::Pay(Currency::Coin, cost)) return;
  energyManager->UseEnergy("");
  // In the debit's frame: a talk that finds nothing to say gives exactly this back.
  runtime().prefs().SetInt(TalkPaidCoinsKey, cost);
  leaving_ = true;
  if (transitionManager) {
    transitionManager->FadeOut(TalkingScene);
  } else {
    runtime().LoadScene(TalkingScene);
  }
}

void SelectionGirlManager::LoadDateScene(const std::string& scene) {
  if (Leaving() || !IsUnlocked(selected)) return;
  // Unlike a talk, a date costs no coins, and a lack of energy ends the press without a message.
  if (!energyManager || !energyManager->isSetUp() || energyManager->CurrentEnergy() <= 0) return;
  if (!runtime().scenes().Has(scene)) {
    Engine::Log::Error("RoomScene: no scene '{}'; nothing spent", scene);
    return;
  }
  energyManager->UseEnergy("");
  leaving_ = true;
  if (transitionManager) {
    transitionManager->FadeOut(scene);
  } else {
    runtime().LoadScene(scene);
  }
}

void SelectionGirlManager::GotoChatting() {
  // The chat is free and does not ask whether the girl is unlocked. The size test also covers an
  // empty roster, where `selected` would point at nobody.
  if (Leaving() || selected >= static_cast<int>(character.size())) return;
  Engine::Prefs& prefs = runtime().prefs();
  prefs.SetInt(GoToChattingKey, 1);
  prefs.SetString(GoToChattingCharacterKey, character[static_cast<size_t>(selected)].name);
  leaving_ = true;
  if (transitionManager) {
    transitionManager->FadeOut(ChatScene);
  } else {
    runtime().LoadScene(ChatScene);
  }
}

void SelectionGirlManager::ShowMissionPanel(bool) {
  // The mission selection comes with the missions; until then there is no button for it.
}
