// The episode reader: what it accepts, and the file:line:column of what it refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/flowchart/EpisodeReader.h"

namespace {

using Engine::ReadEpisode;
using Engine::StepKind;

// The first diagnostic as text, or an empty string when the episode reads without one.
std::string FirstDiagnostic(const std::string& text) {
  auto r = ReadEpisode(text, "ep.txt");
  return r.diagnostics.empty() ? std::string() : r.diagnostics[0].ToString();
}

TEST(EpisodeReader, ReadsEveryCommandWithItsFields) {
  const char* text = R"(# comment
var int score = 2
var string name = "Ayu"
== Start
Ayu (happy): Halo {$name}! #line:hi
: Narasi. #line:n1
wait 1.5
if score >= 2 and name == "Ayu"
  set score += 3
elseif not (score == 1)
  set score = score * 2
else
end
getpref score "Key_{$name}" 7
setpref "Key" = score
call Next
jump Next
music play beach
music stop
portrait show Ayu happy at left
portrait show Ayu
portrait move Ayu to right 0.5
portrait dim Ayu
portrait undim Ayu
portrait hide Ayu
stage show
stage hide
view move close 2
view fade wide
fade out 0.3
fade in
invoke GameController GameController.CoinUse(25, "x", true, 1.5, ItemType.Jacket, @Ayu, score) -> score #line:c1
enter Ayu
sayinput disabled
sayinput clickanywhere
loadscene mainMenu
stop
== Next
: Done. #line:n2
)";
  auto r = ReadEpisode(text, "ep.txt");
  ASSERT_TRUE(r.ok()) << r.diagnostics[0].ToString();
  ASSERT_EQ(r.episode.blocks.size(), 2u);
  const auto& steps = r.episode.blocks[0].steps;
  // Each command is one step, including elseif, else and end; declarations, the comment and the
  // headings are not.
  ASSERT_EQ(steps.size(), 33u);
  EXPECT_EQ(steps[0].kind, StepKind::Say);
  EXPECT_EQ(steps[0].name, "Ayu");
  EXPECT_EQ(steps[0].detail, "happy");
  EXPECT_EQ(steps[0].text, "Halo {$name}!");
  EXPECT_EQ(steps[0].lineId, "hi");
  EXPECT_EQ(steps[0].line, 5);
  EXPECT_EQ(steps[1].name, "");
  EXPECT_FLOAT_EQ(steps[2].seconds, 1.5f);
  // The if chain knows its branches and its end.
  EXPECT_EQ(steps[3].kind, StepKind::If);
  // `next` leads from each arm to the one after it: the if at 3 to the elseif at 5, then the else
  // at 7, then the end at 8. `end` takes an arm straight to the close of the chain.
  EXPECT_EQ(steps[3].next, 5);
  EXPECT_EQ(steps[5].next, 7);
  EXPECT_EQ(steps[7].next, 8);
  EXPECT_EQ(steps[5].end, 8);
  EXPECT_EQ(steps[7].end, 8);
  // The object, the component and the method land in name, detail and text. The seven arguments
  // cover one form each, from plain values to an enum member, an object written with '@' and a
  // bare variable name.
  const auto& invoke = steps[27];
  ASSERT_EQ(invoke.kind, StepKind::Invoke);
  EXPECT_EQ(invoke.name, "GameController");
  EXPECT_EQ(invoke.detail, "GameController");
  EXPECT_EQ(invoke.text, "CoinUse");
  ASSERT_EQ(invoke.args.size(), 7u);
  EXPECT_EQ(std::get<int>(invoke.args[0].value), 25);
  EXPECT_EQ(std::get<std::string>(invoke.args[1].value), "x");
  EXPECT_EQ(std::get<bool>(invoke.args[2].value), true);
  EXPECT_FLOAT_EQ(std::get<float>(invoke.args[3].value), 1.5f);
  EXPECT_EQ(invoke.args[4].kind, Engine::InvokeArg::Kind::EnumMember);
  EXPECT_EQ(invoke.args[5].kind, Engine::InvokeArg::Kind::ObjectRef);
  EXPECT_EQ(invoke.args[5].name, "Ayu");
  EXPECT_EQ(invoke.args[6].kind, Engine::InvokeArg::Kind::Variable);
  EXPECT_EQ(invoke.resultVariable, "score");
  // The episode's own language: every tagged text by its id.
  EXPECT_EQ(r.episode.lines.at("hi"), "Halo {$name}!");
  // The tag on the invoke stands for its string argument, so the translatable text is "x".
  EXPECT_EQ(r.episode.lines.at("c1"), "x");
  // "Lang" always exists, for VariableManager.
  ASSERT_NE(r.episode.FindVariable("Lang"), nullptr);

