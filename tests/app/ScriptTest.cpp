/*
 * Checks how ParseScript and ParseCommandLine turn text and argument lists into values or into an
 * error, without starting the app. A good script comes back as a list of commands whose meaning
 * depends on their kind: text, up to three numbers, a preference type and value. A bad one comes
 * back with ok() false, the number of the offending line and a message. The command line tests do
 * the same for options, with one list of accepted forms and one of refused forms.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Script.h"

namespace {

using K = ScriptCommand::Kind;

TEST(Script, ReadsEveryCommandWithTextsAndTrailingNumbers) {
  ParsedScript s = ParseScript(
      "# the opening\n"
      "\n"
      "scene splash\n"
      "wait 2.5   # seconds\n"
      "until Welcome back 12\n"
      "until \"Level 5\"\n"
      "tap Start Game\n"
      "tap-at 540 -20.5\n"
      "drag Photo Strip -300 0\n"
      "drag \"Slot 2\" 10 20 1.5\n"
      "key back\n"
      "pref string Language en gb\n"
      "pref float Volume 0.5\n"
      "show\n"
      "expect \"# not a comment\"\n"
      "expect-not Nope\n"
      "screenshot out/menu.png\n"
      "quit\n");
  ASSERT_TRUE(s.ok()) << s.error;
  // This has to stop the test on a mismatch, since the indexing below would otherwise read past
  // the end of the list.
  ASSERT_EQ(s.commands.size(), 16u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, K::Scene);
  EXPECT_EQ(c[0].text, "splash");
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, K::Wait);
  EXPECT_DOUBLE_EQ(c[1].a, 2.5);
  // Without quotes the trailing number is split off as the seconds: "Welcome back 12" gives the
  // text "Welcome back" and 12.
  EXPECT_EQ(c[2].text, "Welcome back");
  EXPECT_DOUBLE_EQ(c[2].a, 12);
  EXPECT_EQ(c[3].text, "Level 5");  // quoted: the number is part of the text
  EXPECT_DOUBLE_EQ(c[3].a, DefaultUntilSeconds);
  EXPECT_EQ(c[4].kind, K::Tap);
  EXPECT_EQ(c[4].text, "Start Game");
  EXPECT_EQ(c[5].kind, K::TapAt);
  EXPECT_DOUBLE_EQ(c[5].b, -20.5);
  EXPECT_EQ(c[6].text, "Photo Strip");
  EXPECT_DOUBLE_EQ(c[6].a, -300);
  // Two trailing numbers are the offset alone, so the duration takes its default. The next drag
  // has three, and the last one, 1.5, is the duration.
  EXPECT_DOUBLE_EQ(c[6].c, DefaultDragSeconds);
  EXPECT_EQ(c[7].text, "Slot 2");
  EXPECT_DOUBLE_EQ(c[7].c, 1.5);
  EXPECT_EQ(c[8].kind, K::KeyBack);
  EXPECT_EQ(c[9].prefType, ScriptCommand::PrefType::String);
  EXPECT_EQ(c[9].text, "Language");
  // A string value runs to the end of the line, spaces included.
  EXPECT_EQ(c[9].value, "en gb");
  EXPECT_EQ(c[10].prefType, ScriptCommand::PrefType::Float);
  EXPECT_EQ(c[12].text, "# not a comment");
  EXPECT_EQ(c[13].kind, K::ExpectNot);
  EXPECT_EQ(c[14].text, "out/menu.png");
  EXPECT_EQ(c[15].kind, K::Quit);
  EXPECT_EQ(c[15].source, "quit");
}

TEST(Script, NamesTheFirstLineThatDoesNotParse) {
  struct Case {
    const char* text;
    int line;
    const char* error;
  };
  const Case cases[] = {
      {"show\nfly away\n", 2, "unknown command 'fly'"},
      {"wait soon", 1, "usage: wait"},
      {"wait -1", 1, "usage: wait"},
      {"until", 1, "usage: until"},
      {"tap", 1, "usage: tap"},
      {"tap-at 3", 1, "usage: tap-at"},
      {"drag Photo 10", 1, "usage: drag"},
      {"key home", 1, "usage: key back"},
      {"pref int Coins lots", 1, "pref int"},
      {"pref float Volume x", 1, "pref float"},
      // Stored as a float: what it cannot hold is no value.
      {"pref float Volume 1e39", 1, "pref float: VALUE 1e39 is out of the range of a float"},
      {"show\npref float Volume 1e-50", 2, "pref float: VALUE 1e-50 is out of the range of a float"},
      {"pref float Volume -1e39", 1, "out of the range of a float"},
      {"pref bool Music 1", 1, "usage: pref"},
      {"show everything", 1, "usage: show"},
      {"\n\nexpect \"open", 3, "unterminated quote"},
      // Durations past a day, and a screenshot that would not be a PNG.
      {"wait 86401", 1, "at most 86400"},
      {"until Hello 1e9", 1, "at most 86400"},
      {"drag Photo 1 1 100000", 1, "at most 86400"},
      {"screenshot shot.jpg", 1, "must end in \".png\""},
      {"screenshot .png", 1, "must end in \".png\""},
  };
  for (const Case& c : cases) {
    ParsedScript s = ParseScript(c.text);
    EXPECT_FALSE(s.ok()) << c.text;
    EXPECT_EQ(s.errorLine, c.line) << c.text;
    // The expected error is only a fragment of the message, so wording around it may change
    // without breaking a case.
    EXPECT_NE(s.error.find(c.error), std::string::npos) << c.text << " -> " << s.error;
  }
}

// A float reaches about 3.4028e38, so 3.4e38 fits while the 1e39 refused above does not. A plain
// zero is a value, unlike 1e-50, which is refused because it would become zero by underflow.
TEST(Script, TakesEveryFloatAFloatCanHold) {
  ParsedScript s = ParseScript("pref float A 0\npref float B 3.4e38\npref float C -1e-30\npref float D 0.0\n");
  EXPECT_TRUE(s.ok()) << s.error;
}

TEST(CommandLine, AcceptsEachModeAndRefusesMisplacedOrUnknownOptions) {
  auto parse = [](std::vector<std::string> args) { return ParseCommandLine(args); };
  ParsedCommandLine headless = parse({"--headless", "--script", "-", "--fps", "30", "--seed", "7", "--save", "s.db"});
  ASSERT_TRUE(headless.ok()) << headless.error;
  EXPECT_EQ(headless.options.mode, AppOptions::Mode::Headless);
  EXPECT_EQ(headless.options.fps, 30);
  EXPECT_EQ(headless.options.seed, 7u);
  EXPECT_EQ(headless.options.save->string(), "s.db");
  EXPECT_EQ(parse({}).options.mode, AppOptions::Mode::Window);
  EXPECT_EQ(parse({"--content", "c"}).options.content.string(), "c");
  EXPECT_EQ(parse({"prefs", "--save", "s.db"}).options.mode, AppOptions::Mode::Prefs);
  EXPECT_EQ(parse({"--help"}).options.mode, AppOptions::Mode::Help);
  EXPECT_EQ(parse({"--time-host", "http://127.0.0.1:8080"}).options.timeHost, "http://127.0.0.1:8080");

  // Several entries use known options in the wrong setting: headless without a script, a script
  // without headless, a seed or time host under prefs. Others lack a value or give one out of
  // range, such as 0 frames per second.
  const std::vector<std::vector<std::string>> refused = {
      {"--bogus"},           {"--headless"},      {"--script", "x"},        {"--headless", "--script"},
      {"prefs", "--seed", "1"}, {"--headless", "--script", "x", "--fps", "0"},
      {"--headless", "--script", "x", "--shot-scale", "2"}, {"extra"}, {"--time-host"},
      {"prefs", "--time-host", "http://127.0.0.1:8080"}};
  for (const auto& args : refused) EXPECT_FALSE(parse(args).ok()) << args[0];
}

}  // namespace
