// The room scene as the game builds it, over a small roster of its own, played through the input
// system on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/economy/EnergyManager.h"
#include "game/shared/Toast.h"
#include "game/room/CostumeButtons.h"
#include "game/room/RosterTemplates.h"
#include "game/room/SelectionGirlManager.h"
#include "game/room/SkinManager.h"
#include "game/room/UIRoomManager.h"
#include "game/room/Unlocker.h"
#include "game/scenes/Scenes.h"
#include "game/shared/Currency.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

constexpr const char* Roster = "Canvas/GirlSelected/Stage/Roster";
constexpr const char* Next = "Canvas/GirlSelected/CharacterSelect/Next";
constexpr const char* Previous = "Canvas/GirlSelected/CharacterSelect/Previous";
constexpr const char* Panel = "Canvas/GirlSelected/CostumePanel";
constexpr const char* BuyButton = "Canvas/GirlSelected/CostumePanel/Description/BuyButton";
constexpr const char* UseButton = "Canvas/GirlSelected/CostumePanel/Description/UseButton";

// One roster record. The clothes skin carries the girl's name, so looks of different girls cannot
// be confused.
std::string Template(const std::string& nameID, int unlocked) {
  return "{\"nameID\": \"" + nameID + "\", \"unlocked\": " + std::to_string(unlocked) +
         ", \"baseModel\": {\"outfit\": {\"clothesSkin\": \"" + nameID + "/Clothes\"}}}";
}

// A costume item of `kind` whose worn skin is `skin`; `price` is written as it stands.
std::string Item(int kind, const std::string& skin, const std::string& price, int unlocked = 1, int bought = 0) {
  // Kind 3 fills the jacket slot and any other kind the clothes, so this serves only for outfits
  // (0) and jackets (3). The price is passed as text to let a test write one that is no number,
  // such as "\"seven\"".
  const char* field = kind == 3 ? "JacketSkin" : "clothesSkin";
  return "{\"costumeType\": " + std::to_string(kind) + ", \"outfit\": {\"" + field + "\": \"" + skin +
         "\"}, \"price\": " + price + ", \"unlocked\": " + std::to_string(unlocked) + ", \"bought\": " +
         std::to_string(bought) + ", \"costumeTittle\": \"Title " + skin + "\", \"description\": \"About " + skin +
         "\"}";
}

