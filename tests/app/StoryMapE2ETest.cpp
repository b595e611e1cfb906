// End-to-end through the real binary: a player out of keys on the episode map watches a
// rewarded video from the key shop, is credited, and unlocks the next episode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/AppProcess.h"

namespace {

// Plays the episode map's key shop, adverts and notices by script in separate runs of the program,
// and judges each run by its exit code, its error text and what it left in the save. Every test
// gets its own scratch directory and save file from the fixture. Scripts drive the game with taps
// and waits and check texts on screen as they go, so a missing text fails the run itself. What was
// paid or unlocked is then read back from the same save by a second command.
bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

class StoryMapE2E : public ::testing::Test {
 protected:
  ScratchDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in order of
  // declaration.
  std::string save = (dir / "prefs.db").string();
  AppRun Play(const std::string& script) { return RunScript(dir, script, {"--save", save}); }
  // A process of its own reads the save, so call it once Play has returned.
  std::string Stored() { return RunApp({"prefs", "--save", save}).out; }
};

// Ends in a newline so that further commands can be appended directly.
constexpr const char* ToMap =
    "until Cerita 6\n"
    "wait 0.6\n"
    "tap Cerita\n"
    "until \"Pilih Episode\" 2\n"
    "wait 0.6\n";

TEST_F(StoryMapE2E, OutOfKeysAWatchedVideoPaysAKeyThatUnlocksTheNextEpisode) {
  AppRun run = Play(std::string(ToMap) +
                    "tap Unlock2\n"
                    "wait 0.6\n"
                    "expect \"Membuka episode ini seharga 1 kunci. Kamu punya 0.\"\n"
                    "expect \"Toko Kunci\"\n"
                    "tap \"Tonton video  +1 Kunci\"\n"
                    "until \"Hadiah dalam 5 dtk\" 1\n"
                    // Skipped: nothing paid, and the unit loads again.
                    "ads house-rewarded-keys close\n"
                    "wait 1.5\n"
                    "expect-not \"Kamu mendapatkan kunci\"\n"
                    "tap \"Tonton video  +1 Kunci\"\n"
                    "until \"Hadiah dalam 5 dtk\" 1\n"
                    "ads house-rewarded-keys earn\n"
                    "wait 0.6\n"
                    "expect \"Kamu mendapatkan kunci\"\n"
                    "tap Ok\n"
                    "wait 0.6\n"
                    "tap Unlock2\n"
                    "wait 0.3\n"
                    "show\n");
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  std::string stored = Stored();
  // The balance goes 0, 1, 0: the closed video pays nothing, the earned one pays a key and the
  // unlock spends it. Zero alone would look the same as never being paid, so the two world entries
  // below prove the purchase.
  EXPECT_TRUE(Has(stored, "\"Currency_Balance_2\":0")) << stored;
  EXPECT_TRUE(Has(stored, "\"paidWorld_1\":1")) << stored;
  EXPECT_TRUE(Has(stored, "\"unlockedWorld\":1")) << stored;
  EXPECT_TRUE(Has(stored, "\"ActionTime_rewarded_video\"")) << stored;
}

TEST_F(StoryMapE2E, NoFillMeansNoVideoAndAScriptedOutcomeThatNamesNoAdvertFails) {
  AppRun run = Play(
      "ads * empty\n"
      "until Cerita 6\n"
      "wait 3\n"
      "tap KeyPlus\n"
      "wait 0.6\n"
      "tap \"Tonton video  +1 Kunci\"\n"
      "wait 0.3\n"
      "expect \"Hadiah belum tersedia.\"\n"
      "ads house-rewarded-keys earn\n");
  EXPECT_EQ(run.exitCode, 1);
  // The script's last command is the one meant to fail. Exit code 1 would also follow from an
  // earlier step failing, so the message pins down which one did.
  EXPECT_TRUE(Has(run.err, "no advert of unit \"house-rewarded-keys\" is on screen")) << run.err;
  EXPECT_FALSE(Has(Stored(), "Currency_Balance_2\":1"));
}

// The map's notices and the house's advert card follow the player's language, like every other text.
TEST_F(StoryMapE2E, TheMapsNoticesAreInThePlayersLanguage) {
  struct Case {
    const char* language;
    const char* keyShort;
    const char* notYet;
    const char* countdown;
    const char* reached;  // a damaged store's negative level reads as 0
    const char* locked;
  };
  // Values are matched to the fields by position, and all are strings, so a swapped pair would
  // still compile.
  const Case cases[] = {{"id", "Membuka episode ini seharga 1 kunci. Kamu punya 0.", "Episode belum tersedia.", "Hadiah dalam 5 dtk",
                         "BARU SAMPE : Level 0", "*Episode Terkunci (1 kunci)"},
                        {"en", "Opening this episode costs 1 key. You have 0.", "Episode is not available yet.", "Reward in 5 s",
                         "REACHED : Level 0", "*Episode Locked (1 key)"}};
  // A content pack whose first episode is not there yet: the map refuses it with the notice.
  const std::filesystem::path content = dir / "content";
  // Works on a copy, since the next step deletes an episode that the source tree must keep.
  std::filesystem::copy(SWOONIX_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(content / "Story/scene1");
  for (const Case& c : cases) {
    auto expect = [](const char* text) { return std::string("expect \"") + text + "\"\n"; };
    // Both languages share one save. The advert is closed, not earned, so the second run still
    // starts with the 0 keys its notice names; language and level are set afresh each time. Taps
    // use object names rather than captions, which lets one script serve both languages.
    AppRun run = RunScript(dir, std::string("pref string LangPref ") + c.language + "\n" + "pref int CurrScoreLevel -5\n" +
                      "until Swoonix 6\nwait 0.6\n" + "tap StoryButton\nwait 1.5\n" + expect(c.locked) +
                      "tap Play1\nwait 0.3\n" + expect(c.notYet) + "wait 2.5\ntap Unlock2\nwait 0.3\n" +
                      expect(c.keyShort) + "tap WatchVideo\nwait 0.2\n" + expect(c.countdown) +
                      "ads house-rewarded-keys close\nwait 0.5\nscene gameOver\nwait 1\n" + expect(c.reached),
                           {"--save", save, "--content", content.string()});
    EXPECT_EQ(run.exitCode, 0) << c.language << run.err << run.out;
  }
}

TEST_F(StoryMapE2E, TheAdsCommandRejectsWhatItDoesNotKnow) {
  // The unit is one the other tests use, so only the outcome word is unknown.
  AppRun run = Play("ads house-rewarded-keys maybe\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Has(run.err, "usage: ads UNIT fill|empty|error|close|earn")) << run.err;
}

}  // namespace
