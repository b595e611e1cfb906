/*
 * Keeps a scene's labels in step with the stored language. Awake records each label's authored
 * text, Update compares the stored language with the one last applied, and Apply reloads the table
 * and rewrites the recorded labels.
 */
#include "game/scenes/LanguageFollower.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/infra/LocalizationManager.h"
#include "game/shared/Language.h"

namespace {
Engine::Label* LabelOf(LocalizedText& text) {
  return text.label ? text.label : text.GetComponent<Engine::Label>();
}
}  // namespace

void LanguageFollower::Awake() {
  language_ = Language::Current(runtime().prefs());
  // Every component of the scene has been built but none has started: the labels still hold
  // their authored texts.
  for (LocalizedText* text : runtime().activeScene().FindAll<LocalizedText>(true))
    if (Engine::Label* label = LabelOf(*text)) entries_.push_back({text, label->text()});
}

void LanguageFollower::Update() {
  if (Language::Current(runtime().prefs()) != language_) Apply();
}

bool LanguageFollower::WaitsForChange() const { return Language::Current(runtime().prefs()) == language_; }

void LanguageFollower::Apply() {
  // Stored before the table is checked, so Update doesn't call Apply again each time when there is
  // no table.
  language_ = Language::Current(runtime().prefs());
  bool english = language_ == Language::English;
  LocalizationManager* table = LocalizationManager::instance;
  if (table)
    table->LoadLocalizedText(english ? LocalizationManager::EnglishFile : LocalizationManager::IndonesianFile);
  for (Entry& entry : entries_) {
    LocalizedText* text = entry.text.Get();
    Engine::Label* label = text ? LabelOf(*text) : nullptr;
    if (!label) continue;
    const std::string& value = english && table ? table->GetLocalizedValue(text->key) : entry.authored;
    // A key with an empty table value shows the authored text, so the label isn't blanked.
    label->SetText(value.empty() ? entry.authored : value);
  }
}
