// The hero's costume selection as the game builds it, over selection records of its own, played
// through the input system on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/room/TovanCostumeSelectionData.h"
#include "game/room/TovanCostumeSelectionManager.h"
#include "game/room/TovanSelectionCharacters.h"
#include "game/scenes/Scenes.h"
#include "game/shared/Currency.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

constexpr const char* Manager = "CostumeSelection/TovanCostumeSelectionManager";
constexpr const char* TapArea = "Canvas/TapArea";
constexpr const char* Free = "Canvas/Equip/PanelBuyItem/FreeButton";
constexpr const char* Buy = "Canvas/Equip/PanelBuyItem/BuyButton";
constexpr const char* NextArrow = "Canvas/Equip/Next";
constexpr const char* PreviousArrow = "Canvas/Equip/Previous";

// Builds one outfit record as JSON text. Only the name, price, currency, jacket and necklace vary;
// the other slots are alike in each outfit, so a saved look is told apart by its jacket and
// necklace. The strings are pasted in without escaping, so they must hold no quotes or
// backslashes.
std::string Outfit(const std::string& name, int price, bool diamond, const std::string& jacket,
                   const std::string& necklace) {
  return "{\"outfitName\": \"" + name + "\", \"price\": " + std::to_string(price) +
         ", \"isDiamond\": " + (diamond ? "true" : "false") + ", \"shirt\": \"Front/You/Outfit/Shirt\", " +
         "\"pants\": \"Front/You/Pants/Shirt\", \"jacket\": \"" + jacket + "\", \"necklace\": \"" + necklace +
         "\", \"shock\": \"Front/You/Shocks/Ankle\", \"shoe\": \"Front/You/Shoes/Boots\", " +
         "\"hat\": \"Front/You/Hat/Cap\", \"earrings\": \"Front/You/Earrings/Stud\", " +
         "\"glasses\": \"Front/You/Glasses/Round\"}";
}
// The same for a hairstyle, with the same rule about quotes in the arguments.
std::string Hair(const std::string& name, int price, bool diamond, const std::string& skin) {
  return "{\"hairName\": \"" + name + "\", \"price\": " + std::to_string(price) + ", \"isDiamond\": " +
         (diamond ? "true" : "false") + ", \"hair\": \"" + skin + "\"}";
}

// Defaults that claim a price (they are free all the same), two outfits (coins, diamonds) and
// two hairstyles (coins, diamonds).
std::string SelectionRecord(const std::string& defaultName) {
  // The default hair takes its name from the outfit, "Plain" giving "PlainHair". The order of the
  // lists matters to the tests: with the default placed in front, Denim is outfit 1 and Bomber 2,
  // Spiky is hair 1 and Sidepart 2.
  return "{\"bodySkin\": \"Front/You/Body/Base\", \"browSkin\": \"Front/You/Eyelids/Base\", "
         "\"eyeSkin\": \"Front/You/Eyes/Base\", "
         "\"hairDefault\": " + Hair(defaultName + "Hair", 7, true, "Front/You/Hair/Short") + ", " +
         "\"outfitDefault\": " + Outfit(defaultName, 9, true, "", "") + ", " +
         "\"hairList\": [" + Hair("Spiky", 15, false, "Front/You/Hair/Spiky") + ", " +
         Hair("Sidepart", 2, true, "Front/You/Hair/Sidepart") + "], " +
         "\"outfitList\": [" + Outfit("Denim", 20, false, "Front/You/Jacket/Denim", "") + ", " +
         Outfit("Bomber", 3, true, "Front/You/Jacket/Bomber", "Front/You/Necklace/Chain") + "]}";
}

