// The episode map: progress rules as pure functions, the entry states a player sees, unlocking
// in order for keys, playing and restarting, the pay-per-episode panel and the result screens.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/resources/FileText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/shared/ConfigController.h"
#include "game/economy/CurrencyController.h"
#include "game/scenes/Scenes.h"
#include "game/shared/Currency.h"
#include "game/story/EpisodeMap.h"
#include "game/story/EpisodeProgress.h"
#include "game/story/GameState.h"
#include "game/story/PlayStoryManager.h"
#include "game/story/SetScore.h"
#include "game/story/WorldItem.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

// Checks how stored progress turns into what the player sees, first through pure functions and
// then through whole scenes. The map tests share one pattern: write progress, payments and
// balances to the prefs, load the map, act on an entry, then compare both the entry's look and the
// prefs. The prefs must be written before the map opens when a test checks how entries first
// appear. Later suites apply the same pattern to the pay-per-episode panel and the result screen,
// and the last one loads damaged map files to see that the map still opens.
TEST(EpisodeProgressTest, UnlockedWorldForLevel) {
  // Each world spans six levels, so the result is the level divided by six, rounded down: 11 gives
  // 1 and 30 gives 5. Both ends are clamped: -3 gives 0, and 90, which would give 15, stays at 14.
  const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {5, 0}, {6, 1}, {11, 1}, {30, 5}, {89, 14}, {90, 14}, {95, 14}};
  for (auto [h, w] : cases) EXPECT_EQ(EpisodeProgress::UnlockedWorldForLevel(h), w) << h;
}

TEST(EpisodeProgressTest, EpisodeFromSceneName) {
  // A name counts only as lowercase "scene" followed by nothing but digits that fit an int.
  // Everything else gives -1, including the eleven-digit number, which is too large.
  const std::pair<const char*, int> cases[] = {
      {"scene7", 7},  {"scene12", 12},    {"Scene12", -1},   {"scene", -1},         {"scene_ravo", -1},
      {"scenep1", -1}, {"scene1a", -1}, {"", -1}, {"scene99999999999", -1}, {"xscene1", -1}};
  for (auto [name, n] : cases) EXPECT_EQ(EpisodeProgress::EpisodeFromSceneName(name), n) << name;
}

TEST(EpisodeProgressTest, ResultPictures) {
  // The neighbours 13/14, 74/75, 85/86 and 428/429 give different pictures, so a rule shifted by
  // one fails here.
  const std::pair<int, int> gameOver[] = {{29, 2}, {74, 2}, {264, 2}, {7, 1},   {13, 1},  {14, 0},  {27, 1},
                                          {75, 1}, {85, 1}, {86, 0},  {134, 1}, {428, 1}, {429, 0}, {0, 0}};
  for (auto [c, picture] : gameOver) EXPECT_EQ(SetGameOverImage::PictureFor(c), picture) << c;
  EXPECT_TRUE(SetSuccessImage::ContinuePictureFor(66));
  EXPECT_TRUE(SetSuccessImage::ContinuePictureFor(84));
  EXPECT_FALSE(SetSuccessImage::ContinuePictureFor(65));
}

