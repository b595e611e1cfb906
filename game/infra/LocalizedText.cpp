#include "game/infra/LocalizedText.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/infra/LocalizationManager.h"
#include "game/shared/Language.h"

void LocalizedText::Start() {
  if (!label) label = GetComponent<Engine::Label>();
  std::string language = runtime().prefs().GetString(Language::PrefKey, Language::Indonesian);
  Engine::Log::Info("LocalizedText '{}': LangPref {}", key, Engine::Log::Quote(language));
  if (language != Language::English || !label || !LocalizationManager::instance) return;
  const std::string& value = LocalizationManager::instance->GetLocalizedValue(key);
  if (!value.empty()) label->SetText(value);
}

std::string LocalizedText::Lookup(const std::string& key, std::string fallback, std::string_view name) {
  std::string text = std::move(fallback);
  if (LocalizationManager::instance) {
    const std::string& value = LocalizationManager::instance->GetLocalizedValue(key);
    if (!value.empty()) text = value;
  }
  constexpr std::string_view Name = "{name}";
  for (size_t at = text.find(Name); at != std::string::npos; at = text.find(Name, at + name.size()))
    text.replace(at, Name.size(), name);
  return text;
}