class CostumeSelectionTest : public SceneFixture {
 public:
  // The content files come first, then Reset() makes a runtime configured for that folder, and
  // only then are scenes registered and preferences set, because both belong to the runtime.
  // Preferences outlive a scene load, so a test can play several visits of one player by calling
  // Open() again.
  CostumeSelectionTest() {
    for (const char* file : {"Room/Prefabs/Characters/0.You.json", "Room/Prefabs/RigDraft_Prefabs/Tovan_Rig.json",
                             "Room/Rigs/tovan.json", "Localization/localizedText_en.json",
                             "Localization/localizedText_id.json"})
      Copy(file);
    // Copying a directory this way creates the target folder itself but not its parents. Room/Rigs
    // is there because tovan.json was written into it just above, so this has to stay after the
    // loop.
    std::filesystem::copy(ContentRoot() / "Room/Rigs/tovan", content.root() / "Room/Rigs/tovan",
                          std::filesystem::copy_options::recursive);
    content.Write("Room/Characters/You/Data_Selection/TovanOutfit1.json", SelectionRecord("Plain"));
    content.Write("Room/Characters/You/Data_Selection/Other.json", SelectionRecord("Other"));
    Reset(ServiceFixture::ContentConfig(content.root()));
    RegisterScenes(runtime().scenes());
    // An empty scene to leave for, so that the end of the costume selection shows up as a change
    // of the active scene name.
    runtime().scenes().Register("NextStory", [](Engine::Scene&) {});
    prefs().SetString("Tovan_Costume_Selection_NextScene", "NextStory");
  }
  // Copies one of the game's own content files byte for byte. A source that cannot be opened reads
  // as an empty string, so a wrong path leaves an empty file here instead of an error.
  void Copy(const std::string& file) {
    std::ifstream in(ContentRoot() / file, std::ios::binary);
    content.Write(file, std::string(std::istreambuf_iterator<char>(in), {}));
  }

  Engine::Prefs& prefs() { return runtime().prefs(); }
  // Loads the scene afresh and lets its opening play until the first line takes taps (step 1,
  // canStep true). A failed ASSERT_TRUE returns from this helper only; the calling test carries
  // on.
  void Open() {
    ASSERT_TRUE(runtime().LoadSceneImmediate("CostumeSelection"));
    RunFor(0.6);
  }
  // Looked up on each call, because Open() builds the scene again and a reference taken before it
  // belongs to the earlier visit.
  TovanCostumeSelectionManager& manager() { return *Get(Manager).GetComponent<TovanCostumeSelectionManager>(); }
  std::string Text(const std::string& path) { return Get(path).GetComponent<Engine::Label>()->text(); }
  bool Shown(const std::string& path) { return Get(path).activeInHierarchy(); }
  void SetBalance(int currency, int amount) { prefs().SetInt(CurrencyController::BalanceKey(currency), amount); }
  int Balance(int currency) { return CurrencyController::GetBalance(currency); }
  // Gives nullopt both when there is no dialog controller and when it has no dialog open, so a
  // case that expects no shop need not tell the two apart.
  std::optional<DialogType> OpenDialog() {
    Dialog* d = DialogController::instance ? DialogController::instance->current() : nullptr;
    return d ? std::optional<DialogType>(d->dialogType) : std::nullopt;
  }
  // Past the opening lines to the outfit choice (its fade over).
  void ToOutfitChoice() {
    // Loading the scene here means that each call also starts a new visit, with the selection back
    // at the defaults and the preferences as the last visit left them.
    Open();
    Click(TapArea);
    RunFor(2.5);
  }
  // Confirms the shown item (free or priced) and lets its use play out.
  void Confirm() {
    // Relies on an item showing either the free button or the buy button. It must be called while
    // an item is on offer, after any slide has ended.
    Click(Shown(Free) ? Free : Buy);
    RunFor(2);
  }
  // From the outfit choice, past the narrator's question to the hair choice.
  void ToHairChoice() {
    // The question shows under a fade that takes taps for its 2.25 s.
    RunFor(2.5);
    // Moves on from the question; the wait after it covers the change to the hair choice, where
    // the arrows and Confirm() work on the hair list.
    Click(TapArea);
    RunFor(2.5);
  }

  TempContent content;
};

