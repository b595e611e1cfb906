// The game's real splash and main menu scenes, built from the game's content and played
// through the input system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/Dialog.h"
#include "game/economy/DialogController.h"
#include "game/shared/GameMaster.h"
#include "game/economy/GetTimeService.h"
#include "game/economy/HeartManager.h"
#include "game/infra/LocalizationManager.h"
#include "game/infra/UITransition.h"
#include "game/room/SkinManager.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "game/scenes/Scenes.h"
#include "game/shared/Currency.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

// Fixture that starts the game on its content and registers its real scenes before the test body
// runs. A test stores its prefs first and then calls Open, so that what the scene shows comes from
// the store. After that it acts through Click or PressBack and lets simulated time pass with
// RunFor, RunFrames or RunUntil before it checks the outcome.
class MainMenuSceneTest : public SceneFixture {
 public:
  // Registration comes after Reset, because the scenes go into the registry of the runtime that
  // Reset sets up. A test that calls Reset again has to register them again, as the one with the
  // bare content pack does.
  MainMenuSceneTest() {
    Reset(ServiceFixture::ContentConfig(ContentRoot()));
    RegisterScenes(runtime().scenes());
  }

  // Loads a scene and lets its fader uncover it.
  void Open(const std::string& scene) {
    // On a failed load ASSERT_TRUE returns from Open, not from the test that called it, so the
    // checks after Open still run and fail in turn.
    ASSERT_TRUE(runtime().LoadSceneImmediate(scene));
    RunFor(0.6);
  }
  // A scene the menu could lead to, empty but for a marker.
  void RegisterTarget(const std::string& scene) {
    // The lambda asks for runtime() when the scene is loaded, not when it is registered.
    runtime().scenes().Register(scene, [this](Engine::Scene&) { runtime().CreateObject("Target"); });
  }
  // Press and release get a frame each, so the input system sees the key go down before it comes
  // up. A call therefore advances the game by two frames.
  void PressBack() {
    runtime().input().QueueKey(Engine::Key::Back, true);
    RunFrames(1);
    runtime().input().QueueKey(Engine::Key::Back, false);
    RunFrames(1);
  }
  // The path must lead to an object with a Label, as the component is dereferenced unchecked.
  std::string Text(const std::string& path) { return Get(path).GetComponent<Engine::Label>()->text(); }
  // Dialogs are looked for in the persistent scene, not among the menu's own objects.
  size_t OpenDialogs() { return runtime().persistentScene().FindAll<Dialog>().size(); }
  // Null while there is no controller; callers assert the result before they use it.
  Dialog* Current() { return DialogController::instance ? DialogController::instance->current() : nullptr; }
};

// The time-service probe runs on the menu, where the player meets it; it shows nothing.
TEST_F(MainMenuSceneTest, TheMenuCarriesTheTimeProbeAndItsLivesCounter) {
  runtime().prefs().SetInt("lives", 2);
  Open("mainMenu");
  Engine::Object& probe = Get("TimeProbe");
  auto* time = probe.GetComponent<GetTimeService>();
  auto* hearts = probe.GetComponent<HeartManager>();
  ASSERT_NE(time, nullptr);
  ASSERT_NE(hearts, nullptr);
  // Compares addresses: the counter must be wired to the service on its own object, not to another
  // instance.
  EXPECT_EQ(hearts->getTimeService, time);
  EXPECT_EQ(hearts->lives, 2);
  // The answer arrives some time after loading, so the test polls for at most 2 s; the last
  // argument names what it waits for.
  RunUntil([time] { return time->dateReceived; }, 2, "the probe's time");
}

