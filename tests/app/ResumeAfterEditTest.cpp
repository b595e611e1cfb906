// Saves made on one version of the content, resumed by the real game on the next: the chat goes on
// where the player stood (or as near before it as the edit left), and `content diff` says so
// beforehand, with what the player would see.
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/AppProcess.h"

namespace fs = std::filesystem;

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

const std::string SekarEpisode1 = "Room/SwoonixChat/Sekar/id/Episode 1.txt";

// Into Sekar's chat (matched from the start, the first of the list).
const std::string OpenChat =
    "pref int Swoonix_First_Chatting 1\nscene SwoonixMainmenu\nwait 0.7\ntap Obrolan\nwait 0.3\ntap-at 540 350\n"
    "wait 0.5\n";
// An empty spot of the open chat: a tap there goes on.
const std::string TapOn = "tap-at 540 1850\n";

// One copy of the sample content for the suite: the chat file under test is written into it.
class ResumeAfterEdit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = std::make_unique<ScratchDir>();
    fs::copy(SWOONIX_SOURCE_DIR "/content", *shared_ / "content", fs::copy_options::recursive);
  }
  static void TearDownTestSuite() { shared_.reset(); }
  static fs::path Content() { return *shared_ / "content"; }

  ScratchDir dir;
  std::string save = (dir / "prefs.db").string();

  AppRun Play(const std::string& script) {
    return RunScript(dir, script, {"--content", Content().string(), "--save", save});
  }
  std::string Stored() { return RunApp({"prefs", "--save", save}).out; }
  // `content diff` between two folders holding only Sekar's first episode.
  AppRun Diff(const std::string& before, const std::string& after, bool json = false) {
    Write(dir / "old" / SekarEpisode1, before);
    Write(dir / "new" / SekarEpisode1, after);
    std::vector<std::string> args = {"content", "diff", (dir / "old").string(), (dir / "new").string()};
    if (json) args.push_back("--json");
    return RunApp(args);
  }

 private:
  static std::unique_ptr<ScratchDir> shared_;
};
std::unique_ptr<ScratchDir> ResumeAfterEdit::shared_;

// The script the saves are made on. Steps: 0 Satu, 1 wait, 2 Dua, 3 choice, 4 loadOption, 5 label,
// 6 hero, 7 wait, 8 goto, 9 label, 10 hero, 11 label, 12 Tiga, 13 wait, 14 Empat, 15 ending.
const std::string Base =
    "spawnChat(LeftChat;\"Satu\")\n"
    "waitForClick()\n"
    "spawnChat(LeftChat;\"Dua\")\n"
    "spawnChoice(Choice;\"You\"_\"Kopi hitam\";\"k\";\"0C\"_\"Teh manis\";\"t\";\"0C\"_ _ )\n"
    "loadOption()\n"
    "::OptionChat == \"k\"::\n"
    "spawnChat(RightChat;\"Kopi hitam\")\n"
    "waitForClick()\n"
    "goto(after)\n"
    "::OptionChat == \"t\"::\n"
    "spawnChat(RightChat;\"Teh manis\")\n"
    "::OptionChat == \"after\"::\n"
    "spawnChat(LeftChat;\"Tiga\")\n"
    "waitForClick()\n"
    "spawnChat(LeftChat;\"Empat\")\n"
    "setEndChat(success; \"Selesai.\")\n";

// A priced reply between two lines.
const std::string PaidReply =
    "spawnChat(LeftChat;\"Satu\")\n"
    "spawnChatBtn(RightChat;\"You\";\"Mau dong\";\"5C\")\n"
    "waitForClick()\n"
    "spawnChat(LeftChat;\"Dua\")\n"
    "setEndChat(success; \"Selesai.\")\n";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Where the saves stand: after the first wait, on the choice, and on the wait inside its first answer.
// After a line whose next step is not a line, the chat waits for a tap before playing it.
const std::string AtFirstWait = TapOn + "until Satu 15\nwait 2\n" + TapOn + "wait 1.5\nexpect \"Ketuk untuk lanjut\"\n";
const std::string AtChoice = AtFirstWait + TapOn + "until \"Teh manis\" 15\nwait 1\n";
const std::string InFirstAnswer = AtChoice + "tap \"Kopi hitam\"\nuntil \"Kopi hitam\" 5\nwait 2\n";