class EpisodeMapTest : public ServiceFixture {
 public:
  // Copies the loaded config and changes only the unlock cost, so the key counts below rest on a
  // price of 4 whatever the content says. The scenes are registered here because OpenMap loads the
  // map by name.
  EpisodeMapTest() {
    GameConfig config = ConfigController::Config();
    config.openEpisodeCost = 4;
    ConfigController::SetConfig(config);
    RegisterScenes(runtime().scenes());
  }
  Engine::Prefs& prefs() { return runtime().prefs(); }
  // A failed ASSERT_TRUE leaves only this helper, not the calling test, so the checks after the
  // call still run. The map gets 0.6 s to settle before it is read.
  void OpenMap() {
    ASSERT_TRUE(runtime().LoadSceneImmediate("selectEpisode"));
    RunFor(0.6);
  }
  // The reference belongs to the scene now loaded. Fetch it again after another OpenMap rather
  // than keeping it.
  WorldItem& Entry(int world) {
    return *Get("Canvas/Worlds/World" + std::to_string(world) + "/Entries/Entry0").GetComponent<WorldItem>();
  }
  // A copy of what one entry shows, so it can be compared without holding on to scene objects.
  struct Look {
    bool locked, playable, restart, unlock;
    std::string sprite;  // of the play image
    float titleAlpha;
  };
  Look LookOf(int world) {
    WorldItem& e = Entry(world);
    // Compares the play image with the entry's own sprites and takes the first match. "?" means
    // that it shows none of them, which fails the comparison with a readable word.
    std::string sprite = e.play->sprite == e.playActive     ? "active"
                         : e.play->sprite == e.playContinue ? "continue"
                         : e.play->sprite == e.playUnactive ? "unactive"
                         : e.play->sprite == e.playLoading  ? "loading"
                                                            : "?";
    // The values are assigned by position, so their order must stay that of the fields in Look.
    return {e.locked(), e.button->interactable, e.restartButton->gameObject().activeSelf(),
            e.unlockButton->gameObject().activeSelf(), sprite, e.itemName->GetAlpha()};
  }
  std::string UnlockText(int world) {
    return Entry(world).unlockButton->gameObject().GetComponentInChildren<Engine::Label>()->text();
  }
  int Keys() { return CurrencyController::GetBalance(Currency::Key); }
};

TEST_F(EpisodeMapTest, TheContentMapHasThreeWorldsAndTheLayoutNumbersThem) {
  EpisodeMapRecord map = EpisodeMap::Load(runtime().resources());
  ASSERT_EQ(map.worlds.size(), 3u);
  OpenMap();
  // The entries carry no world number in the test; the layout has to assign it from their place in
  // the map, and the unlock rules depend on it.
  for (int w = 0; w < 3; ++w) {
    EXPECT_EQ(Entry(w).world, w);
    EXPECT_EQ(Entry(w).subWorld, 0);
  }
}

// paid lists the worlds whose paidWorld_ flag is stored as 1. savedBlock1 always goes to world 1's
// saved place, whichever world the row looks at.
struct EntryCase {
  const char* name;
  int unlockedWorld, unlockedSubWorld;
  std::vector<int> paid;
  std::string savedBlock1;  // "SkipIntroBlock1"
  int world;
  bool locked, restart, unlock;
  const char* sprite;
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
class EntryStateTest : public EpisodeMapTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryStateTest, AnEntryShowsWhetherItIsOpenLockedOrResumable) {
  const EntryCase& c = GetParam();
  prefs().SetInt("unlockedWorld", c.unlockedWorld);
  prefs().SetInt("unlockedSubWorld", c.unlockedSubWorld);
  for (int w : c.paid) prefs().SetInt("paidWorld_" + std::to_string(w), 1);
  // Rows without a saved place store "", which must read the same as having none: no restart
  // button and no "continue" sprite.
  prefs().SetString("SkipIntroBlock1", c.savedBlock1);
  OpenMap();
  Look look = LookOf(c.world);
  EXPECT_EQ(look.locked, c.locked);
  // Playable is the exact opposite of locked, so the table has no column for it.
  EXPECT_EQ(look.playable, !c.locked);
  EXPECT_EQ(look.restart, c.restart);
  EXPECT_EQ(look.unlock, c.unlock);
  EXPECT_EQ(look.sprite, c.sprite);
  EXPECT_FLOAT_EQ(look.titleAlpha, c.locked ? 0.5f : 1.f);
}

