#pragma once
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

  void Start() override;

  // A text set by code: the table's value for `key` (the table is the current language's), or
  // `fallback` without a table or value; every "{name}" in it becomes `name`.
  static std::string Lookup(const std::string& key, std::string fallback, std::string_view name = {});
};
