#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"

// A label authored in Indonesian that shows the English table's value for `key` when the
// language is "en" at scene start. Without a table, or with an empty or missing value, the
// authored text stays.
class LocalizedText : public Engine::Component {
 public:
  std::string key;
  // The label on the same object when the builder set none.
  Engine::Label* label = nullptr;

  // At once when built (the first frame never shows the other language) and again at start.
  void Awake() override;
  void Start() override;
  // Shows the text of the current language: the table's English value, or the authored text.
  void Apply();
  // Every LocalizedText of the scene and of the persistent objects, after a language change.
  static void ApplyAll(Engine::Runtime& runtime);

  // A text set by code: the table's value for `key` (the table is the current language's), or
  // `fallback` without a table or value; every "{name}" in it becomes `name`.
  static std::string Lookup(const std::string& key, std::string fallback, std::string_view name = {});
  // A text stored in one language: when it is the value of one of `keys` in either table (or
  // that key's fallback), the current language's value; otherwise the text as it is.
  struct Known {
    const char* key;
    const char* fallback;
  };
  static std::string InCurrentLanguage(const std::string& text, std::initializer_list<Known> keys);

 private:
  std::string authored_;
  bool hasAuthored_ = false;
};