  auto json = nlohmann::json::parse(Engine::EpisodeToJson(r.episode));
  // The JSON is one flat list over all blocks: 33 steps of Start and one of Next, which therefore
  // sits at index 33.
  ASSERT_EQ(json.size(), 34u);
  EXPECT_EQ(json[0]["command"], "say");
  EXPECT_EQ(json[0]["speaker"], "Ayu");
  EXPECT_EQ(json[0]["line"], 5);
  EXPECT_EQ(json[27]["method"], "CoinUse");
  EXPECT_EQ(json[33]["block"], "Next");
}

TEST(EpisodeReader, ReportsWhereALineIsWrong) {
  struct Case {
    const char* text;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"== A\nhello there", "ep.txt:2:1: unknown command 'hello'"},
      {"wait 1\n== A\n: x", "ep.txt:1:1: a command before the first block heading"},
      {"== A\n  wait forever", "ep.txt:2:8: 'forever' is not a number of seconds"},
      {"== A\nwait 601", "ep.txt:2:6: '601' is not a number of seconds from 0 to 600"},
      {"== A\nelse", "ep.txt:2: 'else' without an 'if'"},
      {"== A\nif x ==\n", "ep.txt:2:8: a value is missing"},
      {"== A\nend", "ep.txt:2: 'end' without an 'if'"},
      {"== A\nif true\n: x\n== B\n: y", "ep.txt:2: this 'if' has no 'end' before the block ends"},
      {"== A\n== A", "ep.txt:2:1: the block 'A' is there already on line 1"},
      {"== A\n: a #line:x\n: b #line:x", "ep.txt:3: the line id 'x' is used already on line 2"},
      {"var int n = \"text\"\n== A", "ep.txt:1:13: the value is not a int"},
      {"var colour n = 1\n== A", "ep.txt:1:1: write 'var TYPE NAME = VALUE'"},
      {"== A\nportrait move Ayu left", "ep.txt:2:1: write 'portrait move CHARACTER to POSITION [SECONDS]'"},
      {"== A\ninvoke Obj Comp.Method(1, \"a", "ep.txt:2:12: the arguments have no closing ')'"},
      {"== A\ninvoke Obj Comp.Method(1 2)", "ep.txt:2:24: '1 2' is not a number"},
      {"== A\nset 9x = 1", "ep.txt:2:5: '9x' is not a variable name"},
      {"== A\nAyu:", "ep.txt:2:5: the line of dialogue has no text"},
      {"== A\nwait 1 #line:x", "ep.txt:2: a line tag belongs to a line of dialogue or an invoke"},
      {"", "ep.txt:1: the episode has no block"},
  };
  // Compares only the start, so the expected text may leave out the tail of a longer message.
  for (const Case& c : cases) EXPECT_EQ(FirstDiagnostic(c.text).rfind(c.diagnostic, 0), 0u) << c.text << "\n got: " << FirstDiagnostic(c.text);
}