// Beyond world 0, an entry opens only when progress has reached it and it is paid for. The third
// and fourth rows each meet one of the two conditions and stay locked; world 0 opens without
// payment.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryStateTest,
    ::testing::Values(EntryCase{"FreshWorld0IsOpen", 0, 0, {}, "", 0, false, false, false, "active"},
                      EntryCase{"FreshWorld1IsLocked", 0, 0, {}, "", 1, true, false, true, "unactive"},
                      EntryCase{"OpenButNotPaidIsLocked", 1, 0, {}, "", 1, true, false, true, "unactive"},
                      EntryCase{"PaidButAheadIsLocked", 0, 0, {1}, "", 1, true, false, true, "unactive"},
                      EntryCase{"PaidAndOpen", 1, 0, {1}, "", 1, false, false, false, "active"},
                      EntryCase{"ASavedPlaceResumes", 1, 0, {1}, "Cafe2", 1, false, true, false, "continue"},
                      EntryCase{"ALockedEntryHidesItsSavedPlace", 0, 0, {}, "Cafe2", 1, true, false, true,
                                "unactive"},
                      // A damaged store reads as the nearest progress that means something.
                      EntryCase{"ANegativeUnlockedWorldLeavesWorld0Open", -1, 0, {}, "", 0, false, false, false,
                                "active"},
                      EntryCase{"ANegativeSubWorldLeavesTheFirstEntryOpen", 0, -1, {}, "", 0, false, false, false,
                                "active"},
                      EntryCase{"AnUnlockedWorldOfIntMinLeavesWorld0Open", INT_MIN, 0, {}, "", 0, false, false, false,
                                "active"},
                      EntryCase{"AHugeUnlockedWorldStillNeedsThePurchase", INT_MAX, 0, {}, "", 1, true, false, true,
                                "unactive"}),
    [](const ::testing::TestParamInfo<EntryCase>& row) { return std::string(row.param.name); });

TEST_F(EpisodeMapTest, TheLockLabelShowsTheConfiguredCost) {
  OpenMap();
  // The 4 in the label is the cost set in the fixture's constructor.
  EXPECT_EQ(UnlockText(1), "*Episode Terkunci (4 kunci)");
}

// The fields up to paid are the stored state before the tap; the rest is what must hold
// afterwards. Opening a new world also raises the high score to that world's first level, six per
// world, so world 4 brings it to 24.
struct UnlockCase {
  const char* name;
  int unlockedWorld, hiScore, keys, world;
  std::vector<int> paid;
  const char* toast;  // "" none
  int keysAfter;
  int unlockedAfter, hiScoreAfter;
  bool opened;
  bool keyShop;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }
class UnlockTest : public EpisodeMapTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, WorldsOpenInOrderForKeysAndNeverChargeTwice) {
  const UnlockCase& c = GetParam();
  // Six worlds for the wide cases.
  TempContent content;
  // The rows reach up to world 5, while the regular map has only three worlds.
  content.Write("Story/EpisodeMap.json",
                R"({"worlds": [{"entries": [{"id": "A"}]}, {"entries": [{"id": "B"}]}, {"entries": [{"id": "C"}]},
                    {"entries": [{"id": "D"}]}, {"entries": [{"id": "E"}]}, {"entries": [{"id": "F"}]}]})");
  // The temporary root replaces the whole content folder, so the config, shop and text files the
  // game needs are copied over from the regular content.
  for (const char* file : {"Config/GameConfig.json", "Shop/ExchangeCoin.json", "Shop/ExchangeKey.json",
                           "Localization/localizedText_id.json", "Localization/localizedText_en.json"})
    content.Write(file, Engine::ReadFileText(ContentRoot() / file).value_or(""));
  // Taken before Reset and put back after it, so the cost of 4 survives the reload. The scenes are
  // registered again for the new runtime.
  GameConfig config = ConfigController::Config();
  Reset(ContentConfig(content.root()));
  RegisterScenes(runtime().scenes());
  ConfigController::SetConfig(config);
  prefs().SetInt("unlockedWorld", c.unlockedWorld);
  prefs().SetInt("HiScoreLevel", c.hiScore);
  prefs().SetInt("Currency_Balance_2", c.keys);
  for (int w : c.paid) prefs().SetInt("paidWorld_" + std::to_string(w), 1);
  // Every row starts with a saved place in the world. Opening the world must clear it, and a
  // refusal must leave it as it was.
  prefs().SetString("SkipIntroBlock" + std::to_string(c.world), "Somewhere");
  OpenMap();
  Entry(c.world).OnUnlockButtonClick();
  RunFrames(1);
  // An empty toast in the row means the toast is not checked, not that none may appear.
  if (*c.toast) {
    EXPECT_EQ(ToastText(), c.toast);
  }
  EXPECT_EQ(Keys(), c.keysAfter);
  EXPECT_EQ(prefs().GetInt("unlockedWorld", 0), c.unlockedAfter);
  EXPECT_EQ(prefs().GetInt("HiScoreLevel", 0), c.hiScoreAfter);
  // The || binds tighter than ?:, so the flag is expected to be 1 when the world was opened now or
  // was in the row's paid list, and 0 otherwise.
  EXPECT_EQ(prefs().GetInt("paidWorld_" + std::to_string(c.world), 0), c.opened || (c.world > 0 && std::find(c.paid.begin(), c.paid.end(), c.world) != c.paid.end()) ? 1 : 0);
  EXPECT_EQ(prefs().GetString("SkipIntroBlock" + std::to_string(c.world)), c.opened ? "" : "Somewhere");
  EXPECT_EQ(Entry(c.world).unlockButton->gameObject().activeSelf(), !c.opened);
  bool shop = dialogs().current() && dialogs().current()->dialogType == DialogType::ShopKey;
  EXPECT_EQ(shop, c.keyShop);
}

