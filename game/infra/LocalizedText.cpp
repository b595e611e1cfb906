/*
 * Puts the current language's text on a label and offers the same look-up to code that sets texts
 * itself. Apply remembers the authored text on first use and starts from it each time, so
 * switching back from English restores it. The look-ups go through LocalizationManager and first
 * make its table follow the language.
 */
#include "game/infra/LocalizedText.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "game/infra/LocalizationManager.h"
#include "game/shared/Language.h"

void LocalizedText::Awake() { Apply(); }

void LocalizedText::Start() {
  Engine::Log::Info("LocalizedText '{}': LangPref {}", key,
                    Engine::Log::Quote(runtime().prefs().GetString(Language::PrefKey, Language::Indonesian)));
  Apply();
}

void LocalizedText::Apply() {
  if (!label) label = GetComponent<Engine::Label>();
  if (!label) return;
  // Captured once: after the first Apply the label may hold the English value, which a second
  // capture would take for the authored text.
  if (!hasAuthored_) {
    authored_ = label->text();
    hasAuthored_ = true;
  }
  std::string text = authored_;
  if (Language::IsEnglish(runtime().prefs()) && LocalizationManager::instance) {
    LocalizationManager::instance->FollowLanguage();
    const std::string& value = LocalizationManager::instance->GetLocalizedValue(key);
    if (!value.empty()) text = value;
  }
  label->SetText(text);
}

void LocalizedText::ApplyAll(Engine::Runtime& runtime) {
  for (Engine::Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()}) {
    for (LocalizedText* text : scene->FindAll<LocalizedText>(true)) {
      // Components not yet started are left to their own Start.
      if (text->started()) text->Apply();
    }
  }
}

std::string LocalizedText::Lookup(const std::string& key, std::string fallback, std::string_view name) {
  std::string text = std::move(fallback);
  if (LocalizationManager::instance) {
    LocalizationManager::instance->FollowLanguage();
    const std::string& value = LocalizationManager::instance->GetLocalizedValue(key);
    if (!value.empty()) text = value;
  }
  constexpr std::string_view Name = "{name}";
  // The search resumes after the inserted name, so a name that itself contains "{name}" is not
  // expanded again and the loop ends.
  for (size_t at = text.find(Name); at != std::string::npos; at = text.find(Name, at + name.size()))
    text.replace(at, Name.size(), name);
  return text;
}

std::string LocalizedText::InCurrentLanguage(const std::string& text, std::initializer_list<Known> keys) {
  // ValueIn answers a missing key with an empty string, which an empty text would match.
  if (text.empty()) return text;
  for (const Known& known : keys) {
    bool same = text == known.fallback;
    if (!same && LocalizationManager::instance) {
      for (const char* language : {Language::English, Language::Indonesian})
        same = same || text == LocalizationManager::instance->ValueIn(language, known.key);
    }
    if (same) return Lookup(known.key, known.fallback);
  }
  return text;
}
