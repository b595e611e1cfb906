/*
 * Runs LintScripts on the chat test data and on small scripts written to the temp directory, and
 * compares its messages as text. A report is turned into lines of file, line number and message,
 * so wording, order and number of messages are all pinned where whole lists are compared. Some
 * cases pass a whole content tree, others a character's folder, a single script of the tree or a
 * loose file, because the input decides which checks can run. The last test covers the JSON
 * listing of an episode's steps, which involves no linting.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/chat/ChatScriptLinter.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;

// The expected messages contain this path as text, so it is normalised here once and the same
// spelling goes both into LintScripts and into the expectations.
fs::path Content() { return (SceneFixture::TestData() / "chat" / "content").lexically_normal(); }
std::string Script(const std::string& rest) { return (Content() / "Room" / "SwoonixChat" / rest).string(); }

// Comparing these lines as a vector checks the order and number of messages as well as their text.
std::vector<std::string> Lines(const LintReport& report) {
  std::vector<std::string> lines;
  for (const LintMessage& m : report.messages) lines.push_back(m.ToString());
  return lines;
}

TEST(ChatScriptLinter, ReportsEveryFaultAtItsLineInTheFile) {
  const std::string broken = Script("Bella/id/Broken.txt");
  const std::string other = Script("Bella/id/Other.txt");
  const std::string aira = Script("Aira/");
  // Builds the part of a message after the file and line number. The label shown to the player and
  // the key can differ: "Kopi?" has the key "coffee".
  auto unsaid = [](const std::string& answer, const std::string& key) {
    return ": warning: answer \"" + answer + "\" (key \"" + key +
           "\"): its block does not start with the hero's own line, so the player never sees his answer; begin it "
           "with spawnChat(RightChat;\"...\")";
  };
  const std::vector<std::string> expected = {
      aira + "en/Episode 1.txt:5" + unsaid("Coffee?", "coffee"),
      aira + "en/Episode 1.txt:8" + unsaid("Dinner?", "dinner"),
      aira + "id/Episode 1.txt:5" + unsaid("Kopi?", "coffee"),
      aira + "id/Episode 1.txt:8" + unsaid("Makan malam?", "dinner"),
      broken + ":1: the line holds \"||\": the game drops the whole line",
      broken + ":1: \"Bella\" has scripts in \"id\" but none in \"en\"",
      broken + ":2: unknown command \"spawnChta\"",
      broken + ":4: \"spawnimage\" width \"6O0\" is not a decimal number",
      broken + ":4: image \"nophoto\" has no photo record of \"Bella\" in Room/Album (matched by sprite name)",
      broken + ":5: \"setcooldown\" seconds \"36,5\" is not a decimal number",
      broken + ":5: \"setcooldown\" price: price \"50X\" does not end in C or D",
      broken + ":6: after \"setcooldown\" the return notification only recognises \"spawnChat\" written exactly so, "
               "not \"pawnchat\"",
      broken + ":7: \"spawnchoice\" splits into 4 pieces at \"_\"; write Head_Option for one option or "
               "Head_Option_Option_Option_Option (spare slots empty) for more",
      broken + ":7: \"spawnchoice\" option 2 has no price (write \"Text\";\"Key\";\"Price\")",
      broken + ":8: \"loadoption\": key \"b\" of the \"spawnchoice\" at line 7 has no label ::OptionChat == \"b\":: "
               "in this file",
      broken + ":9" + unsaid("A", "a"),
      broken + ":11" + unsaid("C", "c"),
      broken + ":11: label \"c\" starts an answer's block but the step before it runs into it (end the previous "
               "block with a goto)",
      broken + ":12: \"goto\" key \"nowhere\" has no label ::OptionChat == \"nowhere\":: in this file",
      broken + ":13: voice \"missing\" has no clip Room/SwoonixVoiceChat/Bella/missing.wav or .ogg",
      broken + ":14: next episode \"Episode 9\" has no file \"Episode 9.txt\" in \"id\"",
      other + ":1: label ::OptionChat == \"a\":: repeats the one at " + broken + ":9",
      other + ":2: malformed label line \"::OptionChat==\"x\"::\" (write ::OptionChat == \"Key\"::)",
      Script("Cinta/id/B.txt") + ":1: episode \"B\" exists in \"id\" but not in \"en\"",
  };
  LintReport report = LintScripts({Content()});
  EXPECT_EQ(Lines(report), expected);
  // Five of the nine files have messages above; files without one are counted too.
  EXPECT_EQ(report.filesChecked, 9);
  EXPECT_FALSE(report.ok());
}

// Other.txt alone is named, yet its label "a" is still compared with the one in Broken.txt of the
// same language. Broken.txt serves only for the comparison: its own faults are not reported.
TEST(ChatScriptLinter, ChecksNamedFilesAgainstTheirWholeLanguage) {
  const std::string other = Script("Bella/id/Other.txt");
  LintReport report = LintScripts({fs::path(other)});
  EXPECT_EQ(Lines(report),
            (std::vector<std::string>{
                other + ":1: label ::OptionChat == \"a\":: repeats the one at " + Script("Bella/id/Broken.txt") + ":9",
                other + ":2: malformed label line \"::OptionChat==\"x\"::\" (write ::OptionChat == \"Key\"::)"}));
  // Files read just for comparison are not counted.
  EXPECT_EQ(report.filesChecked, 1);
}

TEST(ChatScriptLinter, PassesACleanCharacterWithPhotosVoicesAndBothLanguages) {
  LintReport report = LintScripts({Content() / "Room" / "SwoonixChat" / "Aira"});
  // The first test lists four warnings for Aira's scripts, so ok() holds although there are
  // messages: only problems make it false.
  EXPECT_TRUE(report.ok()) << report.ToString();
  EXPECT_EQ(report.filesChecked, 4);
}

TEST(ChatScriptLinter, ChecksLooseFilesOnTheirOwn) {
  fs::path file = fs::path(testing::TempDir()) / "loose_script.txt";
  {
    // The inner block closes the stream, so the text is on disk before LintScripts opens the file.
    std::ofstream out(file);
    out << "spawnChat(LeftChat;\"x\")\ngoto(end)\nspawnImage(ChatPhotoLeft;\"beach_01\";1;1;0C)\n";
  }
  EXPECT_EQ(Lines(LintScripts({file})),
            (std::vector<std::string>{file.string() +
                                      ":2: \"goto\" key \"end\" has no label ::OptionChat == \"end\":: in this file"}));
  // With a content root and a character the photos are checked too.
  LintReport withPhotos = LintScripts({file}, {Content(), "Bella"});
  ASSERT_EQ(withPhotos.messages.size(), 2u);
  EXPECT_EQ(withPhotos.messages[1].line, 3);
  fs::remove(file);
}

// Jumps that lead, through labels only, back to one another: each cycle once, at its first jump.
TEST(ChatScriptLinter, ReportsEachJumpCycleOnce) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<std::string> found;  // "line: message start"
  };
  const Case cases[] = {
      {"self", "::OptionChat == \"a\"::\ngoto(a)\n", {"2: jump cycle: the \"goto\" steps at lines 2 lead"}},
      {"two", "goto(a)\n::OptionChat == \"a\"::\ngoto(b)\n::OptionChat == \"b\"::\ngoto(a)\n",
       {"3: jump cycle: the \"goto\" steps at lines 3, 5 lead"}},
      {"labels between", "::OptionChat == \"a\"::\n::OptionChat == \"x\"::\ngoto(a)\n",
       {"3: jump cycle: the \"goto\" steps at lines 3 lead"}},
      {"a bubble in the loop", "::OptionChat == \"a\"::\nspawnChat(LeftChat;\"x\")\ngoto(a)\n", {}},
      {"a chain that ends", "goto(a)\n::OptionChat == \"a\"::\ngoto(b)\n::OptionChat == \"b\"::\nwaitForClick()\n", {}},
      {"a label at the end", "goto(a)\n::OptionChat == \"a\"::\n", {}},
  };
  fs::path file = fs::path(testing::TempDir()) / "cycle_script.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream closes at the end of this statement, before the file is linted, and
    // truncating removes the script of the case before.
    std::ofstream(file, std::ios::trunc) << c.script;
    std::vector<std::string> lines = Lines(LintScripts({file}));
    ASSERT_EQ(lines.size(), c.found.size()) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
      // With 0 as its start position rfind can match only at the very beginning, so this is a
      // prefix test and the rest of the message is left open.
      EXPECT_EQ(lines[i].rfind(file.string() + ":" + c.found[i], 0), 0u) << lines[i];
    }
  }
  fs::remove(file);
}

// The game drops a line holding "||"; an answer whose block never posts it leaves the player's
// answer unseen (a warning: the check still passes).
TEST(ChatScriptLinter, ReportsDroppedLinesAndWarnsOfAnswersTheHeroNeverSays) {
  fs::path file = fs::path(testing::TempDir()) / "hero_lines.txt";
  {
    std::ofstream out(file);
    out << "spawnChat(LeftChat;\"Tea || coffee?\")\n"
           "spawnChoice(Choice;\"You\"_\"Tea\";\"tea\";\"0C\"_\"Coffee\";\"coffee\";\"0C\"_\"Water\";\"water\";\"0C\"_"
           "~~\"System.Skip\";\"quiet\";\"0C\"~)\n"
           "loadOption()\n"
           "::OptionChat == \"tea\"::\n"
           "spawnChat(RightChat;\"Tea\")\n"
           "goto(end)\n"
           "::OptionChat == \"coffee\"::\n"
           "spawnChat(LeftChat;\"Coffee it is\")\n"
           "goto(end)\n"
           "::OptionChat == \"water\"::\n"
           "spawnImage(ChatPhotoRight;\"glass\";600;800;0C)\n"
           "goto(end)\n"
           "::OptionChat == \"quiet\"::\n"
           "spawnChat(LeftChat;\"Shy?\")\n"
           "::OptionChat == \"end\"::\n"
           "waitForClick()\n";
  }
  LintReport report = LintScripts({file});
  EXPECT_EQ(Lines(report),
            (std::vector<std::string>{
                file.string() + ":1: the line holds \"||\": the game drops the whole line",
                file.string() + ":7: warning: answer \"Coffee\" (key \"coffee\"): its block does not start with the "
                                "hero's own line, so the player never sees his answer; begin it with "
                                "spawnChat(RightChat;\"...\")"}));
  // The dropped line is the one problem; the warning is counted apart from it.
  EXPECT_EQ(report.Problems(), 1);
  EXPECT_EQ(report.Warnings(), 1);
  fs::remove(file);
}

TEST(ChatScriptLinter, ListsStepsWithTheirLineTheWordAndFieldsThePlayerReads) {
  ChatEpisode episode = SwoonixChatLibrary::ReadEpisode(
      "E", "  PawnChat (LeftChat;\"Hi\")\r\n\r\ngoto(end)\n::OptionChat == \"end\"::\nloadOption(x)\n");
  EXPECT_EQ(StepsToJson(episode, "Aira"),
            "[\n"
            "{\"step\":0,\"line\":1,\"text\":\"PawnChat (LeftChat;\\\"Hi\\\")\",\"word\":\"pawnchat\",\"args\":[\"LeftChat\","
            "\"\\\"Hi\\\"\"]},\n"
            "{\"step\":1,\"line\":3,\"text\":\"goto(end)\",\"word\":\"goto\",\"args\":[\"end\"]},\n"
            "{\"step\":2,\"line\":4,\"text\":\"::OptionChat == \\\"end\\\"::\",\"word\":\"\",\"args\":[]},\n"
            "{\"step\":3,\"line\":5,\"text\":\"loadOption(x)\",\"word\":\"loadoption\",\"args\":[]}\n"
            "]");
  // An episode of blank lines gives an empty array without line breaks, unlike the layout above.
  EXPECT_EQ(StepsToJson(SwoonixChatLibrary::ReadEpisode("Empty", "\n \n")), "[]");
  // Passing a path makes the function read the file itself. The blank before the second argument
  // is kept, so arguments are shown as written, not trimmed.
  std::string fromFile = StepsToJson(fs::path(Script("Aira/en/Episode 2.txt")));
  EXPECT_NE(fromFile.find("\"word\":\"setendchat\",\"args\":[\"success\",\" \\\"You two had a wonderful time.\\\"\"]"),
            std::string::npos)
      << fromFile;
}

}  // namespace