// A world may be bought only up to one past the last unlocked: with 3 unlocked, world 4 sells for
// 9 - 4 = 5 keys and world 5 is refused. Buying an earlier world moves neither number, so 5 and 30
// stay. INT_MIN counts as 0, which leaves world 2 two steps ahead, and the refusal does not
// rewrite the stored value. An INT_MAX high score is kept, not lowered to 6.
INSTANTIATE_TEST_SUITE_P(
    Unlocks, UnlockTest,
    ::testing::Values(
        UnlockCase{"NextWorldForKeys", 0, 0, 5, 1, {}, "", 1, 1, 6, true, false},
        UnlockCase{"TwoAheadIsRefused", 3, 18, 9, 5, {}, "Buka episode sebelumnya dulu.", 9, 3, 18, false, false},
        UnlockCase{"OneAheadIsAllowed", 3, 18, 9, 4, {}, "", 5, 4, 24, true, false},
        UnlockCase{"AnEarlierWorldLeavesProgressAlone", 5, 30, 4, 2, {}, "", 0, 5, 30, true, false},
        UnlockCase{"ShortOfKeysOpensTheKeyShop", 0, 0, 3, 1, {}, "Membuka episode ini seharga 4 kunci. Kamu punya 3.", 3, 0, 0, false,
                   true},
        // A world bought before (progress reset under it) opens again without keys.
        UnlockCase{"APaidWorldNeverChargesAgain", 0, 0, 0, 1, {1}, "", 0, 1, 6, true, false},
        // Stored progress out of its range is read clamped, never with overflowing arithmetic.
        UnlockCase{"ANegativeUnlockedWorldStillSellsWorld1", -1, 0, 5, 1, {}, "", 1, 1, 6, true, false},
        UnlockCase{"AnUnlockedWorldOfIntMinSellsNothingAhead", INT_MIN, 0, 9, 2, {}, "Buka episode sebelumnya dulu.",
                   9, INT_MIN, 0, false, false},
        UnlockCase{"AHugeHiScoreStillOpensTheWorldBought", 0, INT_MAX, 5, 1, {}, "", 1, 1, INT_MAX, true, false}),
    [](const ::testing::TestParamInfo<UnlockCase>& row) { return std::string(row.param.name); });