TEST_F(MainMenuSceneTest, ShowsTheHeroInHisSavedLookBreathingAndBlinking) {
  // The stored numbers pick items by index: hair 1 is the spiky one and jacket 2 the bomber. No
  // top is stored, so the tee expected below is the default.
  runtime().prefs().SetInt("YouHair", 1);
  runtime().prefs().SetInt("YouJacket", 2);
  Open("mainMenu");
  SkinManager* hero = Get("Canvas/Emblem/Hero/0.You").GetComponent<SkinManager>();
  ASSERT_TRUE(hero);
  Engine::Skeleton* skeleton = hero->view().skeleton();
  ASSERT_TRUE(skeleton);
  // Gives an empty string for a missing slot or one with nothing attached, so that a bare slot
  // fails the comparison below instead of dereferencing null.
  auto shown = [&](const char* slot) {
    Engine::Slot* s = skeleton->findSlot(slot);
    return s && s->attachment ? s->attachment->imagePath : std::string();
  };
  EXPECT_EQ(shown("HairFront"), "You/hair_Spiky_front.png");
  EXPECT_EQ(shown("Jacket"), "You/jacket_Bomber_Jacket.png");
  EXPECT_EQ(shown("Top"), "You/outfit_Tee_Top.png");
  Engine::AnimationState* state = hero->view().state();
  // Idle and blink run on separate tracks, 0 and 11, so neither replaces the other. The assertion
  // guards the dereferences that follow.
  ASSERT_TRUE(state->getCurrent(0) && state->getCurrent(11));
  EXPECT_EQ(state->getCurrent(0)->animationName(), "Action/Idle");
  EXPECT_TRUE(state->getCurrent(0)->loop);
  EXPECT_EQ(state->getCurrent(11)->animationName(), "Eye/You/Blink");
  // The heart gives way to him; its glow stays behind him.
  EXPECT_FALSE(runtime().Find("Canvas/Emblem/Heart"));
  EXPECT_TRUE(runtime().Find("Canvas/Emblem/GlowOuter"));
}

TEST_F(MainMenuSceneTest, SplashFadesIntoTheMenuAtThreeSecondsWithOneMasterForTheRun) {
  ASSERT_TRUE(runtime().LoadSceneImmediate("splash"));
  // The two waits bracket the change at 3 s: at 2.9 s the splash is still active but already
  // fading, and at 3.1 s the menu has taken over.
  RunFor(2.9);
  EXPECT_EQ(runtime().activeSceneName(), "splash");
  EXPECT_TRUE(runtime().FindFirst<UITransition>()->isFading());
  RunFor(0.2);
  EXPECT_EQ(runtime().activeSceneName(), "mainMenu");
  EXPECT_EQ(runtime().prefs().GetString("Scene_Before"), "splash");

  // Back into the menu through its own fader: the persistent parts stay single.
  runtime().FindFirst<UITransition>()->FadeOut("mainMenu");
  RunFor(1);
  EXPECT_EQ(runtime().activeSceneName(), "mainMenu");
  // Going from the menu to the menu leaves the earlier entry alone: it still reads "splash", not
  // "mainMenu".
  EXPECT_EQ(runtime().prefs().GetString("Scene_Before"), "splash");
  // A second load that made its own copy would bring the count to 2.
  EXPECT_EQ(runtime().persistentScene().FindAll<GameMaster>(true).size(), 1u);
  EXPECT_EQ(runtime().persistentScene().FindAll<LocalizationManager>(true).size(), 1u);
  EXPECT_TRUE(runtime().Find("ToastCanvas/Toast"));
  EXPECT_TRUE(runtime().Find("TransitionCanvas/UIClick"));
}

