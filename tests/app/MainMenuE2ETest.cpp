// End-to-end: the real swoonix executable plays the splash and the main menu, scripted, and
// what it stored is read back with `swoonix prefs`.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/AppProcess.h"

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// From the start to the main menu with its fade-in finished.
constexpr const char* ToMenu = "until Swoonix 5\nwait 0.6\n";

class MainMenuE2E : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();

  AppRun Play(const std::string& script) { return RunScript(dir, script, {"--save", save}); }
  std::string Stored() { return RunApp({"prefs", "--save", save}).out; }
};

TEST_F(MainMenuE2E, CoinShopExchangesDiamondsForCoinsAndTheBalancesAreStored) {
  AppRun run = Play(std::string("pref int Currency_Balance_1 12\n") + ToMenu +
                    "tap CoinPlus\n"
                    "wait 0.5\n"
                    "expect \"Toko Koin\"\n"
                    "tap ExchangeCoin1\n"  // 550 coins for 5 diamonds
                    "show\n"
                    "tap ExchangeCoin2\n"  // 10 diamonds: short
                    "wait 0.3\n"
                    "expect \"Berlian tidak cukup\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The menu's pill and the shop's label both show the new balances, nothing the old ones.
  for (const char* line : {"screen: 600\n", "screen: 7\n"}) {
    size_t first = run.out.find(line);
    ASSERT_NE(first, std::string::npos) << line << run.out;
    EXPECT_NE(run.out.find(line, first + 1), std::string::npos) << line << run.out;
  }
  EXPECT_FALSE(Has(run.out, "screen: 50\n")) << run.out;
  EXPECT_FALSE(Has(run.out, "screen: 12\n")) << run.out;

  std::string stored = Stored();
  EXPECT_TRUE(Has(stored, "\"Currency_Balance_0\":600")) << stored;
  EXPECT_TRUE(Has(stored, "\"Currency_Balance_1\":7")) << stored;
}

TEST_F(MainMenuE2E, LanguageButtonSwitchesTheMenuToEnglishForThisAndLaterRuns) {
  AppRun run = Play(std::string(ToMenu) +
                    "expect \"Temukan cinta sejatimu\"\n"
                    "tap Bahasa\n"
                    "wait 0.4\n"
                    "expect \"Pilih Bahasa\"\n"
                    "tap English\n"
                    "wait 0.4\n"
                    "expect \"Find your true love\"\n"
                    "expect Language\n"
                    "expect-not Bahasa\n"
                    "tap Language\n"
                    "wait 0.4\n"
                    "expect \"Choose Language\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(Stored(), "\"LangPref\":\"en\""));

  AppRun again = Play(std::string(ToMenu) + "expect \"Find your true love\"\nexpect EN\n");
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

TEST_F(MainMenuE2E, SplashFadesIntoTheMenuAndRecordsTheSceneLeft) {
  AppRun run = Play(
      "expect SWOONIX\n"
      "wait 2.9\n"
      "expect-not Swoonix\n"
      "expect Memuat...\n"  // the wipe covers the splash on its way out
      "wait 0.2\n"
      "expect Swoonix\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(Stored(), "\"Scene_Before\":\"splash\""));
}

TEST_F(MainMenuE2E, BackKeyAsksToQuitAndYesQuitsTheGame) {
  AppRun run = Play(std::string(ToMenu) +
                    "key back\n"
                    "wait 0.4\n"
                    "expect \"Yakin mau keluar dari game?\"\n"
                    "tap Tidak\n"
                    "wait 0.4\n"
                    "expect-not Keluar\n"
                    "key back\n"
                    "wait 0.4\n"
                    "tap Ya\n"
                    "expect Nope\n");  // never runs: the game has quit
  // A quit with lines left to run is reported as such.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("tap Ya: the game quit here, before line"), std::string::npos) << run.err;
}

}  // namespace