TEST_F(EpisodeMapTest, AWorldBoughtUnderAHugeHiScoreStaysOpenAndIsChargedOnce) {
  prefs().SetInt("HiScoreLevel", INT_MAX);
  prefs().SetInt("Currency_Balance_2", 10);
  Engine::LogCapture log;
  OpenMap();
  // The button names count from one: Unlock2 belongs to World1, as Play1 belongs to World0.
  Click("Canvas/Worlds/World1/Entries/Entry0/Unlock2");
  EXPECT_EQ(Keys(), 6);
  EXPECT_TRUE(log.Contains("\"HiScoreLevel\" is 2147483647, outside 0..90; read as 90"));
  // Opening the map again rebuilds the entries from the prefs, so this checks that the purchase
  // was stored and not just shown.
  OpenMap();
  EXPECT_FALSE(LookOf(1).locked);
  EXPECT_FALSE(LookOf(1).unlock);
  EXPECT_EQ(Keys(), 6);
}

// A paid flag of 2 or -1 (an edited save) is paid for the entry and for the unlock alike.
class PaidFlagTest : public EpisodeMapTest, public ::testing::WithParamInterface<int> {};

TEST_P(PaidFlagTest, AnyNonZeroPaidFlagOpensTheWorldWithoutCharging) {
  bool set = GetParam() != 0;
  // Progress already reaches world 1, so only the paid flag decides whether the entry is locked.
  prefs().SetInt("unlockedWorld", 1);
  prefs().SetInt("paidWorld_1", GetParam());
  prefs().SetInt("Currency_Balance_2", 10);
  OpenMap();
  EXPECT_EQ(LookOf(1).locked, !set);
  Entry(1).OnUnlockButtonClick();
  // Only the 0 row pays: 10 - 4 = 6. The other values count as paid, and the world is open either
  // way at the end.
  EXPECT_EQ(Keys(), set ? 10 : 6);
  EXPECT_FALSE(Entry(1).locked());
}

TEST_P(PaidFlagTest, AnyNonZeroLevelPaidFlagShowsThePanelBoughtAndChargesNothing) {
  bool set = GetParam() != 0;
  prefs().SetInt("levelPaid_scene_special", GetParam());
  prefs().SetInt("Currency_Balance_2", 20);
  // The scene builder captures this pointer by reference and fills it, so it may be used only
  // after LoadServiceScene.
  PlayStoryManager* panel = nullptr;
  LoadServiceScene("Test", [&](Engine::Object& canvas) {
    Engine::Object& o = canvas.CreateChild("Panel");
    panel = &o.AddComponent<PlayStoryManager>();
    panel->scene_name = "scene_special";
    panel->button_play = &o.CreateChild("Play").AddComponent<Engine::Button>();
    panel->button_locked = &o.CreateChild("Locked").AddComponent<Engine::Button>();
    panel->text_cost = &o.CreateChild("Cost").AddComponent<Engine::Label>();
  });
  RunFrames(1);
  EXPECT_EQ(panel->button_play->gameObject().activeSelf(), set);
  panel->BuyEpisode();
  RunFrames(1);
  // The panel keeps its default price and currency here: 20 - 5 shows a cost of 15, taken from the
  // keys.
  EXPECT_EQ(Keys(), set ? 20 : 5);
}

// The 0 row is the counterpart that must still charge; without it, code that never charges would
// pass.
INSTANTIATE_TEST_SUITE_P(Values, PaidFlagTest, ::testing::Values(0, 1, 2, -1));

TEST_F(EpisodeMapTest, ADoubleTapOnUnlockChargesOnce) {
  prefs().SetInt("Currency_Balance_2", 10);
  OpenMap();
  Click("Canvas/Worlds/World1/Entries/Entry0/Unlock2");
  Click("Canvas/Worlds/World1/Entries/Entry0/Unlock2");
  // 10 - 4 leaves 6; a second charge would leave 2.
  EXPECT_EQ(Keys(), 6);
  EXPECT_FALSE(Entry(1).locked());
}

