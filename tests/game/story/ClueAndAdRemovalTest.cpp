// Clues and per-episode ad removal: bought once, shown in the player's language, refused with
// the matching shop, and the ten-minute interstitial timer that respects the removal.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/shared/Currency.h"
#include "game/story/ClueDialogs.h"
#include "tests/game/infra/AdFixture.h"

namespace {

// Drives the clue button and the remove-ads button in a small scene, with balances and bought-once
// flags held in the prefs store. Open writes the prefs before it builds the scene, so the
// components start from the stored state; a test then taps, lets frames run and reads back
// balances, toasts, dialogs and flags. The parameterized suites reuse this for refusals and for
// unusual flag values. The interstitial tests derive from it but build their own scene around the
// timer, where elapsed play time is the input.
class ClueTest : public AdFixture {
 public:
  ButtonOpenClueDialog* clue = nullptr;
  ButtonRemoveAdDialog* removeAds = nullptr;
  void Open(const std::string& scene, const std::string& language, int keys, int diamonds) {
    runtime().prefs().SetString("currentSceneName", scene);
    runtime().prefs().SetString("LangPref", language);
    // Balance 2 holds the keys and balance 1 the diamonds; swapping them would fund the wrong
    // purchase.
    runtime().prefs().SetInt("Currency_Balance_2", keys);
    runtime().prefs().SetInt("Currency_Balance_1", diamonds);
    LoadAdScene(false, [&](Engine::Object& canvas) {
      Engine::Object& c = canvas.CreateChild("Clue");
      c.AddComponent<Engine::Image>();
      c.AddComponent<Engine::Button>();
      clue = &c.AddComponent<ButtonOpenClueDialog>();
      Engine::Object& r = canvas.CreateChild("RemoveAds");
      // Moves this button off the default position, where the clue button already sits.
      r.rect().anchoredPosition = {0, -400};
      r.AddComponent<Engine::Image>();
      r.AddComponent<Engine::Button>();
      removeAds = &r.AddComponent<ButtonRemoveAdDialog>();
      removeAds->removeAdText = &r.CreateChild("Text").AddComponent<Engine::Label>();
      // Starts non-empty, so a later check for "" shows that the purchase cleared the label.
      removeAds->removeAdText->SetText("Hapus iklan");
    });
    RunFrames(1);
  }
  int Keys() { return CurrencyController::GetBalance(Currency::Key); }
  int Diamonds() { return CurrencyController::GetBalance(Currency::Diamond); }
  // Gives "" when no clue dialog or label exists, so a prefix check fails with a message instead
  // of dereferencing null.
  std::string ClueShown() {
    return OpenClueDialog::instance && OpenClueDialog::instance->clueText ? OpenClueDialog::instance->clueText->text()
                                                                          : "";
  }
};

TEST_F(ClueTest, AClueIsChargedOnceAndShownInThePlayersLanguage) {
  Open("scene2", "en", 3, 0);
  Click("Canvas/Clue");
  RunFor(0.5);
  EXPECT_EQ(Keys(), 2);
  EXPECT_EQ(ToastText(), "Successfully Opened Clue Episode.");
  EXPECT_EQ(runtime().prefs().GetInt("clueOpened_scene2"), 1);
  // rfind with position 0 can match only at the start, which makes this a starts-with test.
  EXPECT_EQ(ClueShown().rfind("Episode 2 clues", 0), 0u) << ClueShown();
  // Closed before the second tap, so the text checked at the end comes from a second opening,
  // which must not take another key.
  dialogs().CloseCurrentDialog();
  RunFor(0.5);
  Click("Canvas/Clue");
  RunFor(0.5);
  EXPECT_EQ(Keys(), 2);
  EXPECT_NE(ClueShown().find("tell her where you are"), std::string::npos);
}

TEST_F(ClueTest, ADoubleTapOnTheClueButtonChargesOnce) {
  Open("scene1", "id", 3, 0);
  Click("Canvas/Clue");
  // No RunFor separates the taps, so the first purchase has to guard against the second at once: 3
  // keys become 2, not 1.
  Click("Canvas/Clue");
  RunFor(0.5);
  EXPECT_EQ(Keys(), 2);
  EXPECT_EQ(ClueShown().rfind("Petunjuk Episode 1", 0), 0u) << ClueShown();
}

// keys is both the starting and the expected final balance, since a refusal must cost nothing.
struct RefusedClue {
  const char* name;
  std::string scene, language;
  int keys;
  const char* toast;
  bool keyShop;
};
void PrintTo(const RefusedClue& c, std::ostream* os) { *os << c.name; }
class RefusedClueTest : public ClueTest, public ::testing::WithParamInterface<RefusedClue> {};

TEST_P(RefusedClueTest, NoClueIsSoldWithoutKeysOrWithoutItsText) {
  const RefusedClue& c = GetParam();
  Open(c.scene, c.language, c.keys, 0);
  clue->OnButtonClick();
  RunFor(0.5);
  EXPECT_EQ(Keys(), c.keys);
  EXPECT_EQ(ToastText(), c.toast);
  EXPECT_EQ(runtime().prefs().GetInt("clueOpened_" + c.scene), 0);
  // current() is checked first because a refusal without the key shop may leave no dialog open.
  bool shop = dialogs().current() && dialogs().current()->dialogType == DialogType::ShopKey;
  EXPECT_EQ(shop, c.keyShop);
  EXPECT_EQ(OpenClueDialog::instance, nullptr);
}

// Only the first row lacks keys. The others hold 5 against a price of 1, so their refusal must
// come from the missing text, and no shop may open. The last scene name would lead out of the
// language's folder and gets the same answer as an absent text.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedClueTest,
    ::testing::Values(RefusedClue{"NoKeys", "scene1", "id", 0, "A clue costs 1 key. You have 0.", true},
                      RefusedClue{"NoTextForTheEpisode", "scene9", "id", 5, "Clue is not available for this episode.",
                                  false},
                      RefusedClue{"ALanguageThePathDoesNotTake", "scene1", "fr", 5,
                                  "Clue is not available for this episode.", false},
                      RefusedClue{"ASceneNameWithSeparators", "../Config/GameConfig", "id", 5,
                                  "Clue is not available for this episode.", false}),
    [](const ::testing::TestParamInfo<RefusedClue>& row) { return std::string(row.param.name); });