struct Edit {
  const char* name;
  std::string after;
  // Played on the old script up to the save.
  std::string toSave;
  // The line the game logs on resuming (empty: the save's step is where it was, nothing logged),
  // then what the player meets.
  std::string logSays;
  std::string then;
  // The whole stored history once that is done (her lines by their text, the hero's marked
  // "> "): nothing lost, nothing twice.
  std::vector<std::string> history;
  // What `content diff` says about that save (and must not say), and its exit code.
  std::string diffSays;
  std::string diffNot;
  int diffExit;
  // The script the save is made on, and a value the store holds at the end.
  std::string before = Base;
  std::string holds = {};
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

const std::string Moved = "Sekar: the script changed under the save; ";

const Edit Edits[] = {
    {"LineInsertedBeforeTheSavedStep",
     Replace(Base, "spawnChat(LeftChat;\"Satu\")\n",
             "spawnChat(LeftChat;\"Baru\")\nspawnChat(LeftChat;\"Lagi\")\nspawnChat(LeftChat;\"Satu\")\n"),
     AtFirstWait, Moved + "its step 1 is now step 3", TapOn + "until Dua 15\nexpect-not Baru\n", {"Satu", "Dua"},
     "moves: Sekar/id/Episode 1: step 1 moved to step 3", "breaks", 0},
    {"LineInsertedAtTheSavedStep",
     Replace(Base, "waitForClick()\nspawnChat(LeftChat;\"Dua\")",
             "spawnChat(LeftChat;\"Baru\")\nspawnChat(LeftChat;\"Lagi\")\nwaitForClick()\nspawnChat(LeftChat;\"Dua\")"),
     AtFirstWait, Moved + "its step 1 is now step 3", TapOn + "until Dua 15\n", {"Satu", "Dua"},
     "moves: Sekar/id/Episode 1: step 1 moved to step 3", "breaks", 0},
    {"LineInsertedAfterTheSavedStep",
     Replace(Base, "waitForClick()\nspawnChat(LeftChat;\"Dua\")",
             "waitForClick()\nspawnChat(LeftChat;\"Baru\")\nspawnChat(LeftChat;\"Dua\")"),
     AtFirstWait, "", TapOn + "until Baru 15\nuntil Dua 15\n", {"Satu", "Baru", "Dua"}, "", "step 1 ", 0},
    {"SavedLineChanged",
     Replace(Base, "waitForClick()\nspawnChat(LeftChat;\"Dua\")",
             "spawnChatBtn(RightChat;\"Oke deh\")\nspawnChat(LeftChat;\"Dua\")"),
     AtFirstWait, Moved + "its step at position 2 is gone, resumed after the last line still there",
     "until \"Oke deh\" 15\nexpect-not Dua\n", {"Satu"},
     "breaks: Sekar/id/Episode 1: step 1 changed or vanished; a save on `waitForClick()` resumes after "
     "`spawnChat(LeftChat;\"Satu\")` and plays on from `spawnChatBtn(RightChat;\"Oke deh\")`",
     "", 1},
    {"OptionRemoved",
     Replace(Replace(Base, "_\"Teh manis\";\"t\";\"0C\"_ _ )", "_ _ _ )"),
             "::OptionChat == \"t\"::\nspawnChat(RightChat;\"Teh manis\")\n", ""),
     AtChoice, Moved + "its step at position 4 is gone, resumed after the last line still there",
     "until \"Kopi hitam\" 15\nexpect-not \"Teh manis\"\n", {"Satu", "Dua"},
     "breaks: Sekar/id/Episode 1: step 3 changed or vanished; a save on `spawnChoice(", "", 1},
    // The key changes in the choice too: a save on the choice breaks, one inside the answer does not.
    {"LabelRenamed",
     Replace(Replace(Base, "::OptionChat == \"k\"::", "::OptionChat == \"kopi\"::"), "\"k\";\"0C\"",
             "\"kopi\";\"0C\""),
     InFirstAnswer, "", TapOn + "until Tiga 15\nexpect-not \"Teh manis\"\n", {"Satu", "Dua", "> Kopi hitam", "Tiga"},
     "breaks: Sekar/id/Episode 1: step 3 ",
     "step 7 ", 1},
    // A paid reply pressed before a step that changed: the walk back stops at the reply.
    {"PaidReplyBeforeAChangedStep",
     Replace(PaidReply, "waitForClick()", "spawnChatBtn(RightChat;\"Oke deh\")"),
     TapOn + "until \"Mau dong\" 15\nwait 1\ntap \"Mau dong\"\nwait 3\nexpect \"Ketuk untuk lanjut\"\n",
     Moved + "its step at position 3 is gone, resumed after the last line still there",
     "until \"Oke deh\" 15\n", {"Satu", ">> Mau dong"},
     "a save on `waitForClick()` resumes after `spawnChatBtn(RightChat;\"You\";\"Mau dong\";\"5C\")`", "", 1,
     PaidReply},
};

class ResumeAfterEditTable : public ResumeAfterEdit, public ::testing::WithParamInterface<Edit> {};

TEST_P(ResumeAfterEditTable, ResumesWhereTheSaveStoodOrJustBeforeAndTheDiffSaysSo) {
  const Edit& e = GetParam();
  Write(Content() / SekarEpisode1, e.before);
  AppRun first = Play(OpenChat + e.toSave + "quit\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  std::string before = Stored();
  ASSERT_TRUE(Has(before, "\"StepFingerprint_History_Conversation_Data_Sekar\":\"id:")) << before;

  Write(Content() / SekarEpisode1, e.after);
  AppRun next = Play(OpenChat + "wait 0.5\n" + e.then + "quit\n");
  EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
  std::string stored = Stored();
  EXPECT_TRUE(Has(stored, "\"SekarTemp_Amount_History_Conversation_Data\":" + std::to_string(e.history.size())))
      << stored;
  for (size_t i = 0; i < e.history.size(); ++i) {
    const std::string& h = e.history[i];
    // Hers, the hero's line in the script, or the line a reply button stores.
    std::string line = h.starts_with("> ")    ? "RightChat;\\\"" + h.substr(2)
                       : h.starts_with(">> ") ? "RightChat;\\\"You\\\";\\\"" + h.substr(3)
                                              : "LeftChat;\\\"" + h;
    EXPECT_TRUE(Has(stored, "\"SekarHistory_Conversation_Data_" + std::to_string(i) + "\":\"spawnChat(" + line +
                                "\\\")\""))
        << i << stored;
  }
  if (!e.holds.empty()) {
    EXPECT_TRUE(Has(stored, e.holds)) << stored;
  }
  if (e.logSays.empty()) {
    EXPECT_FALSE(Has(next.err, "the script changed under the save")) << next.err;
  } else {
    EXPECT_TRUE(Has(next.err, e.logSays)) << next.err;
  }

  AppRun diff = Diff(e.before, e.after);
  EXPECT_EQ(diff.exitCode, e.diffExit) << diff.out << diff.err;
  if (!e.diffSays.empty()) {
    EXPECT_TRUE(Has(diff.out, e.diffSays)) << diff.out;
  }
  if (!e.diffNot.empty()) {
    EXPECT_FALSE(Has(diff.out, e.diffNot)) << diff.out;
  }
}

// Sekar's first episode as the sample shipped it before her answers got the hero's lines (two lines
// more before her cooldown): a player who stood at that cooldown goes on after it.
TEST_F(ResumeAfterEdit, ASaveFromThePreviousSampleResumesAtItsCooldown) {
  const std::string previous = ReadFile(SWOONIX_TEST_DATA "/resume/Sekar Episode 1 before the hero's answers.txt");
  const std::string current = ReadFile(SWOONIX_SOURCE_DIR "/content/" + SekarEpisode1);
  ASSERT_FALSE(previous.empty());
  Write(Content() / SekarEpisode1, previous);
  AppRun first = Play(OpenChat + TapOn + "until \"Tulisanmu lucu\" 15\nwait 0.5\n" +
                      "tap \"Tulisanmu lucu kok. Kopinya juga enak!\"\nuntil Serius? 15\nwait 7\n" +
                      "tap CloseButton\nwait 0.5\n" + TapOn + "until \"Jelas hati!\" 20\nwait 1\n" +
                      "tap \"Jelas hati!\"\nuntil 01:5 20\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_TRUE(Has(Stored(), "\"StepNumber_History_Conversation_Data_Sekar\":17"));

  Write(Content() / SekarEpisode1, current);
  AppRun next = Play(OpenChat + "until 01:5 5\ntap SkipButton\nuntil \"Aku balik\" 15\nwait 0.5\nquit\n");
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_TRUE(Has(next.err, "Sekar: the script changed under the save; its step 16 is now step 18")) << next.err;
  std::string stored = Stored();
  // One skip paid, and her line before the cooldown stored once: she did not go away again.
  EXPECT_TRUE(Has(stored, "\"Currency_Balance_0\":30")) << stored;
  const std::string away = "spawnChat(LeftChat;\\\"Eh, ada pelanggan";
  size_t once = stored.find(away);
  ASSERT_NE(once, std::string::npos) << stored;
  EXPECT_EQ(stored.find(away, once + 1), std::string::npos) << stored;
  EXPECT_TRUE(Has(stored, "\"SekarHistory_Conversation_Data_9\":\"spawnChat(LeftChat;\\\"Sekar\\\";\\\"Aku balik!"))
      << stored;

  // Checked before release, the edit only moves places: the game finds each again.
  AppRun diff = Diff(previous, current);
  EXPECT_EQ(diff.exitCode, 0) << diff.out << diff.err;
  EXPECT_TRUE(Has(diff.out, "moves: Sekar/id/Episode 1: step 16 moved to step 18; a save on `setCooldown(120;20C)`"))
      << diff.out;
}

// Quit while her answer to a paid reply is still typing: the reply was sent and paid, so the
// reopened chat goes on after it instead of offering it again.
TEST_F(ResumeAfterEdit, APaidReplySentJustBeforeQuittingIsNotOfferedAgain) {
  Write(Content() / SekarEpisode1, PaidReply);
  AppRun first = Play(OpenChat + TapOn + "until \"Mau dong\" 15\nwait 1\ntap \"Mau dong\"\nwait 0.2\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_TRUE(Has(Stored(), "\"Currency_Balance_0\":45"));
  AppRun next = Play(OpenChat + "wait 2\n" + TapOn + "until Dua 15\nquit\n");
  EXPECT_EQ(next.exitCode, 0) << next.err;
  std::string stored = Stored();
  EXPECT_TRUE(Has(stored, "\"Currency_Balance_0\":45")) << stored;
  EXPECT_TRUE(Has(stored, "\"SekarTemp_Amount_History_Conversation_Data\":3")) << stored;
}

