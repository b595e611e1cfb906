#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

// The main menu's language: draws the menu's texts for the current language and runs the
// language panel, whose buttons store "id" or "en" under "LangPref", flush the preferences,
// redraw the menu and close the panel. The first instance wins; later copies destroy their
// object.
class MultiLangManager : public Engine::Component {
 public:
  static MultiLangManager* instance;

  Engine::Image* imageTitleMainMenu = nullptr;
  std::shared_ptr<const Engine::Sprite> spriteTitleMainMenuID, spriteTitleMainMenuEN;  // not driven
  Engine::Label* textStartButton = nullptr;
  Engine::Image* imageBtnLangSetting = nullptr;
  std::shared_ptr<const Engine::Sprite> spriteBtnLangSetID, spriteBtnLangSetEN;
  Engine::Label* textChooseLanguage = nullptr;
  // The language panel, opened by the language button.
  Engine::Object* languageDialog = nullptr;

  void refreshMainMenu();
  void OpenLanguageDialog();
  void CloseLanguageDialog();
  // Stores `language` ("id" or "en"), flushes, redraws and closes the panel.
  void SelectLanguage(const std::string& language);
  void SelectIndonesian() { SelectLanguage("id"); }
  void SelectEnglish() { SelectLanguage("en"); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
