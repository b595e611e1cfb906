// End-to-end: the real swoonix executable, no display, scripted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/AppProcess.h"

namespace {

// A plain, case-sensitive substring search, so an expected message may sit among other output. An
// empty needle would match anything.
bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// The two waits bracket the three seconds: the title must be absent at 2.9 s and present at 3.1 s.
// Text matching has to be case-sensitive here, since SWOONIX is on the splash while Swoonix must
// not be found.
TEST(HeadlessApp, SplashShowsTheMainMenuAfterThreeSecondsAndNotBefore) {
  ScratchDir dir;
  // The last 0.5 s wait matters for show, not for expect: expect already finds text under the
  // loading wipe, while show prints only what the wipe has uncovered.
  AppRun run = RunScript(dir,
                         "expect SWOONIX\n"
                         "expect-not Swoonix\n"
                         "wait 2.9\n"
                         "expect-not Swoonix\n"
                         "wait 0.2\n"
                         "expect Swoonix\n"
                         "wait 0.5\n"
                         "show\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Only screen lines reach standard output, top to bottom (left to right within a row): the
  // balances with their "+" buttons, the title, the tagline, the ways into the chat app, the room
  // and the story, the hero's costumes owned and their button, the language button.
  EXPECT_EQ(run.out,
            "screen: 50\nscreen: +\nscreen: 0\nscreen: +\nscreen: 0\nscreen: +\n"
            "screen: Swoonix\nscreen: Temukan cinta sejatimu\nscreen: MULAI BRO\nscreen: Kamar\nscreen: Cerita\n"
            "screen: 8/24\nscreen: Kostum\nscreen: Bahasa\nscreen: ID\n");
}

// Each script must stop at its first bad line with exit code 1, and standard output must stay
// empty.
TEST(HeadlessApp, FailingLineExitsOneNamingItsNumberAndText) {
  struct Case {
    const char* script;
    const char* expected;
  };
  const Case cases[] = {
      {"wait 0.1\n# a comment\nexpect Nope\nshow\n", "script line 3: expect Nope: no visible text contains \"Nope\""},
      {"until Nope 0.5\n", "script line 1: until Nope 0.5: no visible text contains \"Nope\" after 0.5 s"},
      {"expect-not SWOONIX\n", "script line 1: expect-not SWOONIX: a visible text contains \"SWOONIX\""},
      {"scene nowhere\n", "no scene named \"nowhere\" (scenes: CostumeSelection, DindaStory, LarasStory, RoomScene, SekarStory, StorySample, "
                           "SwoonixMainmenu, TalkingScene, gameOver, gameSuccess, mainMenu, scene1, scene2, scene3, selectEpisode, "
                           "splash)"},
      // Checked before anything runs: the show on line 1 prints nothing.
      {"show\nfly away\n", "script line 2: fly away: unknown command 'fly'"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    AppRun run = RunScript(dir, c.script);
    EXPECT_EQ(run.exitCode, 1) << c.script;
    EXPECT_TRUE(Has(run.err, c.expected)) << c.script << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.script;
  }
}

// Covers the four outcomes of a tap: covered widget, exactly one match, several matches and no
// match. Only the single uncovered match is pressed; the others end the script with exit code 1.
TEST(HeadlessApp, TapPressesTheOneWidgetByLabelOrNameAndListsCandidatesOtherwise) {
  ScratchDir dir;
  // Until the fader has uncovered the menu, its wipe takes the taps.
  AppRun covered = RunScript(dir, "until Bahasa 5\ntap Bahasa\n");
  EXPECT_EQ(covered.exitCode, 1);
  EXPECT_TRUE(Has(covered.err, "\"Bahasa\" (Canvas/LanguageButton) is covered by TransitionCanvas/UITransition"))
      << covered.err;

  // The visible label and the object's name must reach the same button. The expect-not before the
  // tap shows that the dialog was not already open, so its title afterwards can only come from the
  // press.
  for (const char* target : {"Bahasa", "LanguageButton"}) {
    AppRun pressed = RunScript(dir, std::string("until Bahasa 5\nwait 0.6\nexpect-not \"Pilih Bahasa\"\ntap ") +
                                        target + "\nwait 0.3\nexpect \"Pilih Bahasa\"\n");
    EXPECT_EQ(pressed.exitCode, 0) << target << "\n" << pressed.err;
  }

  AppRun ambiguous = RunScript(dir, "until Bahasa 5\nwait 0.6\ntap +\n");
  EXPECT_EQ(ambiguous.exitCode, 1);
  // The three "+" buttons; the balance pills around them match only through them and do not count.
  EXPECT_TRUE(Has(ambiguous.err, "3 visible interactable widgets match \"+\"")) << ambiguous.err;

  AppRun none = RunScript(dir, "until Bahasa 5\nwait 0.6\ntap Begin\n");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(Has(none.err, "script line 3: tap Begin: no visible interactable widget is labelled or named \"Begin\""))
      << none.err;
  // The text checked is only the start of the list, ending at the first "+" button, so candidates
  // after it are not pinned. Renaming or adding a widget ahead of that point changes the expected
  // text.
  EXPECT_TRUE(Has(none.err, "candidates: \"Kostum\" (Canvas/CostumeButton), \"Bahasa\" (Canvas/LanguageButton), "
                            "\"MULAI BRO\" (Canvas/PlayButton), \"Kamar\" (Canvas/RoomButton), \"Cerita\" (Canvas/StoryButton), "
                            "\"50\" (Canvas/TopBar/CoinButton), \"+\" (Canvas/TopBar/CoinButton/CoinPlus)"))
      << none.err;
}

TEST(HeadlessApp, MessagesListOnlyWhatShowWouldShow) {
  ScratchDir dir;
  // The menu is up but still under the loading wipe: none of it is readable or in reach.
  AppRun until = RunScript(dir, "until Bahasa 5\nuntil Nope 0\n");
  // A timeout of 0 makes until check and fail at once, while the wipe still covers the menu. The
  // newline in the expected text proves that the list ends after the wipe's own label.
  EXPECT_EQ(until.exitCode, 1);
  EXPECT_TRUE(Has(until.err, "after 0 s; visible: \"Memuat...\"\n")) << until.err;
  AppRun tap = RunScript(dir, "until Bahasa 5\ntap Begin\n");
  EXPECT_EQ(tap.exitCode, 1);
  EXPECT_TRUE(Has(tap.err, "named \"Begin\"; candidates: none\n")) << tap.err;
}

// Quitting is accepted when nothing is left to run or when the very next line is quit; any other
// remaining line turns it into a failure.
TEST(HeadlessApp, TheGameQuittingBeforeTheScriptsEndIsAFailureUnlessQuitComesNext) {
  ScratchDir dir;
  const std::string toQuit = "until Bahasa 5\nwait 0.6\nkey back\nwait 0.5\ntap Ya\n";
  AppRun early = RunScript(dir, toQuit + "wait 0.5\nexpect Nope\n");
  EXPECT_EQ(early.exitCode, 1);
  EXPECT_TRUE(Has(early.err, "script line 5: tap Ya: the game quit here, before line 6 (2 more line(s) not run)"))
      << early.err;
  for (const std::string& ending : {std::string(), std::string("quit\n")}) {
    AppRun run = RunScript(dir, toQuit + ending);
    EXPECT_EQ(run.exitCode, 0) << ending << run.err;
  }
}

TEST(HeadlessApp, ContentThatIsNoFolderOrHoldsNoPackIsRefused) {
  ScratchDir dir;
  std::ofstream(dir / "file.txt") << "x";
  // Creates a folder that exists and is not bare, yet has none of the required content, so the
  // third case fails on the missing pack and not on a missing path.
  std::filesystem::create_directories(dir / "empty/Localization");
  struct Case {
    std::string content, said;
  };
  const Case cases[] = {
      {(dir / "file.txt").string(), "is not a folder"},
      {(dir / "missing").string(), "does not exist"},
      {(dir / "empty").string(), "holds no content pack (missing Config/GameConfig.json, Room/SwoonixChat/)"},
  };
  for (const Case& c : cases) {
    AppRun run = RunApp({"--headless", "--content", c.content, "--script", "-"});
    EXPECT_EQ(run.exitCode, 1) << c.content;
    EXPECT_TRUE(Has(run.err, c.said)) << run.err;
    // The same bad folder gives exit code 2 from the script play subcommand but 1 from the game
    // itself.
    AppRun play = RunApp({"script", "play", "--content", c.content});
    EXPECT_EQ(play.exitCode, 2) << c.content;
    EXPECT_TRUE(Has(play.err, c.said)) << play.err;
  }
}

// Values are set out of order, with a negative number and a quoted string containing a space. The
// exact comparison also proves that the run stored no keys besides these four, and that a script
// ending without quit still saves.
TEST(HeadlessApp, PrefsSetByAScriptAreSavedAndPrintedSorted) {
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();
  AppRun run = RunScript(dir,
                         "pref int Coins 250\n"
                         "pref string Name \"Aira K\"\n"
                         "pref float Volume 0.5\n"
                         "pref int Beta -3\n",
                         {"--save", save});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  AppRun prefs = RunApp({"prefs", "--save", save});
  EXPECT_EQ(prefs.exitCode, 0) << prefs.err;
  EXPECT_EQ(prefs.out, "{\"ints\":{\"Beta\":-3,\"Coins\":250},\"floats\":{\"Volume\":0.5},\"strings\":{\"Name\":\"Aira K\"}}\n");
}

TEST(HeadlessApp, WithoutSaveTheDefaultFileIsNeverTouched) {
  ScratchDir dir;
  // Pointing the data home at the scratch folder puts the default save location under it, so the
  // check can look for the swoonix folder there and the user's real save stays out of the test.
  std::vector<std::string> env = {"XDG_DATA_HOME=" + dir.path().string()};
  AppRun run = RunScript(dir, "pref int Coins 5\n", {}, env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "swoonix"));
  AppRun prefs = RunApp({"prefs"}, "", env);
  EXPECT_EQ(prefs.exitCode, 1);
  EXPECT_NE(prefs.err.find("no such save file"), std::string::npos) << prefs.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "swoonix"));  // looking creates nothing either
}