TEST(EpisodeReader, AKeptMarkComesBeforeTheType) {
  auto r = ReadEpisode("var kept bool bought = false\nvar bool kept = true\nvar kept string note = \"x\"\n== A\n", "ep.txt");
  ASSERT_TRUE(r.ok()) << r.diagnostics[0].ToString();
  ASSERT_NE(r.episode.FindVariable("bought"), nullptr);
  EXPECT_TRUE(r.episode.FindVariable("bought")->kept);
  // Without a type after it, "kept" is a name like any other.
  ASSERT_NE(r.episode.FindVariable("kept"), nullptr);
  EXPECT_FALSE(r.episode.FindVariable("kept")->kept);
  EXPECT_EQ(std::get<std::string>(r.episode.FindVariable("note")->initial), "x");

  // With no type after it, "kept" is read as the type, which it is not, so the usual hint on the
  // form of a declaration appears.
  EXPECT_EQ(FirstDiagnostic("var kept n = 1\n== A").rfind("ep.txt:1:1: write 'var TYPE NAME = VALUE'", 0), 0u);
  EXPECT_EQ(FirstDiagnostic("var kept string Lang = \"en\"\n== A"),
            "ep.txt:1:17: 'Lang' is the player's language; it cannot be kept");

  // Past the limit the rest are plain variables, and the writer is told.
  std::string many;
  for (int i = 0; i < 65; ++i) many += "var kept int v" + std::to_string(i) + " = 0\n";
  auto m = ReadEpisode(many + "== A\n", "ep.txt");
  ASSERT_EQ(m.diagnostics.size(), 1u);
  EXPECT_EQ(m.diagnostics[0].ToString(), "ep.txt:65: more than 64 kept variables; 'v64' is not kept");
  EXPECT_TRUE(m.episode.FindVariable("v63")->kept);
  EXPECT_FALSE(m.episode.FindVariable("v64")->kept);
}

TEST(EpisodeReader, KeepsWhatItCanReadAroundABadLine) {
  auto r = ReadEpisode("== A\n: one\nbogus line\nif true\n: two\n", "ep.txt");
  EXPECT_EQ(r.diagnostics.size(), 2u);  // the bad line and the unclosed if
  ASSERT_EQ(r.episode.blocks[0].steps.size(), 4u);  // one, if, two, and the closing end
  // The text has no 'end'; the reader adds this step itself, so the if chain is closed even in a
  // faulty episode.
  EXPECT_EQ(r.episode.blocks[0].steps[3].kind, StepKind::End);
}

TEST(EpisodeReader, BoundsWhatItReads) {
  Engine::EpisodeLimits limits;
  // Five lines against a limit of three: the first three are kept, and the rest yield a diagnostic
  // and no steps.
  limits.maxSteps = 3;
  auto r = ReadEpisode("== A\n: 1\n: 2\n: 3\n: 4\n: 5\n", "ep.txt", limits);
  EXPECT_EQ(r.episode.StepCount(), 3u);
  ASSERT_FALSE(r.diagnostics.empty());
  EXPECT_NE(r.diagnostics[0].message.find("more than 3 commands"), std::string::npos);

  // With its ": " the second line has 5002 bytes, above the limit of 4096, and the whole line is
  // dropped, not shortened.
  std::string longLine = "== A\n: " + std::string(5000, 'x') + "\n";
  auto l = ReadEpisode(longLine, "ep.txt");
  ASSERT_FALSE(l.diagnostics.empty());
  EXPECT_EQ(l.diagnostics[0].ToString(), "ep.txt:2: the line is longer than 4096 bytes; skipped");
}

TEST(EpisodeReader, StepsOfTextThatIsNotUtf8StillMakeJson) {
  // 0xCF opens a two-byte sequence, but the line ends right after it. The reader still takes the
  // step, and the JSON carries the replacement character U+FFFD, the bytes EF BF BD, in place of
  // the stray byte.
  auto r = ReadEpisode("== A\nAyu: caf\xcf\n", "ep.txt");
  ASSERT_EQ(r.episode.StepCount(), 1u);
  auto json = nlohmann::json::parse(Engine::EpisodeToJson(r.episode));
  EXPECT_EQ(json[0]["text"], "caf\xef\xbf\xbd");
}

TEST(EpisodeReader, LineTables) {
  std::vector<Engine::EpisodeDiagnostic> d;
  std::unordered_map<std::string, int> lines;
  auto table = Engine::ReadLineTable("# c\nhi: Hello\n\nbye:   Bye  \nhi: Again\nnot a line\nempty:\n", "en.txt", d, {},
                                     &lines);
  // Checked before the lookups below, because operator[] would add an entry for an id that is not
  // there.
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table["hi"], "Hello");
  EXPECT_EQ(table["bye"], "Bye");
  EXPECT_EQ(lines["bye"], 4);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].ToString(), "en.txt:5:1: the line id 'hi' is there already on line 2");
  EXPECT_EQ(d[1].ToString(), "en.txt:6:1: write 'LINE_ID: text'");
  EXPECT_EQ(d[2].line, 7);
}

}  // namespace