// The episode file renamed (and a line put in front): the save goes on in the new file after the
// newest line it played there.
TEST_F(ResumeAfterEdit, ASaveWhoseEpisodeFileWasRenamedGoesOnInTheFileThatHasItsLines) {
  Write(Content() / SekarEpisode1, Base);
  AppRun first = Play(OpenChat + AtChoice + "quit\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;

  const fs::path renamed = Content() / "Room/SwoonixChat/Sekar/id/Episode 1 - Kafe.txt";
  const std::string edited = "spawnChat(LeftChat;\"Baru\")\n" + Base;
  fs::remove(Content() / SekarEpisode1);
  Write(renamed, edited);
  AppRun next = Play(OpenChat + "until \"Teh manis\" 15\nquit\n");
  fs::remove(renamed);
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_TRUE(Has(next.err, "Sekar: the save's episode \"Episode 1\" is gone from the script; resumed after the last "
                            "line still there (Room/SwoonixChat/Sekar/id/Episode 1 - Kafe.txt:4)"))
      << next.err;
  std::string stored = Stored();
  EXPECT_TRUE(Has(stored, "\"Sekar_Swoonix_Episode_Selected\":\"Episode 1 - Kafe\"")) << stored;
  EXPECT_TRUE(Has(stored, "\"StepNumber_History_Conversation_Data_Sekar\":5")) << stored;

  Write(dir / "old" / SekarEpisode1, Base);
  Write(dir / "new/Room/SwoonixChat/Sekar/id/Episode 1 - Kafe.txt", edited);
  AppRun diff = RunApp({"content", "diff", (dir / "old").string(), (dir / "new").string()});
  EXPECT_EQ(diff.exitCode, 1);
  EXPECT_TRUE(Has(diff.out, "breaks: Sekar/id/Episode 1: the episode file is gone; a save in it goes on in \"Episode 1 "
                            "- Kafe\" after the newest line it played that is there"))
      << diff.out;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// scene1 with its chat block "Phone" renamed, as a writer would: every mention of it.
std::string RenamedPhone(const std::string& episode) { return ReplaceAll(episode, "Phone", "Telepon"); }

TEST_F(ResumeAfterEdit, AReplayWhoseBlockWasRenamedStartsTheEpisodeFromItsStartAndSaysWhy) {
  const fs::path episode = Content() / "Story/scene1/episode.txt";
  const std::string current = ReadFile(episode);
  Write(episode, RenamedPhone(current));
  // What a replay from the game over leaves in the store when the old episode stood at "Phone".
  AppRun run = Play("pref int SkipIntro 1\npref string SkipIntroBlock Phone\npref string SkipIntroBlock0 Phone\n"
                    "pref string CurrBlockName Phone\nscene scene1\nuntil \"Sore itu hujan\" 15\nquit\n");
  Write(episode, current);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.err, "scene1: the stored resume block \"Phone\" is not a block of this scene any more")) << run.err;
}

