/*
 * Keeps the main menu's texts and language button picture in step with the stored language and
 * animates the language panel. SelectLanguage is the path of a change: store the preference,
 * switch the table, redraw the labels and the menu, then close the panel. The redraws read the
 * preference back, so it must be stored first.
 */
#include "game/infra/MultiLangManager.h"

#include "engine/core/SingleInstance.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "game/infra/LocalizationManager.h"
#include "game/infra/LocalizedText.h"
#include "game/shared/Language.h"

MultiLangManager* MultiLangManager::instance = nullptr;

namespace {
constexpr float PanelDuration = 0.25f;
}  // namespace

void MultiLangManager::Awake() {
  if (!Engine::ClaimSingleInstance(instance, *this)) return;
}

void MultiLangManager::OnDestroy() {
  Engine::ReleaseSingleInstance(instance, *this);
}

void MultiLangManager::Start() { refreshMainMenu(); }

void MultiLangManager::refreshMainMenu() {
  bool english = Language::IsEnglish(runtime().prefs());
  if (textStartButton) textStartButton->SetText(english ? "START BRO" : "MULAI BRO");
  if (imageBtnLangSetting) imageBtnLangSetting->sprite = english ? spriteBtnLangSetEN : spriteBtnLangSetID;
  if (textChooseLanguage) textChooseLanguage->SetText(english ? "Choose Language" : "Pilih Bahasa");
}

void MultiLangManager::OpenLanguageDialog() {
  if (!languageDialog) return;
  languageDialog->SetActive(true);
  Engine::RectTransform& r = languageDialog->rect();
  // A closing tween still running would shrink the panel again and deactivate it when done.
  runtime().tweens().KillAll(r);
  r.localScale = {0, 0, 1};
  Engine::Tweens::Scale(r, 1.f, PanelDuration).SetEase(Engine::EaseType::OutBack).SetLink(*this);
}

void MultiLangManager::CloseLanguageDialog() {
  if (!languageDialog || !languageDialog->activeSelf()) return;
  Engine::RectTransform& r = languageDialog->rect();
  runtime().tweens().KillAll(r);
  // The callback holds a Ref rather than the raw pointer, so it can tell if the panel was
  // destroyed while the tween ran.
  Engine::Ref<Engine::Object> panel = languageDialog;
  Engine::Tweens::Scale(r, 0.f, PanelDuration)
      .SetEase(Engine::EaseType::InBack)
      .SetLink(*this)
      .OnComplete([panel] {
        if (panel) panel->SetActive(false);
      });
}

void MultiLangManager::SelectLanguage(const std::string& language) {
  Engine::Prefs& prefs = runtime().prefs();
  prefs.SetString(Language::PrefKey, language);
  prefs.Save();
  // Needed for Indonesian too: LocalizedText::Apply follows the language only when it is English.
  if (LocalizationManager::instance) LocalizationManager::instance->FollowLanguage();
  LocalizedText::ApplyAll(runtime());
  refreshMainMenu();
  CloseLanguageDialog();
}
