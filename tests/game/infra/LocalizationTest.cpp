/*
 * Covers the text tables and the language panel on the main menu. The first fixture writes small
 * JSON tables to a temporary content folder, rebuilds the runtime on it, stores a language and
 * then opens a scene whose manager loads the matching table. That order matters, because the
 * language decides which file is read at start-up. Labels and code look values up differently:
 * labels change just for English, while Lookup uses the table of the current language and falls
 * back to the text it is given. The second fixture drives the panel that stores the choice and
 * redraws the menu.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/scenes/InfraPrefabs.h"
#include "game/infra/LocalizationManager.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/MultiLangManager.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

// The key "which" has a different value in each table, so looking it up tells which file was
// loaded. "back" holds the placeholder twice, to show that each occurrence is replaced.
constexpr const char* EnglishTable = R"({"items": [
  {"key": "start", "value": "Start"},
  {"key": "blank", "value": ""},
  {"key": "which", "value": "english table"},
  {"key": "back", "value": "{name} is back, {name}!"}]})";
// "start" differs on purpose from the "Mulai" authored on the labels, so a label that wrongly took
// this value would be noticed. "blank" is left out here.
constexpr const char* IndonesianTable = R"({"items": [
  {"key": "start", "value": "Mulai sekarang"},
  {"key": "which", "value": "indonesian table"},
  {"key": "back", "value": "{name} kembali"}]})";

class LocalizationTest : public SceneFixture {
 public:
  TempContent content;

  // A null argument writes no file for that language. Reset comes last so that the new runtime
  // starts on the finished folder; tests store LangPref after this call and before Open.
  void Use(const char* english, const char* indonesian) {
    if (english) content.Write("Localization/localizedText_en.json", english);
    if (indonesian) content.Write("Localization/localizedText_id.json", indonesian);
    Reset(ServiceFixture::ContentConfig(content.root()));
  }
  // A scene with the table and one label per key, authored "Mulai".
  void Open(const std::vector<std::string>& keys) {
    LoadScene("mainMenu", [this, keys](Engine::Scene&) {
      runtime().Instantiate(MakeLocalizationManager(), nullptr, "LocalizationManager");
      Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas");
      for (const std::string& key : keys) {
        Engine::Object& o = canvas.gameObject().CreateChild(key);
        o.AddComponent<Engine::Label>("Mulai");
        // The key is assigned after the component has been added, so it is not yet known when the
        // component is created. The frame run at the end of Open comes after both.
        o.AddComponent<LocalizedText>().key = key;
      }
    });
    RunFrames(1);
  }
  std::string Text(const std::string& key) { return Get("Canvas/" + key).GetComponent<Engine::Label>()->text(); }
};

TEST_F(LocalizationTest, LabelsTakeTheEnglishValueOnlyWhenTheLanguageIsEnglish) {
  struct Case {
    const char* langPref;  // null: not stored
    const char* table;     // which file was loaded
    const char* start;     // label of a key with an English value
  };
  // With no language or an unknown one such as "fr", the Indonesian table is loaded. Its "start"
  // is "Mulai sekarang", yet the label stays "Mulai": outside English the authored text wins even
  // where the table has a value.
  const Case cases[] = {{nullptr, "indonesian table", "Mulai"},
                        {"id", "indonesian table", "Mulai"},
                        {"en", "english table", "Start"},
                        {"fr", "indonesian table", "Mulai"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.langPref ? c.langPref : "(none)");
    Use(EnglishTable, IndonesianTable);
    if (c.langPref) runtime().prefs().SetString("LangPref", c.langPref);
    Open({"start", "blank", "absent"});
    ASSERT_TRUE(LocalizationManager::instance);
    EXPECT_TRUE(LocalizationManager::instance->GetIsReady());
    EXPECT_EQ(LocalizationManager::instance->GetLocalizedValue("which"), c.table);
    EXPECT_EQ(Text("start"), c.start);
    // An empty or missing value keeps the authored text.
    EXPECT_EQ(Text("blank"), "Mulai");
    EXPECT_EQ(Text("absent"), "Mulai");
    // The manager itself returns an empty string for an unknown key; keeping the authored text is
    // up to the label.
    EXPECT_EQ(LocalizationManager::instance->GetLocalizedValue("absent"), "");
  }
}

TEST_F(LocalizationTest, CodeTextsComeFromTheCurrentLanguagesTableWithTheNameFilledIn) {
  struct Case {
    const char* langPref;
    const char* back;
  };
  // Unlike the labels, text looked up from code does use the Indonesian table: "{name} kembali"
  // with Aira gives "Aira kembali".
  for (const Case& c : {Case{"id", "Aira kembali"}, Case{"en", "Aira is back, Aira!"}}) {
    SCOPED_TRACE(c.langPref);
    Use(EnglishTable, IndonesianTable);
    runtime().prefs().SetString("LangPref", c.langPref);
    Open({});
    EXPECT_EQ(LocalizedText::Lookup("back", "{name} returns", "Aira"), c.back);
    // A missing or empty value falls back, with the name filled in all the same.
    EXPECT_EQ(LocalizedText::Lookup("absent", "{name} returns", "Aira"), "Aira returns");
    // The two languages reach this fallback by different ways: the Indonesian table lacks the key,
    // and the English one has it without text.
    EXPECT_EQ(LocalizedText::Lookup("blank", "plain"), "plain");
  }
  // No table at all: the fallback; a name that reads "{name}" is filled in once, not forever.
  Reset(ServiceFixture::ContentConfig(content.root()));
  EXPECT_EQ(LocalizedText::Lookup("back", "{name} returns", "{name}"), "{name} returns");
}

TEST_F(LocalizationTest, BrokenTablesAreLoggedAndLabelsKeepTheirText) {
  struct Case {
    const char* what;
    const char* file;  // null: no file
    bool ready;
    size_t entries;
    const char* start;
    const char* logged;
  };
  // A bad item costs just itself: of three items with a repeated key two entries remain and the
  // first value, "Start", wins over "Go"; an item with a number for its value is dropped and the
  // other one stays. A file that is missing, cut short or of the wrong shape leaves the manager
  // not ready with no entries.
  const Case cases[] = {
      {"duplicate key", R"({"items": [{"key": "start", "value": "Start"}, {"key": "start", "value": "Go"},
                          {"key": "more", "value": "More"}]})",
       true, 2, "Start", "repeats the key \"start\""},
      {"item not two strings", R"({"items": [{"key": "start", "value": 3}, {"key": "more", "value": "More"}]})",
       true, 1, "Mulai", "items[0]"},
      {"missing file", nullptr, false, 0, "Mulai", "localizedText_en.json"},
      {"malformed", R"({"items": [{"key": "start",)", false, 0, "Mulai", "localizedText_en.json:1"},
      {"wrong shape", R"({"entries": []})", false, 0, "Mulai", "expected {\"items\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    content.Write("Localization/localizedText_en.json", c.file ? c.file : "");
    // The folder is shared by the cases, so the file is written first and then removed; otherwise
    // the previous case's table would still be there, and remove always has something to delete.
    if (!c.file) std::filesystem::remove(content.root() / "Localization/localizedText_en.json");
    Reset(ServiceFixture::ContentConfig(content.root()));
    // English is needed here, since labels ignore the table in other languages and "start" could
    // not show whether it was loaded.
    runtime().prefs().SetString("LangPref", "en");
    // Opened before the scene, because the messages are written while the table loads.
    Engine::LogCapture log;
    Open({"start"});
    EXPECT_EQ(LocalizationManager::instance->GetIsReady(), c.ready);
    EXPECT_EQ(LocalizationManager::instance->localizedText.size(), c.entries);
    EXPECT_EQ(Text("start"), c.start);
    EXPECT_TRUE(log.Contains(c.logged)) << log.text();
  }
}

TEST_F(LocalizationTest, TheFirstTableServesTheWholeRun) {
  Use(EnglishTable, IndonesianTable);
  Open({});
  // No language is stored yet, so this manager holds the Indonesian table. Storing "en" afterwards
  // means a second manager taking over would show as "english table" below.
  LocalizationManager* first = LocalizationManager::instance;
  runtime().prefs().SetString("LangPref", "en");
  ASSERT_TRUE(runtime().LoadSceneImmediate("mainMenu"));  // brings a second manager
  RunFrames(1);
  EXPECT_EQ(LocalizationManager::instance, first);
  EXPECT_EQ(first->GetLocalizedValue("which"), "indonesian table");
  // The newcomer must be gone as well as ignored: a single manager remains in the persistent
  // scene, where it outlives the scene change.
  EXPECT_EQ(runtime().persistentScene().FindAll<LocalizationManager>(true).size(), 1u);
}

TEST_F(LocalizationTest, AuthoredTablesLoadCleanlyWithTheSameKeys) {
  // Uses the game's real content folder instead of the temporary one, so a key added to one
  // language and forgotten in the other fails here.
  Reset(ServiceFixture::ContentConfig(ContentRoot()));
  std::set<std::string> keys[2];
  int i = 0;
  for (const char* language : {"en", "id"}) {
    runtime().prefs().SetString("LangPref", language);
    Engine::LogCapture log;
    Engine::Object& o = runtime().CreateObject(std::string("Table_") + language);
    LocalizationManager& table = o.AddComponent<LocalizationManager>();
    // Loads the named file directly on a manager made by hand, so no scene is needed. Index 0 of
    // the key sets is English and 1 is Indonesian.
    table.LoadLocalizedText(std::string("localizedText_") + language + ".json");
    EXPECT_TRUE(table.GetIsReady());
    EXPECT_FALSE(log.Contains("error")) << log.text();
    for (auto& [key, value] : table.localizedText) keys[i].insert(key);
    // Without this, two tables that both failed to load would give two empty sets and pass the
    // comparison below.
    EXPECT_GT(keys[i].size(), 10u);
    ++i;
  }
  EXPECT_EQ(keys[0], keys[1]);
}

class LanguagePanelTest : public SceneFixture {
 public:
  MultiLangManager* manager = nullptr;
  // The two sprites have no content to tell them apart; the checks compare the pointers, so they
  // need to be separate objects.
  std::shared_ptr<const Engine::Sprite> idSprite = std::make_shared<Engine::Sprite>();
  std::shared_ptr<const Engine::Sprite> enSprite = std::make_shared<Engine::Sprite>();

  void Open() {
    LoadScene("mainMenu", [this](Engine::Scene&) {
      Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas");
      Engine::Object& menu = canvas.gameObject().CreateChild("Menu");
      manager = &menu.AddComponent<MultiLangManager>();
      // Authored as "?", which is not an expected text in either language, so a passing check
      // means the manager wrote the label.
      manager->textStartButton = &menu.CreateChild("Start").AddComponent<Engine::Label>("?");
      manager->imageBtnLangSetting = &menu.CreateChild("LanguageButton").AddComponent<Engine::Image>();
      manager->spriteBtnLangSetID = idSprite;
      manager->spriteBtnLangSetEN = enSprite;
      BuildLanguagePanel(canvas.gameObject(), *manager);
    });
    RunFrames(1);
  }
};

TEST_F(LanguagePanelTest, MenuTextsFollowTheStoredLanguage) {
  struct Case {
    const char* langPref;
    const char* start;
    const char* choose;
    bool english;
  };
  const Case cases[] = {{"", "MULAI BRO", "Pilih Bahasa", false}, {"en", "START BRO", "Choose Language", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.langPref);
    // The runtime is not reset between cases, so a language stored by one case stays stored for
    // those after it.
    if (*c.langPref) runtime().prefs().SetString("LangPref", c.langPref);
    Open();
    EXPECT_EQ(manager->textStartButton->text(), c.start);
    EXPECT_EQ(manager->textChooseLanguage->text(), c.choose);
    EXPECT_EQ(manager->imageBtnLangSetting->sprite, c.english ? enSprite : idSprite);
  }
}

TEST_F(LanguagePanelTest, ChoosingALanguageStoresFlushesRedrawsAndCloses) {
  Open();
  struct Case {
    const char* button;
    const char* stored;
    const char* start;
  };
  // English comes first because the menu opens in Indonesian; each click thus changes the
  // language, and the texts cannot be right by having stayed the same.
  const Case cases[] = {{"English", "en", "START BRO"}, {"Indonesian", "id", "MULAI BRO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    manager->OpenLanguageDialog();
    // Lets the panel finish opening before the click; the same wait after the click lets it close,
    // and it must then be inactive.
    RunFrames(16);
    Click(std::string("Canvas/LanguagePanel/") + c.button);
    EXPECT_EQ(runtime().prefs().GetString("LangPref"), c.stored);
    EXPECT_EQ(manager->textStartButton->text(), c.start);
    RunFrames(16);
    EXPECT_FALSE(Get("Canvas/LanguagePanel").activeSelf());
  }
  // Stored at once, not at the end of the frame.
  manager->SelectEnglish();
  // The loop ended on Indonesian, so choosing English did change a stored value. No frame has run
  // since, which leaves the choice itself as the one thing that could have written it out.
  EXPECT_FALSE(runtime().prefs().hasPendingChanges());
}

}  // namespace
