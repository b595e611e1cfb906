#pragma once
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"

// The key-value table of English (or Indonesian) texts, from "Localization/localizedText_en.json"
// or "Localization/localizedText_id.json" by "LangPref"; it follows a change of the language (the
// next look-up loads the other table), so no text shows in the language the player left.
// File: {"items": [{"key": "...", "value": "..."}, ...]}. The first instance wins and survives
// scene loads; later copies destroy their object.
class LocalizationManager : public Engine::Component {
 public:
  static constexpr const char* Folder = "Localization";
  static constexpr const char* EnglishFile = "localizedText_en.json";
  static constexpr const char* IndonesianFile = "localizedText_id.json";

  static LocalizationManager* instance;

  std::unordered_map<std::string, std::string> localizedText;
  bool isReady = false;
  // The answer for a key that is not in the table.
  std::string missingTextString;

  // Replaces the table with the file's items. A duplicate key is logged and its first value
  // kept; items that are not two strings are logged and skipped; the table then becomes
  // ready. A missing or malformed file is logged and leaves the table empty and not ready.
  void LoadLocalizedText(const std::string& fileName);
  const std::string& GetLocalizedValue(const std::string& key) const;
  // Loads the table of the current language when another one is loaded.
  void FollowLanguage();
  // The value of `key` in the table of `language` ("en" or "id"), loaded or not; empty when the
  // table or the key is missing. Other tables are read once and kept.
  std::string ValueIn(const std::string& language, const std::string& key);
  // "en" or "id": the table loaded last.
  const std::string& loadedLanguage() const { return loadedLanguage_; }
  bool GetIsReady() const { return isReady; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::string loadedLanguage_;
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> otherTables_;
};