// Ayu (open, four mission records), Bunga and Citra (locked), and the hero listed between them.
class RoomSceneTest : public SceneFixture {
 public:
  // Writes the whole roster before Reset() makes the runtime that reads it; the scenes are
  // registered last, on that runtime. Items are counted in the order of their file names, so
  // 01_Nine is jacket 1 and 02_Ten is jacket 2, and the preference keys in the tests use these
  // numbers. Adding a file in between would shift them.
  RoomSceneTest() {
    content.Write("Room/Prefabs/Characters/1.Ayu.json", Template("Ayu", 1));
    content.Write("Room/Prefabs/Characters/0.You.json", Template("You", 1));
    content.Write("Room/Prefabs/Characters/2.Bunga.json", Template("Bunga", 0));
    content.Write("Room/Prefabs/Characters/3.Citra.json", Template("Citra", 0));
    // Only the number of records matters here, so they are empty objects. Four of them make three
    // missions the requirement for opening the next girl.
    for (int i = 0; i < 4; ++i) content.Write("Room/Characters/Ayu/Mission/" + std::to_string(i) + ".json", "{}");
    const std::string ayu = "Room/Characters/Ayu/Costume/";
    content.Write(ayu + "Outfit/00_Base.json", Item(0, "Ayu/Base", "0", 1, 1));
    content.Write(ayu + "Outfit/01_Owned.json", Item(0, "Ayu/Owned", "5", 1, 1));
    content.Write(ayu + "Jacket/00_None.json", Item(3, "", "0", 1, 1));
    content.Write(ayu + "Jacket/01_Nine.json", Item(3, "Ayu/Nine", "9"));
    content.Write(ayu + "Jacket/02_Ten.json", Item(3, "Ayu/Ten", "10"));
    // The odd items: this one is locked, the next has a string for its price and the last a
    // negative price.
    content.Write(ayu + "Jacket/03_Hidden.json", Item(3, "Ayu/Hidden", "3", 0));
    content.Write(ayu + "Jacket/04_Broken.json", Item(3, "Ayu/Broken", "\"seven\""));
    content.Write(ayu + "Jacket/05_Negative.json", Item(3, "Ayu/Negative", "-4"));
    content.Write("Room/Characters/Bunga/Costume/Outfit/00_Base.json", Item(0, "Bunga/Base", "0", 1, 1));
    content.Write("Room/Characters/Citra/Costume/Outfit/00_Base.json", Item(0, "Citra/Base", "0", 1, 1));
    // The game's own texts.
    for (const char* table : {"Localization/localizedText_en.json", "Localization/localizedText_id.json"}) {
      // Binary mode keeps the text tables byte for byte. A table that cannot be opened would be
      // written as an empty file.
      std::ifstream in(ContentRoot() / table, std::ios::binary);
      content.Write(table, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    Reset(ServiceFixture::ContentConfig(content.root()));
    RegisterScenes(runtime().scenes());
  }

  Engine::Prefs& prefs() { return runtime().prefs(); }
  // Loads the room afresh and waits out its start. Preferences are kept from one call to the next,
  // so loops over cases must reset what an earlier case stored.
  void Open() {
    ASSERT_TRUE(runtime().LoadSceneImmediate("RoomScene"));
    RunFor(0.6);
  }
  SelectionGirlManager& roster() { return *Get(Roster).GetComponent<SelectionGirlManager>(); }
  // Follows the roster's own index instead of the name label, so a test can compare the two.
  std::string ShownName() { return roster().character[static_cast<size_t>(roster().selected)].name; }
  SkinManager& Shown() { return *roster().Shown(); }
  // Names of the roster's figures and costume panels that are active.
  std::string ActiveFigures() {
    std::string out;
    for (const Character& c : roster().character) {
      // Each name is followed by a space and the panel by its own entry, so one girl shown
      // properly reads "Bunga BungaCostumes ". A figure or panel left active beside hers makes the
      // string longer and fails the comparison.
      if (c.characterObject->activeSelf()) out += c.name + " ";
      if (c.costumeScrollPanel->activeSelf()) out += c.name + "Costumes ";
    }
    return out;
  }
  std::string Text(const std::string& path) { return Get(path).GetComponent<Engine::Label>()->text(); }
  // Empty both without a toast and with one whose text is empty, so a test that expects no message
  // should clear the text first.
  std::string ToastText() { return Toast::instance ? Toast::instance->toastText->text() : ""; }
  // The toast's colour, without the alpha its fade is at.
  Engine::Color ToastBackdrop() {
    Engine::Color c = Toast::instance->toastBackBg->color;
    c.a = 1;
    return c;
  }
  std::optional<DialogType> OpenDialog() {
    Dialog* d = DialogController::instance ? DialogController::instance->current() : nullptr;
    return d ? std::optional<DialogType>(d->dialogType) : std::nullopt;
  }
  void SetBalance(int currency, int amount) { prefs().SetInt(CurrencyController::BalanceKey(currency), amount); }
  std::string ItemButton(const std::string& name) {
    // The path runs through Ayu's list, so this finds her items only. A button is named after the
    // kind and the file: Jacket/01_Nine.json becomes "Jacket_01_Nine".
    return std::string(Panel) + "/Costumes/AyuCostumes/Viewport/Content/" + name;
  }
  // A straight swipe of `length` at angle t·π (y up) from the middle of the room.
  void Swipe(float length, double t) {
    // Screen y grows downwards, hence the minus before the sine: t = 0.5 gives an offset of (0,
    // -length), a swipe upwards, and t = 1 one to the left.
    const double a = t * std::numbers::pi;
    Drag(Engine::Vec2{540, 1000}, Engine::Vec2{static_cast<float>(length * std::cos(a)),
                                              -static_cast<float>(length * std::sin(a))},
         0.2);
  }

  TempContent content;
};

// The number before the dot in the file name is the girl's place, compared as a number: 1, 2, 10,
// where a plain listing would put "10.X" ahead of "2.Y". Both "You" and "YouBig" are left out as
// the hero. The templates are read without loading a scene.
TEST(RosterTemplatesTest, OneOrderBySortNumWithTiesAsListedAndNoHero) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;  // template name, nameID ("" : none)
    std::string order;
  };
  const Case cases[] = {
      // "10.X" lists before "2.Y" byte-wise; the place decides.
      {{{"10.X", "X"}, {"2.Y", "Y"}, {"1.Z", "Z"}}, "Z Y X "},
      // Equal places keep the listing's order.
      {{{"2.B", "B"}, {"2.A", "A"}, {"1.C", "C"}}, "C A B "},
      // The hero is left out by his nameID wherever he is listed, and so is a template naming nobody.
      {{{"0.You", "You"}, {"5.Hero", "YouBig"}, {"3.Dewi", "Dewi"}, {"4.Nobody", ""}, {"1.Sari", "Sari"}},
       "Sari Dewi "},
  };
  for (const Case& c : cases) {
    // Folder and runtime are made anew for each case, so no template of an earlier case is listed
    // again.
    TempContent content;
    for (const auto& [file, id] : c.files)
      content.Write("Room/Prefabs/Characters/" + file + ".json",
                    id.empty() ? std::string("{}") : "{\"nameID\": \"" + id + "\"}");
    Engine::Runtime runtime(ServiceFixture::ContentConfig(content.root()));
    std::string order;
    for (const RosterTemplate& t : RosterTemplates::Girls(runtime)) order += t.nameID + " ";
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(RoomSceneTest, ArrowsWrapAndOnlyTheLastOfQuickPressesIsShownWhereTheRosterRests) {
  struct Case {
    std::vector<const char*> presses;
    const char* shown;
  };
  // Each case starts from Ayu, although the case before stored another girl in
  // "Character_Selected"; that key does not decide where the room opens. Next, Previous, Previous
  // goes Bunga, Ayu, Citra.
  const Case cases[] = {{{Next}, "Bunga"},
                        {{Previous}, "Citra"},
                        {{Next, Next}, "Citra"},
                        {{Next, Next, Next}, "Ayu"},
                        {{Next, Previous, Previous}, "Citra"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Open();
    // Taken before the first press, to show that slides cut short by later presses do not add up
    // to an offset.
    const float restX = roster().characterPosition.x;
    // Every press lands inside the slide of the one before (two frames each, the slide 0.5 s).
    for (const char* press : c.presses) Click(press);
    EXPECT_TRUE(roster().isChanging());
    RunFor(0.6);
    EXPECT_EQ(ShownName(), c.shown);
    // Exactly one figure and one panel may be active, so the girls passed over on the way must
    // have been hidden again.
    EXPECT_EQ(ActiveFigures(), std::string(c.shown) + " " + c.shown + "Costumes ");
    EXPECT_EQ(Get(Roster).rect().anchoredPosition.x, restX);
    EXPECT_TRUE(roster().canSwipe);
    EXPECT_EQ(prefs().GetString("Character_Selected"), c.shown);
    EXPECT_EQ(Text("Canvas/GirlSelected/CharacterSelect/Name"), c.shown);
  }
}

TEST_F(RoomSceneTest, OpensOnTheGirlTheChatAskedForWithoutASlideOrTheFirstWhenSheIsUnknown) {
  struct Case {
    const char* asked;
    const char* shown;
    int id;
    bool warned;
  };
  // Ids count the girls only, in the order of the roster: Ayu 0, Bunga 1, Citra 2. The hero is
  // listed but is no girl, so asking for him warns like an unknown name, while an empty request
  // falls back without a warning.
  const Case cases[] = {{"Citra", "Citra", 2, false}, {"Nobody", "Ayu", 0, true}, {"You", "Ayu", 0, true},
                        {"", "Ayu", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    Engine::LogCapture log;
    prefs().SetString("GirlsCharacter_Selected", c.asked);
    // Removed so that the value checked below must come from this opening and not from the case
    // before.
    prefs().DeleteKey("Character_Selected");
    // Loads without Open(), whose 0.6 s would let a slide of 0.5 s finish unnoticed.
    ASSERT_TRUE(runtime().LoadSceneImmediate("RoomScene"));
    RunFrames(2);
    EXPECT_FALSE(roster().isChanging());
    EXPECT_EQ(ShownName(), c.shown);
    EXPECT_EQ(ActiveFigures(), std::string(c.shown) + " " + c.shown + "Costumes ");
    EXPECT_EQ(prefs().GetString("Character_Selected"), c.shown);
    EXPECT_EQ(prefs().GetInt("Character_selectedID", -1), c.id);
    EXPECT_EQ(log.Contains("names no girl of the room"), c.warned) << log.text();
  }
}

TEST_F(RoomSceneTest, SwipesChangeTheGirlByLengthAndAngle) {
  struct Case {
    float length;
    double t;
    const char* shown;
    Swipes direction;
  };
  // The length has to reach 200. Angles come in pairs on both sides of an edge: 0.12 still counts
  // as right and 0.13 does not, and likewise around 0.37 and 0.38, 0.62 and 0.63, 0.87 and 0.88.
  // That fits sectors a quarter of π wide around each axis, with the diagonals between them read
  // as nothing. Right shows the next girl, left the one before, wrapping to Citra.
  const Case cases[] = {
      {199, 0, "Ayu", Swipes::None},       {200, 0, "Bunga", Swipes::Right},   {200, 1, "Citra", Swipes::Left},
      {260, 0.12, "Bunga", Swipes::Right}, {260, 0.13, "Ayu", Swipes::None},   {260, -0.12, "Bunga", Swipes::Right},
      {260, -0.13, "Ayu", Swipes::None},   {260, 0.37, "Ayu", Swipes::None},   {260, 0.38, "Ayu", Swipes::Up},
      {260, 0.62, "Ayu", Swipes::Up},      {260, 0.63, "Ayu", Swipes::None},   {260, -0.38, "Ayu", Swipes::Down},
      {260, -0.63, "Ayu", Swipes::None},   {260, 0.87, "Ayu", Swipes::None},   {260, 0.88, "Citra", Swipes::Left},
      {260, -0.87, "Ayu", Swipes::None},   {260, -0.88, "Citra", Swipes::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " at " << c.t);
    Open();
    // Read before the swipe, since a swipe that is not recognised must leave whatever direction
    // was there.
    const Swipes before = roster().direction;
    Swipe(c.length, c.t);
    RunFor(0.6);
    EXPECT_EQ(ShownName(), c.shown);
    // Up and down are read and change nothing else; any other angle leaves the direction be.
    EXPECT_EQ(roster().direction, c.direction == Swipes::None ? before : c.direction);
  }
}

TEST_F(RoomSceneTest, ASecondSwipeWaitsForTheSlideAndTheOpenPanelTakesNone) {
  Open();
  Swipe(300, 0);
  // Blocked from the moment the slide starts, so the swipe that follows is dropped and not queued:
  // the roster ends on Bunga, not Citra.
  EXPECT_FALSE(roster().canSwipe);
  Swipe(300, 0);
  RunFor(0.6);
  EXPECT_EQ(ShownName(), "Bunga");
  Swipe(300, 0);
  RunFor(0.6);
  EXPECT_EQ(ShownName(), "Citra");

  Click("Canvas/GirlSelected/Actions/CostumeButton");
  RunFor(0.3);
  Swipe(300, 0);
  RunFor(0.6);
  // Citra is last in the roster, so a swipe that got through would wrap to Ayu and be noticed. The
  // same holds for the checks below.
  EXPECT_EQ(ShownName(), "Citra");
  Click(std::string(Panel) + "/CloseButton");
  RunFor(0.3);

  // Nor does a shop on top, or the view of every girl.
  Click("Canvas/TopBar/KeyButton");
  RunFor(0.5);
  // Makes sure the shop is really on top, so the swipe below tests what it claims to.
  ASSERT_TRUE(OpenDialog());
  Swipe(300, 0);
  RunFor(0.6);
  EXPECT_EQ(ShownName(), "Citra");
  // The shop has to be gone before the next button is pressed, so that only the view of the girls
  // is left to block the swipe.
  DialogController::instance->CloseCurrentDialog();
  RunFor(0.5);
  Click("Canvas/GirlSelected/Actions/GirlsButton");
  RunFor(1.2);
  Swipe(300, 0);
  RunFor(0.6);
  EXPECT_EQ(ShownName(), "Citra");
}

TEST_F(RoomSceneTest, TalkPaysCoinsAndOneEnergyOnlyWhenBothSufficeAndOnce) {
  runtime().scenes().Register("TalkingScene", [this](Engine::Scene&) { runtime().CreateObject("Talk"); });
  const Engine::Color Coin = Engine::Color::Hex(0xf2d37a);
  struct Case {
    int coins, energy;
    const char* toast;
    std::optional<DialogType> shop;
    bool talks;
  };
  // The talk costs 10 coins.
  const Case cases[] = {{9, 0, "Insufficient Coin & Energy", DialogType::Shop, false},
                        {9, 3, "Insufficient Coin", DialogType::Shop, false},
                        {10, 0, "Insufficient Energy", std::nullopt, false},
                        {10, 5, "", std::nullopt, true}};
  // The paying case must stay last. Preferences are kept through the loop, so the 10 it stores as
  // the paid coins would spoil the -1 expected of the cases that pay nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coins << " coins, energy " << c.energy);
    prefs().SetString("LangPref", "en");
    SetBalance(Currency::Coin, c.coins);
    Open();
    EnergyManager& energy = *runtime().FindFirst<EnergyManager>();
    ASSERT_TRUE(RunUntil([&] { return energy.isSetUp(); }, 5, "the energy"));
    // Set only once the manager has finished its own set-up, so that the set-up cannot put another
    // value in place of the test's.
    energy.SetCurrentEnergy(c.energy);
    ASSERT_TRUE(Toast::instance);
    // Clears what an earlier message may have left, so that an empty text at the end means no
    // toast was shown.
    Toast::instance->toastText->SetText("");
    Click("Canvas/GirlSelected/Actions/TalkButton");
    // The second press must do nothing. In the paying case the first one leaves 0 coins, so a
    // second attempt would show up as a toast about missing coins.
    Click("Canvas/GirlSelected/Actions/TalkButton");
    EXPECT_EQ(ToastText(), c.toast);
    if (*c.toast) {
      EXPECT_EQ(ToastBackdrop(), Coin);
    }
    // A lack of coins opens the coin shop, with or without a lack of energy; a lack of energy
    // alone shows only the toast.
    EXPECT_EQ(OpenDialog(), c.shop);
    EXPECT_EQ(CurrencyController::GetBalance(Currency::Coin), c.talks ? 0 : c.coins);
    // Nothing is taken unless both suffice, so with 9 coins and 3 energy both stay as they are. A
    // paid talk goes from 5 energy to 4.
    EXPECT_EQ(energy.CurrentEnergy(), c.talks ? 4 : c.energy);
    // What the talk cost, for the talking scene to give back if she has nothing to say.
    EXPECT_EQ(prefs().GetInt(SelectionGirlManager::TalkPaidCoinsKey, -1), c.talks ? 10 : -1);
    RunFor(1);
    EXPECT_EQ(runtime().activeSceneName(), c.talks ? "TalkingScene" : "RoomScene");
    if (DialogController::instance) DialogController::instance->CloseCurrentDialog();
    RunFor(0.5);
  }
}

TEST_F(RoomSceneTest, ALockedGirlShowsWhatOpensHerAndHerButtonsTakeNoPress) {
  runtime().scenes().Register("TalkingScene", [](Engine::Scene&) {});
  // Enough coins for a talk, so only the lock can be the reason that the press does nothing.
  SetBalance(Currency::Coin, 100);
  Open();
  EXPECT_FALSE(Get("Canvas/GirlSelected/Stage/Lock").activeSelf());
  Click(Next);
  RunFor(0.6);
  EXPECT_EQ(ShownName(), "Bunga");
  EXPECT_TRUE(Get("Canvas/GirlSelected/Stage/Lock").activeSelf());
  // Ayu's four records: three missions, none finished.
  EXPECT_EQ(Text("Canvas/GirlSelected/Stage/Lock/Text"), "Selesaikan 1 flirt dan 3 cerita Ayu untuk membuka");
  for (const char* button : {"TalkButton", "ChatButton"})
    EXPECT_FALSE(Get(std::string("Canvas/GirlSelected/Actions/") + button).GetComponent<Engine::Button>()->interactable)
        << button;
  Click("Canvas/GirlSelected/Actions/TalkButton");
  RunFor(1);
  EXPECT_EQ(runtime().activeSceneName(), "RoomScene");
  EXPECT_EQ(CurrencyController::GetBalance(Currency::Coin), 100);
}

// R = 4 mission records: the next girl opens when the third mission is finished, every later counted
// activity opens her again, and the last girl opens nobody.
TEST_F(RoomSceneTest, MissionsOpenTheNextGirlAndTheLabelCountsWhatIsLeft) {
  // The requirement is 3, so the missions left read 3, 2 and 1. With the third mission done she
  // would be open and there would be no such text.
  for (int done = 0; done < 3; ++done) {
    SCOPED_TRACE(done);
    prefs().SetInt("Ayu_MissionData", done);
    prefs().SetString("GirlsCharacter_Selected", "Bunga");
    Open();
    ASSERT_EQ(ShownName(), "Bunga");
    EXPECT_EQ(Text("Canvas/GirlSelected/Stage/Lock/Text"),
              "Selesaikan 1 flirt dan " + std::to_string(3 - done) + " cerita Ayu untuk membuka");
    // The selection view shows every girl's card.
    Click("Canvas/GirlSelected/Actions/GirlsButton");
    RunFor(1.2);
    ASSERT_TRUE(Get("Canvas/GirlSelection").activeInHierarchy());
    // The card in the selection view has to give the same count as the lock in the room.
    EXPECT_EQ(Text("Canvas/GirlSelection/Grid/BungaButton/Requirement"),
              "Selesaikan 1 flirt dan " + std::to_string(3 - done) + " cerita Ayu untuk membuka");
  }
  // The loop left 2 here; counting starts again from 0 so that the calls below pass through each
  // value.
  prefs().SetInt("Ayu_MissionData", 0);
  Open();
  Unlocker& ayu = *roster().UnlockerOf(0);
  ayu.loadData();
  // One less than the number of records: 4 - 1 = 3.
  EXPECT_EQ(ayu.missionRequirment, 3);
  for (int i = 1; i <= 3; ++i) {
    ayu.SetMissionRecent();
    // Nothing may be written for the first two missions. The third sets the room's key and the
    // chat's key together.
    EXPECT_EQ(prefs().GetInt("Bunga_UnlockedStatus", 0), i == 3 ? 1 : 0) << i;
    EXPECT_EQ(prefs().GetInt("Bunga_Swoonix_Characters", 0), i == 3 ? 1 : 0) << i;
  }
  EXPECT_EQ(prefs().GetInt("Ayu_MissionData", 0), 3);
  // Taken away again so that the flirt below has something to restore, which shows that later
  // activities repeat the opening.
  prefs().DeleteKey("Bunga_UnlockedStatus");
  ayu.SetFlirtRecent();
  EXPECT_EQ(prefs().GetInt("Bunga_UnlockedStatus", 0), 1);
  EXPECT_EQ(prefs().GetInt("Ayu_flirtData", 0), 1);
  // The opening reaches only the girl directly after Ayu, not the one after that.
  EXPECT_FALSE(prefs().HasKey("Citra_UnlockedStatus"));

  Unlocker& citra = *roster().UnlockerOf(2);
  // Citra is last, so there is no girl after her, and her own key must not be written in place of
  // one.
  citra.SetMissionRecent();
  EXPECT_FALSE(prefs().HasKey("Citra_UnlockedStatus"));

  // Open now: her lock is gone the next time the room shows her.
  prefs().SetString("GirlsCharacter_Selected", "Bunga");
  Open();
  EXPECT_FALSE(Get("Canvas/GirlSelected/Stage/Lock").activeSelf());
}

TEST_F(RoomSceneTest, StoredCountersOutOfRangeAreBounded) {
  prefs().SetInt("Ayu_MissionData", -5);
  prefs().SetInt("Ayu_flirtData", 2147483647);
  Open();
  Unlocker& ayu = *roster().UnlockerOf(0);
  EXPECT_EQ(ayu.missionComplete, 0);
  // One more than the largest int would overflow; the stored count comes out at the cap of 1000000
  // instead. The negative mission count above reads as 0.
  ayu.SetFlirtRecent();
  EXPECT_EQ(prefs().GetInt("Ayu_flirtData", 0), 1000000);
}

// A store from elsewhere: indices past the lists, flags that are not 0 or 1, a string for a number.
TEST_F(RoomSceneTest, AHostileStoreShowsTheFirstItemsAndSellsNothingForFree) {
  // Ayu has jackets 0 to 5, so 99 lies past the end, and -3 lies before the start of her outfits.
  // The bought and unlocked flags are checked with values other than 0 and 1, and the hair index
  // holds a string.
  prefs().SetInt("AyuJacket", 99);
  prefs().SetInt("AyuOutfit", -3);
  prefs().SetString("AyuHair", "two");
  prefs().SetInt("Ayu_jacket_2_bought", 7);
  prefs().SetInt("Ayu_jacket_3_unlocked", -1);
  prefs().SetInt("Bunga_UnlockedStatus", 5);
  // With no keys at all, wearing the jacket could only come from the false bought flag.
  SetBalance(Currency::Key, 0);
  Open();
  EXPECT_EQ(Shown().baseModel.outfit.clothesSkin, "Ayu/Base");
  EXPECT_EQ(Shown().baseModel.outfit.JacketSkin, "");
  Click("Canvas/GirlSelected/Actions/CostumeButton");
  RunFor(0.3);
  Click(std::string(Panel) + "/Tabs/Jacket");
  // An unlocked flag of -1 does not count as unlocked, so the item stays hidden.
  EXPECT_FALSE(Get(ItemButton("Jacket_03_Hidden")).activeSelf());
  Click(ItemButton("Jacket_02_Ten"));
  RunFor(0.3);
  // Not owned: the buy button, and buying it needs the keys.
  EXPECT_TRUE(Get(BuyButton).activeSelf());
  Click(BuyButton);
  // The index past the list was read as the first item, and that is what is stored now.
  EXPECT_EQ(prefs().GetInt("AyuJacket", -1), 0);
  EXPECT_EQ(prefs().GetInt("Ayu_jacket_2_bought", 0), 0);
  // The price is 10, which is paid in keys, so the shop that opens is the one for keys.
  EXPECT_EQ(OpenDialog(), DialogType::ShopKey);
  DialogController::instance->CloseCurrentDialog();
  RunFor(0.5);
  // Only 1 opens a girl.
  Click(Next);
  RunFor(0.6);
  // Bunga's stored status of 5 leaves her locked, since it is not 1.
  EXPECT_TRUE(Get("Canvas/GirlSelected/Stage/Lock").activeSelf());
}

TEST_F(RoomSceneTest, BuyingPaysInTheCurrencyOfThePriceOnceAndWearsTheItem) {
  struct Case {
    const char* item;
    int id;
    int currency;
    const char* shortage;
    DialogType shop;
    const char* skin;
  };
  // The price picks the currency: the item at 9 is paid in diamonds and the one at 10 in keys,
  // which puts the two cases on either side of the switch.
  const Case cases[] = {{"Jacket_01_Nine", 1, Currency::Diamond, "Not enough Diamond", DialogType::ShopDiamond, "Ayu/Nine"},
                        {"Jacket_02_Ten", 2, Currency::Key, "Not enough Key", DialogType::ShopKey, "Ayu/Ten"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Removes the purchase and the worn jacket of the case before. The language goes with them and
    // is set again.
    prefs().DeleteAll();
    prefs().SetString("LangPref", "en");
    const int price = c.id == 1 ? 9 : 10;
    SetBalance(Currency::Diamond, 0);
    SetBalance(Currency::Key, 0);
    // One short of the price, while the other currency stays at 0.
    SetBalance(c.currency, price - 1);
    Open();
    Click("Canvas/GirlSelected/Actions/CostumeButton");
    RunFor(0.3);
    Click(std::string(Panel) + "/Tabs/Jacket");
    Click(ItemButton(c.item));
    RunFor(0.3);
    EXPECT_EQ(Text(std::string(BuyButton) + "/Label"), std::to_string(price));
    // The jacket is seen on her before it is paid for; the checks after the failed purchase show
    // that nothing of this preview was stored.
    EXPECT_EQ(Shown().baseModel.outfit.JacketSkin, c.skin) << "previewed";
    Click(BuyButton);
    EXPECT_EQ(ToastText(), c.shortage);
    EXPECT_EQ(OpenDialog(), c.shop);
    EXPECT_EQ(CurrencyController::GetBalance(c.currency), price - 1);
    EXPECT_EQ(prefs().GetInt(std::string("Ayu_jacket_") + std::to_string(c.id) + "_bought", 0), 0);
    EXPECT_EQ(prefs().GetInt("AyuJacket", 0), 0);
    DialogController::instance->CloseCurrentDialog();
    RunFor(0.5);

    // Enough for one purchase with 3 to spare. If the second press tried to buy again, the
    // shortage toast would replace the message about the success.
    SetBalance(c.currency, price + 3);
    Click(BuyButton);
    Click(BuyButton);
    EXPECT_EQ(CurrencyController::GetBalance(c.currency), 3);
    EXPECT_EQ(ToastText(), "Costume successfully bought.");
    EXPECT_EQ(prefs().GetInt(std::string("Ayu_jacket_") + std::to_string(c.id) + "_bought", 0), 1);
    EXPECT_EQ(prefs().GetInt("AyuJacket", -1), c.id);
    // Besides the index, the skin itself is stored under a key of its own, and both must name the
    // new jacket.
    EXPECT_EQ(prefs().GetString("Ayu-Outfit-Jacket"), c.skin);
    RunFor(0.3);
    EXPECT_FALSE(Get(BuyButton).activeSelf());
    EXPECT_EQ(Text(std::string(UseButton) + "/Label"), "Used");
  }
}

TEST_F(RoomSceneTest, APreviewLastsUntilTheKindOrTheGirlChanges) {
  prefs().SetString("LangPref", "en");
  Open();
  Click("Canvas/GirlSelected/Actions/CostumeButton");
  RunFor(0.3);
  // The other owned outfit: a preview that offers "Use".
  Click(ItemButton("Outfit_01_Owned"));
  RunFor(0.3);
  EXPECT_EQ(Shown().baseModel.outfit.clothesSkin, "Ayu/Owned");
  EXPECT_TRUE(Get(UseButton).activeSelf());
  EXPECT_EQ(Text(std::string(UseButton) + "/Label"), "Use");
  // Another kind: the worn look comes back.
  Click(std::string(Panel) + "/Tabs/Jacket");
  // Leaving the kind drops the preview although she owns the outfit: it was only tried on, never
  // used.
  EXPECT_EQ(Shown().baseModel.outfit.clothesSkin, "Ayu/Base");
  // A jacket not bought, then another girl: her look is untouched, Ayu's worn look is back.
  Click(ItemButton("Jacket_01_Nine"));
  EXPECT_EQ(Shown().baseModel.outfit.JacketSkin, "Ayu/Nine");
  Click(Next);
  RunFor(0.6);
  Click(Previous);
  RunFor(0.6);
  EXPECT_EQ(Shown().baseModel.outfit.JacketSkin, "");
  EXPECT_EQ(prefs().GetInt("AyuJacket", 0), 0);
  // The key may be missing or hold another value; what matters is that the jacket tried on never
  // got into it.
  EXPECT_NE(prefs().GetString("Ayu-Outfit-Jacket"), "Ayu/Nine");

  // Using the owned outfit makes it the worn one.
  Click(std::string(Panel) + "/Tabs/Outfit");
  Click(ItemButton("Outfit_01_Owned"));
  RunFor(0.3);
  Click(UseButton);
  // Only pressing "Use" stores the choice, as outfit index 1 together with its clothes skin.
  EXPECT_EQ(prefs().GetInt("AyuOutfit", -1), 1);
  EXPECT_EQ(prefs().GetString("Ayu-Outfit-Clothes"), "Ayu/Owned");
  EXPECT_EQ(Text(std::string(UseButton) + "/Label"), "Used");
}

TEST_F(RoomSceneTest, LockedAndUnpricedItemsAreNotSold) {
  Open();
  Click("Canvas/GirlSelected/Actions/CostumeButton");
  RunFor(0.3);
  Click(std::string(Panel) + "/Tabs/Jacket");
  EXPECT_FALSE(Get(ItemButton("Jacket_03_Hidden")).activeSelf());
  // A control for the line above: the jacket list is open and the unlocked items do show, so the
  // other one is hidden by its lock.
  EXPECT_TRUE(Get(ItemButton("Jacket_02_Ten")).activeSelf());
  // Both currencies are plentiful, so a refused sale can only be due to the item's price,
  // whichever currency that price would have picked.
  for (int c : {Currency::Diamond, Currency::Key}) SetBalance(c, 100);
  for (const char* item : {"Jacket_04_Broken", "Jacket_05_Negative"}) {
    SCOPED_TRACE(item);
    Click(ItemButton(item));
    Click(BuyButton);
    EXPECT_EQ(CurrencyController::GetBalance(Currency::Diamond), 100);
    EXPECT_EQ(CurrencyController::GetBalance(Currency::Key), 100);
    EXPECT_EQ(prefs().GetInt("AyuJacket", 0), 0);
  }

  // A scene flagged for tests shows the locked one.
  roster().test = true;
  // The buttons carry a flag of their own, apart from the roster's, so both are set.
  for (Engine::Object* o : roster().character[0].jacket) o->GetComponent<ButtonChangeCostume>()->test = true;
  // Going to another tab and back makes the panel decide again which items to show, now with the
  // flags set.
  Click(std::string(Panel) + "/Tabs/Outfit");
  Click(std::string(Panel) + "/Tabs/Jacket");
  EXPECT_TRUE(Get(ItemButton("Jacket_03_Hidden")).activeSelf());
}

TEST_F(RoomSceneTest, ThePanelOpensAndClosesOnItsTimeline) {
  Open();
  Engine::RectTransform& panel = Get(Panel).rect();
  Engine::RectTransform& open = Get("Canvas/GirlSelected/Actions/CostumeButton").rect();
  Engine::RectTransform& select = Get("Canvas/GirlSelected/Actions").rect();
  // The panel starts inactive, so the press has to activate it before its scale can be seen to
  // grow.
  EXPECT_FALSE(Get(Panel).activeSelf());
  Click("Canvas/GirlSelected/Actions/CostumeButton");
  EXPECT_TRUE(Get(Panel).activeSelf());
  // 0.25 s: 15 frames.
  RunFrames(15);
  EXPECT_FLOAT_EQ(panel.localScale.x, 1);
  EXPECT_FLOAT_EQ(open.localScale.x, 0);
  // The buttons are scaled one by one: their container stays at 1 while the costume and girls
  // buttons go to 0.
  EXPECT_FLOAT_EQ(select.localScale.x, 1);
  EXPECT_FALSE(Get("Canvas/GirlSelected/Actions/GirlsButton").rect().localScale.x > 0);
  Click(std::string(Panel) + "/CloseButton");
  RunFrames(15);
  EXPECT_FLOAT_EQ(panel.localScale.x, 0);
  EXPECT_FLOAT_EQ(open.localScale.x, 1);
  EXPECT_FLOAT_EQ(select.localScale.x, 1);
  // Shrinking alone is not enough; the panel must also be inactive once the closing has played.
  EXPECT_FALSE(Get(Panel).activeSelf());
}

}  // namespace
