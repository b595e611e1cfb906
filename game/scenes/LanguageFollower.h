#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/infra/LocalizedText.h"

// Lets the scene where the language is chosen follow the choice at once: when "LangPref"
// changes, the localisation table is reloaded in the new language (so that every scene and
// dialog from now on speaks it) and every LocalizedText label of this scene shows the new
// language: the table's value in English, the authored text otherwise.
class LanguageFollower : public Engine::Component {
 public:
  // The language the scene's labels show ("id" or "en").
  const std::string& language() const { return language_; }

  // Reloads the table and redraws the labels for the stored language.
  void Apply();

  void Awake() override;
  void Update() override;
  bool WaitsForChange() const override;

 private:
  struct Entry {
    Engine::Ref<LocalizedText> text;
    std::string authored;
  };
  std::vector<Entry> entries_;
  std::string language_;
};