TEST_F(MainMenuSceneTest, BalancesShowTheStoredAmountsAndOpenTheirShop) {
  // Balance 1 is the diamonds. The coins and keys have nothing stored and show their starting
  // amounts, 50 and 0.
  runtime().prefs().SetInt("Currency_Balance_1", 12);
  Open("mainMenu");
  EXPECT_EQ(Text("Canvas/TopBar/CoinButton/CoinBalance"), "50");
  EXPECT_EQ(Text("Canvas/TopBar/DiamondButton/DiamondBalance"), "12");
  EXPECT_EQ(Text("Canvas/TopBar/KeyButton/KeyBalance"), "0");
  // The scene is not reloaded here, so the 3 proves that a label on screen follows a credit.
  CurrencyController::CreditBalance(Currency::Key, 3);
  EXPECT_EQ(Text("Canvas/TopBar/KeyButton/KeyBalance"), "3");

  struct Case {
    const char* path;
    DialogType shop;
  };
  // Each currency is tried twice, on the pill and on the "+" nested in it; both must open the same
  // shop.
  const Case cases[] = {{"Canvas/TopBar/CoinButton", DialogType::Shop},
                        {"Canvas/TopBar/CoinButton/CoinPlus", DialogType::Shop},
                        {"Canvas/TopBar/DiamondButton", DialogType::ShopDiamond},
                        {"Canvas/TopBar/DiamondButton/DiamondPlus", DialogType::ShopDiamond},
                        {"Canvas/TopBar/KeyButton", DialogType::ShopKey},
                        {"Canvas/TopBar/KeyButton/KeyPlus", DialogType::ShopKey}};
  for (const Case& c : cases) {
    Click(c.path);
    ASSERT_TRUE(Current()) << c.path;
    EXPECT_EQ(Current()->dialogType, c.shop) << c.path;
    // The "+" lies inside the pill's button, so a click handled by both would show up here as 2
    // dialogs.
    EXPECT_EQ(OpenDialogs(), 1u) << c.path;
    DialogController::instance->CloseCurrentDialog();
    // Gives the dialog time to close; one still there would spoil the count for the next case.
    RunFor(0.4);
    EXPECT_EQ(OpenDialogs(), 0u) << c.path;
  }
}

// A damaged or absurd store must not push a balance over its pill's icon and "+".
TEST_F(MainMenuSceneTest, AHugeBalanceShrinksIntoItsLabelAndASmallOneGetsItsSizeBack) {
  runtime().prefs().SetInt("Currency_Balance_0", 2147483647);
  // The lowest 32-bit int, written as a subtraction because 2147483648 does not fit an int before
  // the minus sign is applied. With its sign it takes 11 characters, one more than the highest
  // value above.
  runtime().prefs().SetInt("Currency_Balance_1", -2147483647 - 1);
  Open("mainMenu");
  const char* paths[] = {"Canvas/TopBar/CoinButton/CoinBalance", "Canvas/TopBar/DiamondButton/DiamondBalance"};
  // The key balance is short and keeps its full font size, so it serves as the measure for the
  // other two. This relies on the three labels being authored at one size.
  float full = Get("Canvas/TopBar/KeyButton/KeyBalance").GetComponent<Engine::Label>()->fontSize;
  for (const char* path : paths) {
    Engine::Label& label = *Get(path).GetComponent<Engine::Label>();
    EXPECT_LE(label.preferredWidth(), label.rect().rect().width + 0.5f) << path;
    EXPECT_LT(label.fontSize, full) << path;
  }
  // 2147483647 - (2147483647 - 7) leaves 7, a text short enough for the full size again.
  CurrencyController::DebitBalance(Currency::Coin, 2147483647 - 7);
  Engine::Label& coins = *Get(paths[0]).GetComponent<Engine::Label>();
  EXPECT_EQ(coins.text(), "7");
  EXPECT_EQ(coins.fontSize, full);
}