TEST_F(ClueTest, AnOverlongClueFileShowsItsBeginning) {
  TempContent content;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "\xC3\xA9";  // 6000 bytes of a two-byte letter
  content.Write("ClueAnswers/id/scene1.txt", text);
  Reset(ContentConfig(content.root()));
  Engine::LogCapture log;
  std::optional<std::string> shown = ButtonOpenClueDialog::ClueText("id", "scene1");
  ASSERT_TRUE(shown);
  // The limit is even, so the cut falls between two-byte letters: 2000 bytes hold 1000 of them.
  EXPECT_EQ(shown->size(), ButtonOpenClueDialog::MaxClueBytes);
  EXPECT_TRUE(log.Contains("longer than 2000 bytes"));
}

TEST_F(ClueTest, RemovingAdsCostsDiamondsOnceAndAShortageOpensTheDiamondShop) {
  Open("scene3", "id", 0, 4);
  Click("Canvas/RemoveAds");
  RunFrames(1);
  EXPECT_EQ(ToastText(), "Removing the ads costs 5 diamonds. You have 4.");
  EXPECT_EQ(dialogs().current()->dialogType, DialogType::ShopDiamond);
  EXPECT_EQ(Diamonds(), 4);
  dialogs().CloseCurrentDialog();
  RunFor(0.5);
  // Written straight to the store with the scene still open, so the next tap must read the current
  // balance. 12 - 5 leaves 7; a second charge would leave 2.
  runtime().prefs().SetInt("Currency_Balance_1", 12);
  Click("Canvas/RemoveAds");
  Click("Canvas/RemoveAds");
  EXPECT_EQ(Diamonds(), 7);
  EXPECT_EQ(runtime().prefs().GetInt("adsRemoved_scene3"), 1);
  EXPECT_EQ(ToastText(), "Ads has been removed for this episode.");
  EXPECT_FALSE(removeAds->button->interactable);
  EXPECT_EQ(removeAds->removeAdText->text(), "");
  // A later visit shows it bought.
  Open("scene3", "id", 0, 7);
  // Open leaves adsRemoved_scene3 alone, and 7 diamonds would cover the price, so the disabled
  // state comes from the stored flag.
  EXPECT_FALSE(removeAds->button->interactable);
}