// The locked circle is a way in too: a tap unlocks as the pill does, and goes once it is open.
TEST_F(EpisodeMapTest, TheLockedPlayCircleUnlocksLikeItsPill) {
  prefs().SetInt("Currency_Balance_2", 10);
  OpenMap();
  const std::string lock = "Canvas/Worlds/World1/Entries/Entry0/Play2/Lock2";
  // activeInHierarchy also requires the parents to be active, so the lock is really on screen
  // before the tap. The checks after the tap look at the lock's own switch.
  ASSERT_TRUE(Get(lock).activeInHierarchy());
  Click(lock);
  RunFrames(1);
  EXPECT_EQ(Keys(), 6);
  EXPECT_FALSE(Entry(1).locked());
  EXPECT_FALSE(Get(lock).activeSelf());
  EXPECT_FALSE(Get("Canvas/Worlds/World0/Entries/Entry0/Play1/Lock1").activeSelf());
}

TEST_F(EpisodeMapTest, PlayingAMissingEpisodeIsRefusedWithoutWritingAnything) {
  OpenMap();
  // A marker value: a play that goes ahead sets SkipIntro to 0, as the next test shows, so a
  // surviving 7 proves that the refusal came before that write.
  prefs().SetInt("SkipIntro", 7);
  Click("Canvas/Worlds/World0/Entries/Entry0/Play1");
  RunFor(1);
  EXPECT_EQ(runtime().activeSceneName(), "selectEpisode");
  EXPECT_EQ(ToastText(), "Episode belum tersedia.");  // the real content, in Indonesian
  EXPECT_EQ(prefs().GetInt("SkipIntro", 0), 7);
  // The entry must not be left on the "loading" sprite when no episode is loading.
  EXPECT_EQ(LookOf(0).sprite, "active");
}

TEST_F(EpisodeMapTest, PlayKeepsTheSavedPlaceAndRestartClearsItBothThroughTheFader) {
  int built = 0;
  // Stands in for the episode so that the play goes ahead, and counts how often the scene is
  // built.
  runtime().scenes().Register("scene1", [&](Engine::Scene&) { ++built; runtime().CreateObject("Episode"); });
  for (bool restart : {false, true}) {
    prefs().SetString("SkipIntroBlock0", "Cafe");
    // A second key for the same saved place. Restart has to clear both, and play has to keep both.
    prefs().SetString("SkipIntroBlock0C0", "Cafe-c");
    prefs().SetInt("SkipIntro", 1);
    prefs().SetString("skipIntroBLock", "x");
    OpenMap();
    Click(std::string("Canvas/Worlds/World0/Entries/Entry0/") + (restart ? "Restart1" : "Play1"));
    // The sprite changes right after the tap, while the scene still has to come through the fader;
    // that is why the test then waits, for up to 2 seconds.
    EXPECT_EQ(LookOf(0).sprite, "loading");
    RunUntil([&] { return runtime().activeSceneName() == "scene1"; }, 2, "the episode");
    EXPECT_EQ(prefs().GetString("SkipIntroBlock0"), restart ? "" : "Cafe");
    EXPECT_EQ(prefs().GetString("SkipIntroBlock0C0"), restart ? "" : "Cafe-c");
    // The fallbacks 9, "y" and -1 differ from the expected values, so a key that is absent fails
    // instead of passing by default.
    EXPECT_EQ(prefs().GetInt("SkipIntro", 9), 0);
    EXPECT_EQ(prefs().GetString("skipIntroBLock", "y"), "");
    EXPECT_EQ(prefs().GetInt("currentWorld", -1), 0);
    EXPECT_EQ(prefs().GetString("Scene_Before"), "selectEpisode");
    EXPECT_EQ(GameState::currentWorld, 0);
    EXPECT_EQ(GameState::currentSubWorldName, "Pertemuan di Kafe Hujan");
  }
  // One build for play and one for restart; more would mean that a single tap loaded the episode
  // twice.
  EXPECT_EQ(built, 2);
}