TEST_F(MainMenuSceneTest, SceneLinksAppearOnlyForScenesThatExistAndFadeIntoThem) {
  Open("mainMenu");
  // The chat app, the room and the episode map are built-in scenes.
  EXPECT_TRUE(runtime().Find("Canvas/PlayButton"));
  EXPECT_TRUE(runtime().Find("Canvas/StoryButton"));
  EXPECT_TRUE(runtime().Find("Canvas/RoomButton"));

  struct Case {
    const char* scene;
    const char* button;
    const char* caption;
  };
  const Case cases[] = {{"SwoonixMainmenu", "Canvas/PlayButton", "MULAI BRO"},
                        {"RoomScene", "Canvas/RoomButton", "Kamar"},
                        {"selectEpisode", "Canvas/StoryButton", "Cerita"}};
  for (const Case& c : cases) RegisterTarget(c.scene);
  for (const Case& c : cases) {
    // The previous case ended in its target scene, so the menu is loaded afresh for each button.
    Open("mainMenu");
    EXPECT_EQ(Text(std::string(c.button) + "/Label"), c.caption);
    Click(c.button);
    EXPECT_EQ(runtime().activeSceneName(), "mainMenu") << "a fade comes first";
    // The fade's length is not pinned down: the test polls for up to 2 s and stops as soon as the
    // target is active.
    RunUntil([&] { return runtime().activeSceneName() == c.scene; }, 2, c.scene);
    EXPECT_EQ(runtime().prefs().GetString("Scene_Before"), "mainMenu");
  }
}

TEST_F(MainMenuSceneTest, LanguageSwitchRedrawsEveryLocalizedLabelAndLaterDialogs) {
  Open("mainMenu");
  EXPECT_EQ(Text("Canvas/Tagline"), "Temukan cinta sejatimu");
  EXPECT_FALSE(Get("Canvas/LanguageBackdrop").activeSelf());
  Click("Canvas/LanguageButton");
  RunFor(0.3);
  EXPECT_TRUE(Get("Canvas/LanguagePanel").activeSelf());
  EXPECT_TRUE(Get("Canvas/LanguageBackdrop").activeSelf());

  Click("Canvas/LanguagePanel/English");
  EXPECT_EQ(runtime().prefs().GetString("LangPref"), "en");
  EXPECT_EQ(Text("Canvas/Tagline"), "Find your true love");
  EXPECT_EQ(Text("Canvas/LanguageButton/Label"), "Language");
  EXPECT_EQ(Text("Canvas/LanguageButton/Badge/Label"), "EN");
  // This label sits on the fader's canvas, outside the menu's own, and must be redrawn as well.
  EXPECT_EQ(Text("TransitionCanvas/UITransition/LoadingImage/Label"), "Loading...");
  EXPECT_EQ(Text("Canvas/LanguagePanel/Title"), "Choose Language");
  RunFor(0.4);
  EXPECT_FALSE(Get("Canvas/LanguagePanel").activeSelf());
  EXPECT_FALSE(Get("Canvas/LanguageBackdrop").activeSelf());

  // The table follows too: a dialog built now speaks English.
  Click("Canvas/TopBar/CoinButton");
  RunFrames(1);
  ASSERT_TRUE(Current());
  EXPECT_EQ(Current()->gameObject().Find("Panel/Title")->GetComponent<Engine::Label>()->text(), "Coin Shop");
}

TEST_F(MainMenuSceneTest, StartingInEnglishSwitchesBackToTheAuthoredIndonesian) {
  // With English stored from the start, the labels are already translated when the menu first
  // shows. The switch back must still find the Indonesian texts they were authored with.
  runtime().prefs().SetString("LangPref", "en");
  Open("mainMenu");
  EXPECT_EQ(Text("Canvas/Tagline"), "Find your true love");
  Click("Canvas/LanguageButton");
  RunFor(0.3);
  Click("Canvas/LanguagePanel/Indonesian");
  EXPECT_EQ(runtime().prefs().GetString("LangPref"), "id");
  EXPECT_EQ(Text("Canvas/Tagline"), "Temukan cinta sejatimu");
  EXPECT_EQ(Text("Canvas/LanguageButton/Label"), "Bahasa");
  EXPECT_EQ(Text("Canvas/LanguageButton/Badge/Label"), "ID");
}