TEST_F(CostumeSelectionTest, TheDefaultsComeFirstAndAreFreeWhateverTheirRecordsSay) {
  ToOutfitChoice();
  TovanCostumeSelectionManager& m = manager();
  // One default in front of the two listed records makes three.
  ASSERT_EQ(m.outfitList.size(), 3u);
  ASSERT_EQ(m.hairList.size(), 3u);
  EXPECT_EQ(m.outfitList[0].outfitName, "Plain");
  EXPECT_EQ(m.hairList[0].hairName, "PlainHair");
  // The record asks 9 diamonds for the outfit and 7 for the hair, so a price of 0 here cannot have
  // come from the file.
  for (int price : {m.outfitList[0].price, m.hairList[0].price}) EXPECT_EQ(price, 0);
  EXPECT_FALSE(m.outfitList[0].isDiamond);
  EXPECT_FALSE(m.hairList[0].isDiamond);
  EXPECT_TRUE(Shown(Free));
  EXPECT_FALSE(Shown(Buy));
  EXPECT_EQ(Text("Canvas/Equip/Name"), "Plain");
}

TEST_F(CostumeSelectionTest, BrowsingWrapsBothWaysAndMovesOnlyTheListOfItsState) {
  struct Case {
    std::vector<const char*> presses;
    int outfit;
    const char* name;
    const char* price;  // "" when free
  };
  // Three outfits, so the index wraps at 0 and 2: three Next presses go 1, 2, 0, and four Previous
  // presses go 2, 1, 0, 2.
  const Case cases[] = {{{NextArrow}, 1, "Denim", "20"},
                        {{PreviousArrow}, 2, "Bomber", "3"},
                        {{NextArrow, NextArrow, NextArrow}, 0, "Plain", ""},
                        {{PreviousArrow, PreviousArrow, PreviousArrow, PreviousArrow}, 2, "Bomber", "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToOutfitChoice();
    for (const char* press : c.presses) {
      Click(press);
      // Lets the slide of each press finish, so that the next press and the position check below
      // find the figure at rest.
      RunFor(0.8);
    }
    EXPECT_EQ(manager().costumeSelected, c.outfit);
    EXPECT_EQ(manager().hairSelected, 0);
    EXPECT_EQ(Text("Canvas/Equip/Name"), c.name);
    // The std::string makes this compare the text; two plain const char* would be compared by
    // address.
    EXPECT_EQ(Shown(Buy), std::string(c.price) != "");
    if (Shown(Buy)) {
      EXPECT_EQ(Text("Canvas/Equip/PanelBuyItem/BuyButton/Price"), c.price);
    }
    // The figure is back where it stood.
    EXPECT_EQ(Get("Canvas/Stage/Hero").rect().anchoredPosition.x, manager().startPos.x);
  }
  // In the hair state the outfit stays put.
  ToOutfitChoice();
  // The scene was just loaded again, so the default outfit is on offer and this presses the free
  // button.
  Confirm();
  ToHairChoice();
  ASSERT_EQ(manager().state, CostumeSelectionState::selectionHair);
  // Called directly, because in this state the arrows work on the hair. The outfit index has to
  // stay at 0 all the same.
  manager().ChangeCostume(1);
  RunFor(0.8);
  EXPECT_EQ(manager().costumeSelected, 0);
  Click(PreviousArrow);
  RunFor(0.8);
  // From the default hair at 0, one step back wraps to 2, the last of three.
  EXPECT_EQ(manager().hairSelected, 2);
  EXPECT_EQ(Text("Canvas/Equip/Name"), "Sidepart");
}

// Taps move the lines on, not a choice under way; using the item does. The texts follow "LangPref".
TEST_F(CostumeSelectionTest, StepsFollowTapsAndUsesInThePlayersLanguageAndSaveTheLook) {
  struct Case {
    const char* lang;  // nullptr: not set
    const char* prepare;
    const char* good;
    const char* hairQuestion;
  };
  // The last case expects the same texts as "id", so Indonesian is what a player without a stored
  // language gets.
  const Case cases[] = {
      {"en", "Prepare for my looks...", "I think this looks good..", "Interesting! How about your hairstyle?"},
      {"id", "Mempersiapkan penampilan...", "Sepertinya sudah oke nih..", "Menarik! Bagaimana dengan bagian rambut?"},
      {nullptr, "Mempersiapkan penampilan...", "Sepertinya sudah oke nih..",
       "Menarik! Bagaimana dengan bagian rambut?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "none");
    // Preferences last through the loop. Without the delete, the last case would still find the
    // "id" of the case before it and never test a missing key.
    if (c.lang) prefs().SetString("LangPref", c.lang);
    else prefs().DeleteKey("LangPref");
    // Each pass ends by saving the look, so the key must go before the next one, or the check that
    // nothing is saved early would fail from the second case on.
    prefs().DeleteKey("You_Selection_Jacket");
    Open();
    TovanCostumeSelectionManager& m = manager();
    // The steps run: 1 the opening line, 2 the outfit choice, 3 the narrator's question, 4 the
    // hair choice, 5 the closing lines. At 2 and 4 canStep is false, so only using an item leads
    // on.
    EXPECT_EQ(m.step, 1);
    EXPECT_TRUE(m.canStep);
    EXPECT_EQ(Text("Canvas/TextBox/Text"), c.prepare);
    EXPECT_FALSE(Shown("Canvas/Equip"));

    Click(TapArea);
    RunFor(2.5);
    EXPECT_EQ(m.step, 2);
    EXPECT_FALSE(m.canStep);
    EXPECT_TRUE(Shown("Canvas/Equip"));
    EXPECT_FALSE(Shown("Canvas/TextBox"));
    // The box is hidden by now, but its label already holds the line of this step.
    EXPECT_EQ(Text("Canvas/TextBox/Text"), c.good);
    // Tapping while the outfit is chosen does nothing.
    Click(TapArea);
    RunFor(0.5);
    EXPECT_EQ(m.step, 2);

    Confirm();
    EXPECT_EQ(m.step, 3);
    EXPECT_EQ(m.state, CostumeSelectionState::selectionHair);
    EXPECT_EQ(Text("Canvas/DialogBox/Text"), c.hairQuestion);
    // The hero is off the stage while the narrator asks, and is expected back at step 4.
    EXPECT_FALSE(Get("Canvas/Stage/Hero").activeSelf());

    RunFor(2.5);
    Click(TapArea);
    RunFor(2.5);
    EXPECT_EQ(m.step, 4);
    EXPECT_FALSE(m.canStep);
    EXPECT_TRUE(Get("Canvas/Stage/Hero").activeSelf());
    EXPECT_TRUE(Get("Canvas/CameraViewZoomHair").activeSelf());
    Click(TapArea);
    RunFor(0.5);
    EXPECT_EQ(m.step, 4);

    Confirm();
    EXPECT_EQ(m.step, 5);
    EXPECT_TRUE(Get("Canvas/CameraViewZoomOut").activeSelf());
    Click(TapArea);
    RunFor(0.6);
    EXPECT_EQ(Text("Canvas/DialogBox/Text"), "Good luck bro...");
    EXPECT_FALSE(prefs().HasKey("You_Selection_Jacket"));  // nothing is saved before the last step
    Click(TapArea);
    RunFor(2);
    EXPECT_EQ(runtime().activeSceneName(), "NextStory");
    EXPECT_TRUE(prefs().HasKey("You_Selection_Jacket"));
  }
}

TEST_F(CostumeSelectionTest, BuyAndUseChargesThePriceInItsCurrencyAndAShortageOpensTheShop) {
  struct Case {
    const char* name;
    int presses;  // Next presses from the default
    int coins, diamonds;
    int coinsAfter, diamondsAfter;
    bool used;
    std::optional<DialogType> shop;
  };
  // Denim costs 20 coins and Bomber 3 diamonds: 25 - 20 leaves 5 coins, and 4 - 3 leaves 1
  // diamond. The shortage cases are one short, 19 coins and 2 diamonds, and must leave both
  // balances as they were, with the outfit choice still open.
  const Case cases[] = {
      {"free", 0, 0, 0, 0, 0, true, std::nullopt},
      {"coins", 1, 25, 4, 5, 4, true, std::nullopt},
      {"diamonds", 2, 25, 4, 25, 1, true, std::nullopt},
      {"too few coins", 1, 19, 4, 19, 4, false, DialogType::Shop},
      {"too few diamonds", 2, 25, 2, 25, 2, false, DialogType::ShopDiamond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A shortage leaves its shop open. It is closed here so that OpenDialog() at the end reports
    // on the current case alone.
    if (DialogController::instance && DialogController::instance->current()) DialogController::instance->CloseCurrentDialog();
    // Each case a player who has paid for nothing yet (an unsaved payment is free on the next visit).
    for (int i = 0; i < 8; ++i) prefs().DeleteKey("Tovan_Costume_Selection_Paid_TovanOutfit1_Outfit_" + std::to_string(i));
    SetBalance(Currency::Coin, c.coins);
    SetBalance(Currency::Diamond, c.diamonds);
    ToOutfitChoice();
    for (int i = 0; i < c.presses; ++i) {
      Click(NextArrow);
      RunFor(0.8);
    }
    // Names the button each case must offer instead of using Confirm(), which would take whichever
    // one is shown.
    Click(c.presses == 0 ? Free : Buy);
    RunFor(2);
    EXPECT_EQ(Balance(Currency::Coin), c.coinsAfter);
    EXPECT_EQ(Balance(Currency::Diamond), c.diamondsAfter);
    EXPECT_EQ(manager().state,
              c.used ? CostumeSelectionState::selectionHair : CostumeSelectionState::selectionOutfit);
    EXPECT_EQ(OpenDialog(), c.shop);
  }
}

TEST_F(CostumeSelectionTest, AConfirmPressedAgainWhileTheUsePlaysChargesOnceALaterOneChargesAgain) {
  SetBalance(Currency::Coin, 100);
  SetBalance(Currency::Diamond, 10);
  ToOutfitChoice();
  Click(NextArrow);
  // No time is run between the two presses, yet both count: the index goes from 0 to 2, the Bomber
  // at 3 diamonds.
  Click(NextArrow);
  RunFor(0.8);
  ASSERT_EQ(manager().costumeSelected, 2);
  Click(Buy);
  // Within the buy panel's shrink, and once more during the use.
  Click(Buy);
  RunFor(0.1);
  // Goes past the button straight to the manager, so the protection against a second charge cannot
  // rest on the button alone.
  manager().BuyAndUseCostume();
  RunFor(2);
  // One charge of 3 from 10. Had all three confirms been charged, 1 would be left.
  EXPECT_EQ(Balance(Currency::Diamond), 7);
  // The hair is a separate confirm and is charged.
  ToHairChoice();
  Click(PreviousArrow);
  RunFor(0.8);
  Click(Buy);
  RunFor(2);
  // Previous from the default hair gives Sidepart at 2 diamonds, so 7 - 2 = 5. Nothing chosen here
  // costs coins, which is why those stay at 100.
  EXPECT_EQ(Balance(Currency::Diamond), 5);
  EXPECT_EQ(Balance(Currency::Coin), 100);
}

// Paid, then the game killed before the look is saved (the scene opened again on the same store):
// the item paid for is free once on the next visit; what is charged after that is charged.
TEST_F(CostumeSelectionTest, AnItemPaidBeforeAKillIsFreeOnceOnTheNextVisit) {
  SetBalance(Currency::Diamond, 10);
  ToOutfitChoice();
  Click(PreviousArrow);  // Bomber, 3 diamonds
  RunFor(0.8);
  Click(Buy);
  RunFor(2);
  // If this first payment failed, the free offer checked below would prove nothing, so the test
  // stops here.
  ASSERT_EQ(Balance(Currency::Diamond), 7);
  // Killed here: nothing of the visit but the store is left. It is offered free now.
  ToOutfitChoice();
  Click(PreviousArrow);
  RunFor(0.8);
  // The paid item trades its buy button for the free one, and using it must leave the 7 diamonds
  // alone.
  EXPECT_FALSE(Get(Buy).activeInHierarchy());
  Click(Free);
  RunFor(2);
  EXPECT_EQ(Balance(Currency::Diamond), 7);
  EXPECT_EQ(manager().state, CostumeSelectionState::selectionHair);
  // Once the look is saved the payment is spent: the next visit charges again.
  ToHairChoice();
  Click(Free);
  RunFor(2);
  // These two taps walk through the closing lines; the look is saved on the second.
  Click(TapArea);
  RunFor(0.6);
  Click(TapArea);
  RunFor(2);
  // The "?" default tells a missing key from an empty one, so a look without a jacket would still
  // count as saved.
  ASSERT_EQ(prefs().GetString("You_Selection_Jacket", "?") != "?", true);
  ToOutfitChoice();
  Click(PreviousArrow);
  RunFor(0.8);
  Click(Buy);
  RunFor(2);
  // The third visit charges the Bomber again: 7 - 3 = 4.
  EXPECT_EQ(Balance(Currency::Diamond), 4);
}

// The saved look, key by key, and the figure's layers in the order they are put on.
TEST_F(CostumeSelectionTest, SavesTheThirteenKeysAndDressesTheFigureInFourteenLayers) {
  SetBalance(Currency::Diamond, 10);
  SetBalance(Currency::Coin, 100);
  ToOutfitChoice();
  Click(PreviousArrow);  // Bomber, 3 diamonds
  RunFor(0.8);
  Click(Buy);
  RunFor(2);
  ToHairChoice();
  Click(NextArrow);  // Spiky, 15 coins
  RunFor(0.8);
  Click(Buy);
  RunFor(2);
  Click(TapArea);
  RunFor(0.6);
  Click(TapArea);
  RunFor(2);
  const std::pair<const char*, const char*> keys[] = {
      {"You_Selection_BaseBody", "Front/You/Body/Base"}, {"You_Selection_BaseEyebrow", "Front/You/Eyelids/Base"},
      {"You_Selection_BaseEyes", "Front/You/Eyes/Base"}, {"You_Selection_Hair", "Front/You/Hair/Spiky"},
      {"You_Selection_Top", "Front/You/Outfit/Shirt"},   {"You_Selection_Bottom", "Front/You/Pants/Shirt"},
      {"You_Selection_Shocks", "Front/You/Shocks/Ankle"}, {"You_Selection_Shoes", "Front/You/Shoes/Boots"},
      {"You_Selection_Jacket", "Front/You/Jacket/Bomber"}, {"You_Selection_Necklace", "Front/You/Necklace/Chain"},
      {"You_Selection_Earrings", "Front/You/Earrings/Stud"}, {"You_Selection_Hat", "Front/You/Hat/Cap"},
      {"You_Selection_Glasses", "Front/You/Glasses/Round"}};
  // The default "(none)" makes a key that was never written fail with a readable value, and the
  // streamed key names the one at fault.
  for (const auto& [key, value] : keys) EXPECT_EQ(prefs().GetString(key, "(none)"), value) << key;
  EXPECT_EQ(Balance(Currency::Diamond), 7);
  // Only the Spiky hair costs coins, 100 - 15; the Bomber took its 3 from the 10 diamonds.
  EXPECT_EQ(Balance(Currency::Coin), 85);

  // Calls the layering on a model in which each field holds its own name, so the result can be
  // read as an order. That order differs from the one the values are listed in: the jacket comes
  // first in the outfit but goes on after the pants, and the earrings go on before the hat.
  Model m;
  m.defaultBody = {"body", "lids", "eyes", "blush"};
  m.hair.hairSkin = "hair";
  m.outfit = {"jacket", "clothes", "pants", "socks", "shoes"};
  m.accessories = {"necklace", "hat", "earrings", "glasses"};
  EXPECT_EQ(TovanSelectionCharacters::Layers(m),
            (std::vector<std::string>{"body", "lids", "eyes", "blush", "hair", "clothes", "pants", "jacket", "socks",
                                      "shoes", "necklace", "earrings", "hat", "glasses"}));
}

TEST_F(CostumeSelectionTest, AnUnknownSelectionFallsBackToTheFirstAndAMissingNextSceneToTheChatApp) {
  // Set up before the scene opens, since the warnings checked below are written while it loads.
  Engine::LogCapture log;
  prefs().SetString("Tovan_Costume_Selection_Scene", "Nowhere");
  prefs().SetString("Tovan_Costume_Selection_NextScene", "Selka_SwoonixStory");
  Open();
  EXPECT_TRUE(log.Contains("Nowhere"));
  EXPECT_TRUE(log.Contains("Selka_SwoonixStory"));
  EXPECT_EQ(manager().selectedCostumeSelection, "TovanOutfit1");
  EXPECT_EQ(manager().outfitList[0].outfitName, "Plain");
  // The rejected destination has been replaced already, before the player reaches the end of the
  // scene.
  EXPECT_EQ(manager().sceneName, "SwoonixMainmenu");
  // The named one when it exists.
  prefs().SetString("Tovan_Costume_Selection_Scene", "Other");
  Open();
  EXPECT_EQ(manager().outfitList[0].outfitName, "Other");
  // No record at all: logged, and the player is not held here.
  std::filesystem::remove_all(content.root() / "Room/Characters/You/Data_Selection");
  // Names a scene that exists again, so that leaving without a record can be seen in the active
  // scene name.
  prefs().SetString("Tovan_Costume_Selection_NextScene", "NextStory");
  Open();
  EXPECT_TRUE(log.Contains("no selection record"));
  // No tap is made: with nothing to choose from, the scene moves on by itself, and no look is
  // saved.
  RunFor(1.5);
  EXPECT_EQ(runtime().activeSceneName(), "NextStory");
  EXPECT_FALSE(prefs().HasKey("You_Selection_Jacket"));
}

TEST(CostumeSelectionRecordTest, BadPricesAndOverlongListsAreHeldToTheLimits) {
  std::string many = "[";
  // The comma goes before each entry but the first, which keeps the list valid JSON. Seventy
  // entries are enough to pass the limit of 64 expected below.
  for (int i = 0; i < 70; ++i) many += std::string(i ? "," : "") + "{\"hairName\": \"h\"}";
  many += "]";
  struct Case {
    std::string text;
    bool read;
    size_t hair, outfits;
  };
  // In the first text the price of -5 is dropped and 5 is kept, leaving one hairstyle, while
  // 100001 is over the limit and leaves no outfit. The second is cut to 64 entries. These two
  // still count as read; the truncated text and the one whose root is a list instead of an object
  // do not.
  const Case cases[] = {
      {"{\"hairList\": [{\"price\": -5}, {\"price\": 5}], \"outfitList\": [{\"price\": 100001}]}", true, 1, 0},
      {"{\"hairList\": " + many + "}", true, 64, 0},
      {"{\"hairList\": [", false, 0, 0},
      {"[1, 2]", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    // A new capture for each case, so a message about one text cannot satisfy the check of
    // another.
    Engine::LogCapture log;
    TovanCostumeSelectionData data;
    EXPECT_EQ(TovanCostumeSelections::Parse(c.text, "x.json", data), c.read);
    EXPECT_EQ(data.hairList.size(), c.hair);
    EXPECT_EQ(data.outfitList.size(), c.outfits);
    // Dropping an entry, cutting a list and refusing a text must each be logged with the name of
    // the file.
    EXPECT_TRUE(log.Contains("x.json"));
  }
}

}  // namespace