TEST_F(EpisodeMapTest, APayPerEpisodePanelChargesTheCurrencyItShowsOnce) {
  PlayStoryManager* panel = nullptr;
  LoadServiceScene("Test", [&](Engine::Object& canvas) {
    Engine::Object& o = canvas.CreateChild("Panel");
    panel = &o.AddComponent<PlayStoryManager>();
    panel->scene_name = "scene_special";
    panel->cost = 3;
    panel->currency_str = "Diamond";
    panel->button_play = &o.CreateChild("Play").AddComponent<Engine::Button>();
    panel->button_locked = &o.CreateChild("Locked").AddComponent<Engine::Button>();
    panel->text_cost = &o.CreateChild("Cost").AddComponent<Engine::Label>();
  });
  RunFrames(1);
  EXPECT_EQ(panel->text_cost->text(), "3 Diamond");
  EXPECT_FALSE(panel->button_play->gameObject().activeSelf());
  // A play before the purchase must be answered with a toast. The handler is called directly
  // because the play button is hidden at this point.
  panel->ButtonPlayClick();
  RunFrames(1);
  EXPECT_EQ(ToastText(), "Episode is not opened.");
  // Two diamonds are one short, while 10 keys would be plenty. The refusal therefore shows that
  // the panel looks at the currency it names, and the keys must still be 10 at the end.
  prefs().SetInt("Currency_Balance_1", 2);
  prefs().SetInt("Currency_Balance_2", 10);
  panel->BuyEpisode();
  RunFrames(1);
  EXPECT_EQ(ToastText(), "Insufficient Diamond, 3 Diamond is needed.");
  EXPECT_EQ(dialogs().current()->dialogType, DialogType::ShopDiamond);
  prefs().SetInt("Currency_Balance_1", 7);
  // Two purchases in a row and a third a second later: 7 - 3 leaves 4, so only the first may
  // charge.
  panel->BuyEpisode();
  panel->BuyEpisode();
  RunFor(1);
  panel->BuyEpisode();
  EXPECT_EQ(CurrencyController::GetBalance(Currency::Diamond), 4);
  EXPECT_EQ(CurrencyController::GetBalance(Currency::Key), 10);
  EXPECT_EQ(prefs().GetInt("levelPaid_scene_special"), 1);
  EXPECT_TRUE(panel->button_play->gameObject().activeSelf() && panel->button_play->interactable);
  EXPECT_FALSE(panel->button_locked->gameObject().activeSelf());
}

// unlockedBefore and unlockedAfter are the stored unlockedWorld around the visit; label is the
// high-score text.
struct ScoreCase {
  int hiScore;
  int unlockedBefore;
  const char* label;
  int unlockedAfter;
};
class SetScoreTest : public EpisodeMapTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(SetScoreTest, TheResultScreenShowsTheLevelAndBringsTheOpenWorldInLine) {
  const ScoreCase& c = GetParam();
  prefs().SetInt("HiScoreLevel", c.hiScore);
  prefs().SetInt("unlockedWorld", c.unlockedBefore);
  prefs().SetInt("CurrScoreLevel", 13);
  SetScore* score = nullptr;
  LoadServiceScene("Result", [&](Engine::Object& canvas) {
    score = &canvas.CreateChild("Score").AddComponent<SetScore>();
    score->hiScoreLevelLabel = &canvas.CreateChild("Hi").AddComponent<Engine::Label>();
    score->currScoreLevelLabel = &canvas.CreateChild("Curr").AddComponent<Engine::Label>();
    // A second SetScore created after the first. The first must remain the instance, and the
    // second one's object must be gone from the scene after a frame.
    canvas.CreateChild("Second").AddComponent<SetScore>();
  });
  RunFrames(1);
  EXPECT_EQ(score->hiScoreLevelLabel->text(), c.label);
  EXPECT_EQ(score->currScoreLevelLabel->text(), "BARU SAMPE : Level 13");
  EXPECT_EQ(prefs().GetInt("unlockedWorld", -1), c.unlockedAfter);
  EXPECT_EQ(SetScore::instance, score);
  EXPECT_EQ(runtime().Find("Canvas/Second"), nullptr);
}