TEST_F(MainMenuSceneTest, BackClosesThePanelOrTheDialogElseAsksToQuitAndYesQuits) {
  Open("mainMenu");
  PressBack();
  ASSERT_TRUE(Current());
  EXPECT_EQ(Current()->dialogType, DialogType::QuitGame);
  // Lets the dialog finish opening, so that the next press meets it in its settled state.
  RunFor(0.4);
  // The back key that closes a dialog opens nothing in its place.
  PressBack();
  RunFor(0.4);
  EXPECT_EQ(OpenDialogs(), 0u);

  Click("Canvas/LanguageButton");
  RunFor(0.3);
  PressBack();
  RunFor(0.4);
  EXPECT_FALSE(Get("Canvas/LanguagePanel").activeSelf());
  // The press was used up by the language panel; had it also reached the menu, the quit dialog
  // would be open here.
  EXPECT_EQ(OpenDialogs(), 0u);

  PressBack();
  RunFor(0.4);
  ASSERT_TRUE(Current());
  // Asking is not quitting: the request must stay unset until Yes is clicked.
  EXPECT_FALSE(runtime().quitRequested());
  // The path is taken from the open dialog itself, so the test does not depend on where dialogs
  // are placed.
  Click(Current()->gameObject().Path() + "/Panel/Yes");
  EXPECT_TRUE(runtime().quitRequested());
}

TEST_F(MainMenuSceneTest, UsesTheContentsArtAndDrawsShapesWhereItHasNone) {
  Open("mainMenu");
  for (const char* icon : {"CoinButton/CoinIcon", "DiamondButton/DiamondIcon", "KeyButton/KeyIcon"}) {
    Engine::Image* art = Get(std::string("Canvas/TopBar/") + icon).GetComponent<Engine::Image>();
    ASSERT_TRUE(art) << icon;
    EXPECT_TRUE(art->sprite) << icon;
  }
  // A dialog's answers have the panel's rounded corners in their own colours.
  PressBack();
  ASSERT_TRUE(Current());
  for (const char* answer : {"Panel/Yes", "Panel/No"}) {
    Engine::Object* o = Current()->gameObject().Find(answer);
    ASSERT_TRUE(o) << answer;
    const Engine::Image& face = *o->GetComponent<Engine::Image>();
    EXPECT_TRUE(face.sprite) << answer;
    // A sliced sprite stretches only between its borders, which keeps the corners round at the
    // button's size.
    EXPECT_EQ(face.type, Engine::Image::Type::Sliced) << answer;
    EXPECT_LT(face.color.g, 0.9f) << answer;  // tinted, not the art's white
  }
  DialogController::instance->CloseCurrentDialog();
  RunFor(0.4);

  // The same scenes from a content pack with texts and shops but no interface art.
  TempContent bare;
  for (const char* folder : {"Localization", "Shop"})
    std::filesystem::copy(ContentRoot() / folder, bare.root() / folder, std::filesystem::copy_options::recursive);
  // Starts the game anew on the bare pack. Objects found before this line must not be used after
  // it.
  Reset(ServiceFixture::ContentConfig(bare.root()));
  RegisterScenes(runtime().scenes());
  ASSERT_TRUE(runtime().LoadSceneImmediate("splash"));
  // 3 s of splash and the 0.6 s that Open also allows for the fader to uncover the menu.
  RunFor(3.6);
  ASSERT_EQ(runtime().activeSceneName(), "mainMenu");
  for (const char* icon : {"CoinButton/CoinIcon", "DiamondButton/DiamondIcon", "KeyButton/KeyIcon"}) {
    Engine::Object& drawn = Get(std::string("Canvas/TopBar/") + icon);
    // Without art there is no Image on the icon itself; child objects make up the shape instead.
    EXPECT_FALSE(drawn.GetComponent<Engine::Image>()) << icon;
    EXPECT_GT(drawn.childCount(), 0u) << icon;
  }
  // The heart is back: with the full content it gives way to the hero, whose art this pack lacks.
  EXPECT_GT(Get("Canvas/Emblem/Heart").childCount(), 0u);
  Click("Canvas/TopBar/KeyButton/KeyPlus");
  ASSERT_TRUE(Current());
  EXPECT_EQ(Current()->dialogType, DialogType::ShopKey);
}

}  // namespace

