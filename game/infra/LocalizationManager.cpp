/*
 * Loads one language's texts from a JSON file into a hash map and answers look-ups by key. Awake
 * claims the single instance and calls FollowLanguage, which compares the stored preference with
 * loadedLanguage_ and reloads through LoadLocalizedText when they differ. ValueIn answers from
 * that map for the loaded language and from a second cache, filled per language on first use, for
 * another one.
 */
#include "game/infra/LocalizationManager.h"

#include "engine/core/SingleInstance.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "game/shared/Language.h"

LocalizationManager* LocalizationManager::instance = nullptr;

void LocalizationManager::Awake() {
  // A later copy returns here, before it loads a table of its own.
  if (!Engine::ClaimSingleInstance(instance, *this)) return;
  // Only a root object is handed over to outlive the scene. A child still loads its table below
  // and works until its scene ends.
  if (!gameObject().parent())
    runtime().DontDestroyOnLoad(gameObject());
  else
    Engine::Log::Warn("LocalizationManager on '{}' is not a root object; it ends with its scene", gameObject().Path());
  FollowLanguage();
}

void LocalizationManager::FollowLanguage() {
  std::string language = Language::Current(runtime().prefs());
  if (language == loadedLanguage_) return;
  // Set before the load, so a failed load is not repeated on every call; the next attempt comes
  // when the preference changes.
  loadedLanguage_ = language;
  LoadLocalizedText(language == Language::English ? EnglishFile : IndonesianFile);
}

std::string LocalizationManager::ValueIn(const std::string& language, const std::string& key) {
  if (language == loadedLanguage_) return GetLocalizedValue(key);
  auto table = otherTables_.find(language);
  if (table == otherTables_.end()) {
    // The empty table is stored before the file is read, so a missing or malformed file is
    // remembered too and not read again at each look-up.
    table = otherTables_.emplace(language, std::unordered_map<std::string, std::string>{}).first;
    // Quietly: the table of the other language only answers look-ups here.
    auto text = runtime().resources().LoadText(std::string(Folder) + "/" +
                                               (language == Language::English ? EnglishFile : IndonesianFile),
                                               Engine::Limits::MaxRecordFileBytes);
    std::optional<nlohmann::json> json;
    if (text) json = Engine::ParseJson(*text, language);
    const nlohmann::json* items = nullptr;
    if (json && json->is_object() && json->contains("items") && (*json)["items"].is_array()) items = &(*json)["items"];
    if (items) {
      for (const auto& item : *items) {
        if (!item.is_object()) continue;
        auto k = item.find("key"), v = item.find("value");
        // emplace keeps the first value of a repeated key, which matches what LoadLocalizedText
        // does for the current table.
        if (k != item.end() && v != item.end() && k->is_string() && v->is_string())
          table->second.emplace(k->get<std::string>(), v->get<std::string>());
      }
    }
  }
  auto it = table->second.find(key);
  return it == table->second.end() ? std::string() : it->second;
}

void LocalizationManager::OnDestroy() {
  Engine::ReleaseSingleInstance(instance, *this);
}

void LocalizationManager::LoadLocalizedText(const std::string& fileName) {
  // Emptied first, so that each early return below leaves no texts of the previous language
  // behind.
  localizedText.clear();
  isReady = false;
  std::string path = std::string(Folder) + "/" + fileName;
  auto text = runtime().resources().LoadText(path, Engine::Limits::MaxRecordFileBytes);
  if (!text) {
    Engine::Log::Error("{}: localisation table missing; labels keep their authored text", path);
    return;
  }
  auto json = Engine::ParseJson(*text, path);
  if (!json) {
    Engine::Log::Error("{}: localisation table unreadable; labels keep their authored text", path);
    return;
  }
  auto items = json->is_object() ? json->find("items") : json->end();
  // The order matters: for a root that is not an object, `items` is only the end iterator, and the
  // first two tests stop before it is dereferenced.
  if (!json->is_object() || items == json->end() || !items->is_array()) {
    Engine::Log::Error("{}: expected {{\"items\": [...]}}; labels keep their authored text", path);
    return;
  }
  for (size_t i = 0; i < items->size(); ++i) {
    const auto& item = (*items)[i];
    auto key = item.is_object() ? item.find("key") : item.end();
    auto value = item.is_object() ? item.find("value") : item.end();
    if (!item.is_object() || key == item.end() || value == item.end() || !key->is_string() || !value->is_string()) {
      Engine::Log::Error("{}: items[{}] is not a string key and value; skipped", path, i);
      continue;
    }
    const std::string& k = key->get_ref<const std::string&>();
    const std::string& v = value->get_ref<const std::string&>();
    // emplace does not overwrite: with "a" = "1" and then "a" = "2", the second call reports false
    // and "a" stays "1".
    if (!localizedText.emplace(k, v).second) {
      Engine::Log::Error("{}: items[{}] repeats the key \"{}\"; the first value is kept", path, i, k);
      continue;
    }
    Engine::Log::Info("Data : {} - {}", k, v);
  }
  Engine::Log::Info("Data loaded, dictionary contains: {} entries", localizedText.size());
  isReady = true;
}

// The reference points into the table or to missingTextString. The next load clears the table, so
// a caller that keeps the text past a language change must copy it.
const std::string& LocalizationManager::GetLocalizedValue(const std::string& key) const {
  auto it = localizedText.find(key);
  return it == localizedText.end() ? missingTextString : it->second;
}