// A bought-once flag holding 2 or -1 (an edited save) reads as bought everywhere: nothing is
// charged again, and the remove-ads button shows it bought.
class BoughtFlagTest : public ClueTest, public ::testing::WithParamInterface<int> {};

TEST_P(BoughtFlagTest, AnyNonZeroFlagIsBoughtAndNeverChargedAgain) {
  bool set = GetParam() != 0;
  // Set before Open, which does not touch these flags, so the buttons start up with them.
  runtime().prefs().SetInt("clueOpened_scene1", GetParam());
  runtime().prefs().SetInt("adsRemoved_scene1", GetParam());
  Open("scene1", "id", 3, 10);
  EXPECT_EQ(removeAds->button->interactable, !set);
  Click("Canvas/Clue");
  RunFor(0.5);
  EXPECT_EQ(Keys(), set ? 3 : 2);
  EXPECT_EQ(ClueShown().rfind("Petunjuk Episode 1", 0), 0u) << ClueShown();
  // Calls the handler directly, so its own check of the flag is tested even where the button is
  // disabled. Only the 0 row pays: 10 - 5 = 5.
  removeAds->OnButtonClick();
  RunFrames(1);
  EXPECT_EQ(Diamonds(), set ? 10 : 5);
}

INSTANTIATE_TEST_SUITE_P(Values, BoughtFlagTest, ::testing::Values(0, 1, 2, -1));

class InterstitialTimerTest : public ClueTest {
 public:
  int shown = 0;
  MobileAdController* timer = nullptr;
  void Enter(bool removed) {
    runtime().prefs().SetString("currentSceneName", "scene1");
    runtime().prefs().SetInt("adsRemoved_scene1", removed ? 1 : 0);
    LoadAdScene(true, [&](Engine::Object& canvas) {
      timer = &canvas.CreateChild("Timer").AddComponent<MobileAdController>();
      timer->period = 5;  // set in the scene; the timer insists on 600
    });
  }
};

TEST_F(InterstitialTimerTest, AfterTwentyFiveMinutesOfPlayTheFirstTwoFramesEachAskForAnInterstitial) {
  LoadServiceScene("Before");
  // Play time builds up in a scene without the timer, so the timer meets 1500 s on entry and has
  // to catch up in steps of 600.
  RunFor(25 * 60);
  Enter(false);
  ASSERT_TRUE(ads().IsInterstitialLoaded());
  // The scene's first frames: 1500 s is past 600 and 1200, not 1800.
  EXPECT_EQ(timer->nextActionTime, 1800);
  EXPECT_EQ(timer->period, 600);
}

TEST_F(InterstitialTimerTest, TheTimerAsksEveryTenMinutesUnlessAdsAreRemoved) {
  for (bool removed : {false, true}) {
    Enter(removed);
    // Eleven minutes are 660 s, which passes 600 once and stays short of 1200. With ads removed
    // the next time stays at 600.
    for (int minute = 0; minute < 11; ++minute) {
      RunFor(60);
      if (sim().AnyCard()) {
        ++shown;
        // Closing the card keeps the next minute's check from counting the same one again.
        sim().CloseCard(Interstitial);
      }
    }
    EXPECT_EQ(shown, removed ? 0 : 1) << removed;
    EXPECT_EQ(timer->nextActionTime, removed ? 600 : 1200) << removed;
    shown = 0;
    // The second pass gets a fresh runtime, so it does not continue from the first pass's state.
    Reset(ContentConfig(ContentRoot()));
  }
}

}  // namespace