TEST(HeadlessApp, QuitStopsTheScriptAndSaves) {
  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();
  // The expect after quit would fail the run if it were reached, so exit code 0 proves that the
  // script stopped there.
  AppRun run = RunScript(dir, "pref int Coins 7\nquit\nexpect Nope\n", {"--save", save});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(RunApp({"prefs", "--save", save}).out, "\"Coins\":7"));
}

// Exit code 2 means the command line itself was wrong; 1 means it was understood but the game
// could not start, as with no display or an unreadable script.
TEST(App, CommandLineErrorsAndMissingDisplayExitWithDistinctCodes) {
  AppRun help = RunApp({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* word : {"--headless", "--content", "--save", "--seed", "--fps", "--script", "prefs", "tap-at",
                           "expect-not", "screenshot", "key back", "pref int|float|string"})
    EXPECT_TRUE(Has(help.out, word)) << word;

  AppRun unknown = RunApp({"--fullscreen"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(Has(unknown.err, "unknown option '--fullscreen'")) << unknown.err;

  // With no arguments the game wants a window, so this case needs a child process that has no
  // display to connect to.
  AppRun window = RunApp({});
  EXPECT_EQ(window.exitCode, 1);
  EXPECT_TRUE(Has(window.err, "no display")) << window.err;

  AppRun unreadable = RunApp({"--headless", "--script", "/nonexistent/script.swx"});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_TRUE(Has(unreadable.err, "cannot read the script")) << unreadable.err;
}

}  // namespace
