// The older sprite chooser of the hero's look over fixture sprites: prices, stored keys, and the
// check before the episode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/shared/Currency.h"
#include "game/shared/Toast.h"
#include "game/story/FeatureManager.h"
#include "game/story/SceneChanger.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

// Exercises the sprite chooser against a temporary content folder: the constructor fills it and
// resets the runtime onto it, Open builds the scene, and the tests then step, buy and start the
// episode. State lives in preferences under two kinds of key, the worn index in a part's name plus
// _room and the purchase in paid_, the part and the index. Values that should count at the start
// are written before Open. A step changes only the shown choice; buying or starting the episode
// stores it.
class OldCostumeChooserTest : public ServiceFixture {
 public:
  OldCostumeChooserTest() {
    std::ifstream in(TestData() / "matching/content/Room/SwoonixProfile/Aira.png", std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(in), {});
    // Three sprites per part.
    for (const std::string& part : FeatureManager::Parts)
      for (const char* name : {"0.png", "1.png", "2.png"}) content.Write("Textures/" + part + "/" + name, png);
    for (const char* table : {"Localization/localizedText_en.json", "Localization/localizedText_id.json"}) {
      std::ifstream t(ContentRoot() / table, std::ios::binary);
      content.Write(table, std::string(std::istreambuf_iterator<char>(t), {}));
    }
    // The folder must be complete before the runtime is reset onto it, and scene3 is registered
    // afterwards so that it lands in the new runtime.
    Reset(ServiceFixture::ContentConfig(content.root()));
    runtime().scenes().Register("scene3", [](Engine::Scene&) {});
  }
  void Open() {
    LoadServiceScene("Chooser", [this](Engine::Object& canvas) {
      Engine::Object& root = canvas.CreateChild("Features");
      // The children carry the parts' names and exist before the manager is added, so it can find
      // them.
      for (const std::string& part : FeatureManager::Parts) root.CreateChild(part).AddComponent<Engine::Image>();
      manager = &root.AddComponent<FeatureManager>();
      changer = &root.AddComponent<SceneChanger>();
    });
    RunFrames(2);
  }
  Engine::Prefs& prefs() { return runtime().prefs(); }
  int Diamonds() { return CurrencyController::GetBalance(Currency::Diamond); }
  std::optional<DialogType> OpenDialog() {
    // No controller and no open dialog both give nullopt, so a comparison with a DialogType fails
    // plainly instead of reading through null.
    Dialog* d = DialogController::instance ? DialogController::instance->current() : nullptr;
    return d ? std::optional<DialogType>(d->dialogType) : std::nullopt;
  }
  std::string ToastText() { return Toast::instance ? Toast::instance->toastText->text() : ""; }

  TempContent content;
  FeatureManager* manager = nullptr;
  SceneChanger* changer = nullptr;
};

TEST_F(OldCostumeChooserTest, PartsStartAtTheirStoredIndexAndWrapBothWays) {
  prefs().SetInt("YouOutfit_room", 2);
  Open();
  EXPECT_EQ(prefs().GetInt("YouHair_room", -1), 0);  // created with the feature's index
  EXPECT_EQ(manager->features[1].currIndex, 2);
  // Three sprites make the indexes 0 to 2: a step on from 2 gives 0, and a step back from 0 gives
  // 2.
  manager->NextChoice(1);
  EXPECT_EQ(manager->features[1].currIndex, 0);
  manager->PreviousChoice(1);
  EXPECT_EQ(manager->features[1].currIndex, 2);
  EXPECT_EQ(manager->features[1].renderer->sprite, manager->features[1].choices[2]);
  // The school tab's parts (6 to 8) do not exist here: ignored.
  Engine::LogCapture log;
  for (int school : {6, 7, 8}) {
    manager->NextChoice(school);
    manager->BuyOrWear(school);
  }
  EXPECT_TRUE(log.Contains("no part 6"));
  EXPECT_EQ(Diamonds(), 0);
}

TEST_F(OldCostumeChooserTest, BuyingChargesTwoDiamondsForHairOneForTheRestOnceAndAShortageOpensTheShop) {
  struct Case {
    int part;
    int diamonds, after;
    bool paid;
  };
  // Hair, part 0, costs two: 5 leaves 3, and 1 is too little and stays 1. The others cost one, so
  // 5 leaves 4 and 1 leaves 0.
  const Case cases[] = {{0, 5, 3, true}, {1, 5, 4, true}, {5, 1, 0, true}, {0, 1, 1, false}, {2, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(FeatureManager::Parts[static_cast<size_t>(c.part)]);
    // Clearing everything puts each case back at index 0 with nothing owned, so one step lands on
    // index 1, the number in the paid key.
    prefs().DeleteAll();
    prefs().SetInt(CurrencyController::BalanceKey(Currency::Diamond), c.diamonds);
    Open();
    manager->NextChoice(c.part);
    manager->BuyOrWear(c.part);
    const std::string paid = "paid_" + FeatureManager::Parts[static_cast<size_t>(c.part)] + "_1";
    EXPECT_EQ(Diamonds(), c.after);
    EXPECT_EQ(prefs().GetInt(paid, 0), c.paid ? 1 : 0);
    EXPECT_EQ(prefs().GetInt(FeatureManager::Parts[static_cast<size_t>(c.part)] + "_room", 0), c.paid ? 1 : 0);
    if (!c.paid) {
      EXPECT_EQ(OpenDialog(), DialogType::ShopDiamond);
      RunFor(0.3);
      EXPECT_EQ(ToastText(), "Insufficient Diamond.");
      continue;
    }
    // Worn again: owned, nothing more to pay.
    manager->BuyOrWear(c.part);
    EXPECT_EQ(Diamonds(), c.after);
  }
}

TEST_F(OldCostumeChooserTest, TheEpisodeStartsOnlyWhenEveryWornPartIsPaidFor) {
  prefs().SetInt("currentWorld", 2);
  prefs().SetInt(CurrencyController::BalanceKey(Currency::Diamond), 0);
  Open();
  manager->NextChoice(4);  // a jersey outfit not bought
  changer->SceneStory();
  RunFor(0.3);
  EXPECT_EQ(runtime().activeSceneName(), "Chooser");
  EXPECT_EQ(ToastText(), "Harap membeli outfit jersey baru dengan diamond");
  EXPECT_EQ(OpenDialog(), DialogType::ShopDiamond);

  // Back at index 0 the jersey part needs no purchase, although the balance is 0 and nothing was
  // bought for it.
  manager->PreviousChoice(4);
  manager->NextChoice(2);
  prefs().SetInt("paid_YouJacket_1", 1);
  changer->SceneStory();
  RunFrames(2);
  EXPECT_EQ(runtime().activeSceneName(), "scene3");
  // BuyOrWear was not called for the jacket, so this 1 was stored by SceneStory on the way out.
  EXPECT_EQ(prefs().GetInt("YouJacket_room", 0), 1);
  EXPECT_EQ(prefs().GetInt("YouOutfitJersey_room", -1), 0);
}

}  // namespace