// Two small content folders: scene1 and one chat file, before and after a writer's edit.
TEST_F(ResumeAfterEdit, DiffListsEveryStoredPlaceAStoryOrAPurchaseEditBreaksWithBothPlaces) {
  const fs::path scene = fs::path(SWOONIX_SOURCE_DIR "/content/Story/scene1");
  const std::string episode = ReadFile(scene / "episode.txt");
  const std::string english = ReadFile(scene / "lines.en.txt");
  const std::string layout = ReadFile(scene / "layout.json");
  for (const char* side : {"old", "new"}) {
    Write(dir / side / "Story/scene1/lines.en.txt", english);
    Write(dir / side / "Story/scene1/layout.json", layout);
  }
  Write(dir / "old/Story/scene1/episode.txt", episode);
  std::string edited = RenamedPhone(episode);
  edited = Replace(edited, "var int score = 0", "var float score = 0");
  edited = Replace(edited, "var kept bool treated", "var bool treated");
  edited = Replace(edited, "tiba-tiba, deras", "tiba-tiba, lebat");
  edited = Replace(edited, "setpref \"currentSceneName\" = \"scene1\"\n", "");
  Write(dir / "new/Story/scene1/episode.txt", edited);
  const std::string picture = "spawnChat(LeftChat;\"Nih\")\nspawnImage(ChatPhotoLeft;\"sekar_latte\";600;800;10C)\n";
  AppRun diff = Diff(picture, Replace(picture, "sekar_latte", "sekar_rainy_window"));
  EXPECT_EQ(diff.exitCode, 1) << diff.out << diff.err;
  const std::string before = (dir / "old").string(), after = (dir / "new").string();
  // Lines as the sample has them today, so a writer's edit of scene1 does not break the test.
  auto at = [](const std::string& text, const std::string& needle) {
    size_t pos = text.find(needle);
    EXPECT_NE(pos, std::string::npos) << needle;
    return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(std::min(pos, text.size())), '\n'));
  };
  const std::string oldFile = before + "/Story/scene1/episode.txt:", newFile = after + "/Story/scene1/episode.txt:";
  const std::string lines[] = {
      oldFile + at(episode, "== Phone\n") + " -> " + after + "/Story/scene1/episode.txt: breaks: scene1: stored resume "
          "block (\"CurrBlockName\") \"Phone\" vanished; a save holding it resumes at the episode's start",
      oldFile + at(episode, "var int score") + " -> " + newFile + at(edited, "var float score") +
          ": breaks: scene1: the stored variable \"score\" changed from int to float",
      oldFile + at(episode, "var kept bool treated") + " -> " + newFile + at(edited, "var bool treated") +
          ": breaks: scene1: the kept variable \"treated\" is no longer kept; what the player bought is not read back",
      oldFile + at(episode, "#line:i1") + " -> " + newFile + at(edited, "#line:i1") + ": breaks: scene1: \"i1\" "
          "changed in Indonesian but not in English; an English player reads the old line",
      oldFile + at(episode, "setpref \"currentSceneName\"") + " -> -: breaks: currentSceneName: nothing writes "
          "\"currentSceneName\" any more",
      before + "/" + SekarEpisode1 + ":2 -> -: breaks: Sekar: the paid item \"sekar_latte\" is sold no more",
  };
  for (const std::string& line : lines) EXPECT_TRUE(Has(diff.out, line)) << line << "\n" << diff.out;

  AppRun json = RunApp({"content", "diff", before, after, "--json"});
  EXPECT_EQ(json.exitCode, 1);
  EXPECT_TRUE(Has(json.out, "\"breaks\": true")) << json.out;
  EXPECT_TRUE(Has(json.out, "\"old\": \"" + oldFile + at(episode, "== Phone\n") + "\"")) << json.out;
}

INSTANTIATE_TEST_SUITE_P(Edits, ResumeAfterEditTable, ::testing::ValuesIn(Edits),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