// Below level 6 the label falls back to "Level 1", and the unlocked world follows the score even
// downwards, from 3 to 0. Level 6 gives world 1, 30 gives 5, and 90 stops at 14. 95 is out of
// range: it shows "Level 1" and leaves the stored 3 alone.
INSTANTIATE_TEST_SUITE_P(Scores, SetScoreTest,
                         ::testing::Values(ScoreCase{0, 3, "Level 1", 0}, ScoreCase{5, 3, "Level 1", 0},
                                           ScoreCase{6, 0, "Level 6", 1}, ScoreCase{30, 0, "Level 30", 5},
                                           ScoreCase{90, 0, "Level 90", 14}, ScoreCase{95, 3, "Level 1", 3}));

}  // namespace

namespace {

// worlds is how many worlds the map must still show, and logged is a fragment that must appear in
// the log.
struct BrokenMap {
  const char* name;
  std::string text;  // "" no file
  size_t worlds;
  std::string logged;
};
void PrintTo(const BrokenMap& c, std::ostream* os) { *os << c.name; }
class BrokenMapTest : public ServiceFixture, public ::testing::WithParamInterface<BrokenMap> {};

// Builds a map with n worlds of one entry each. The name goes into the JSON as it is, so it must
// not contain quotes or backslashes.
std::string Worlds(int n, const std::string& name = "A") {
  std::string s = R"({"worlds": [)";
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(R"({"entries": [{"id": ")") + name + R"("}]})";
  return s + "]}";
}

TEST_P(BrokenMapTest, ABrokenMapRecordIsLoggedWithItsFileAndTheMapStillOpens) {
  const BrokenMap& c = GetParam();
  TempContent content;
  if (!c.text.empty()) content.Write("Story/EpisodeMap.json", c.text);
  Reset(ContentConfig(content.root()));
  RegisterScenes(runtime().scenes());
  // Capturing starts before the scene loads, because the messages are expected from opening the
  // map.
  Engine::LogCapture log;
  ASSERT_TRUE(runtime().LoadSceneImmediate("selectEpisode"));
  RunFor(0.6);
  EXPECT_TRUE(log.Contains(c.logged)) << log.text();
  EXPECT_EQ(Get("Canvas/Worlds").childCount(), c.worlds);
  // The placeholder object must exist exactly when no world is shown.
  EXPECT_EQ(runtime().Find("Canvas/Empty") != nullptr, c.worlds == 0);
  for (size_t w = 0; w < c.worlds; ++w) {
    const std::string& shown =
        Get("Canvas/Worlds/World" + std::to_string(w) + "/Entries/Entry0/Name").GetComponent<Engine::Label>()->text();
    // Even the world without entries must get an Entry0 with a readable name, and a long name has
    // to respect the byte limit.
    EXPECT_FALSE(shown.empty());
    EXPECT_LE(shown.size(), EpisodeMap::MaxNameLength);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, BrokenMapTest,
    ::testing::Values(BrokenMap{"Missing", "", 0, "Story/EpisodeMap.json: missing"},
                      BrokenMap{"Malformed", "{\n  \"worlds\": [\n", 0, "Story/EpisodeMap.json:3:"},
                      BrokenMap{"WrongType", R"({"worlds": 3})", 0, "worlds"},
                      BrokenMap{"NotAnObject", "[1, 2]", 0, "expected an object at the top level"},
                      BrokenMap{"TooManyWorlds", Worlds(20), 15, "20 worlds; the map shows the first 15"},
                      BrokenMap{"AWorldWithoutEntries", R"({"worlds": [{"entries": []}]})", 1, "world 0 has no entries"},
                      // 100 two-byte letters: cut to 80 bytes, on a character boundary.
                      BrokenMap{"ALongName", Worlds(1, [] {
                                  std::string s;
                                  for (int i = 0; i < 100; ++i) s += "\xC3\xA9";
                                  return s;
                                }()),
                                1, "name longer than 80 bytes; cut"}),
    [](const ::testing::TestParamInfo<BrokenMap>& row) { return std::string(row.param.name); });

}  // namespace