namespace {

// The costume panel dresses the hero: the menu's buttons give way on the panel's timeline, and
// his look changes only when he wears what he owns.
TEST_F(MainMenuSceneTest, TheCostumePanelDressesTheHeroWhileTheMenuGivesWay) {
  Open("mainMenu");
  // Eight kinds with one free item each, of 24 items on offer (one hairstyle is locked).
  EXPECT_EQ(Text("Canvas/CostumeButton/Owned"), "8/24");
  Click("Canvas/CostumeButton");
  RunFrames(15);  // 0.25 s
  for (const char* gone : {"Canvas/PlayButton", "Canvas/RoomButton", "Canvas/StoryButton", "Canvas/LanguageButton",
                           "Canvas/CostumeButton"})
    EXPECT_FLOAT_EQ(Get(gone).rect().localScale.x, 0) << gone;
  // The title folds along y, while the tagline and the buttons are checked along x.
  EXPECT_FLOAT_EQ(Get("Canvas/Title").rect().localScale.y, 0);
  EXPECT_FLOAT_EQ(Get("Canvas/Tagline").rect().localScale.x, 0);
  EXPECT_FLOAT_EQ(Get("Canvas/CostumePanel").rect().localScale.x, 1);
  EXPECT_TRUE(Get("Canvas/Emblem/Arrows").activeSelf());
  EXPECT_LT(Get("Canvas/Emblem").rect().anchoredPosition.x, -200);

  // His big figure and back: each slide ends where he stands.
  const Engine::Vec2 rest = Get("Canvas/Emblem/Hero").rect().anchoredPosition;
  for (const char* arrow : {"Canvas/Emblem/Arrows/Next", "Canvas/Emblem/Arrows/Previous"}) {
    Click(arrow);
    RunFor(0.6);
    // Exact equality is meant: a slide that stopped slightly off would add up with each use of the
    // arrows.
    EXPECT_EQ(Get("Canvas/Emblem/Hero").rect().anchoredPosition, rest) << arrow;
  }
  // Next and then Previous lead back to the start, so the normal figure is active and the big one
  // is not.
  EXPECT_TRUE(Get("Canvas/Emblem/Hero/0.You").activeSelf());
  EXPECT_FALSE(Get("Canvas/Emblem/Hero/0.YouBig").activeSelf());

  SkinManager& hero = *Get("Canvas/Emblem/Hero/0.You").GetComponent<SkinManager>();
  Click("Canvas/CostumePanel/Tabs/Hair");
  Click("Canvas/CostumePanel/Costumes/YouCostumes/Viewport/Content/Hair_01_Spiky");
  // Clicking the locked hairstyle already changes the model, although nothing has been bought;
  // closing the panel has to undo this.
  EXPECT_EQ(hero.baseModel.hair.hairSkin, "Front/You/Hair/Spiky");
  Click("Canvas/CostumePanel/CloseButton");
  RunFrames(15);
  EXPECT_EQ(hero.baseModel.hair.hairSkin, "Front/You/Hair/Short") << "a preview he does not own ends with the panel";
  for (const char* back : {"Canvas/PlayButton", "Canvas/LanguageButton", "Canvas/CostumeButton"})
    EXPECT_FLOAT_EQ(Get(back).rect().localScale.x, 1) << back;
  EXPECT_FLOAT_EQ(Get("Canvas/Title").rect().localScale.y, 1);
  EXPECT_FALSE(Get("Canvas/Emblem/Arrows").activeSelf());
  // The fallback of -1 tells a stored 0, the short hair, from a key that was never written.
  EXPECT_EQ(runtime().prefs().GetInt("YouHair", -1), 0);
}

}  // namespace
