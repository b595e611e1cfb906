// The checker's findings against a story's world and its languages.
#include <gtest/gtest.h>

#include <string>

#include "engine/flowchart/EpisodeCheck.h"
#include "engine/flowchart/EpisodeReader.h"

namespace {

// Reads the text, runs the checker and joins the findings in order, one per line; an empty result
// means there were none. The text must parse without diagnostics. Language checks take part only
// when a table is passed.
std::string Check(const std::string& text, const Engine::StoryWorld& world, const Engine::LineTable* en = nullptr) {
  auto read = Engine::ReadEpisode(text, "ep.txt");
  EXPECT_TRUE(read.ok()) << read.diagnostics[0].ToString();
  std::vector<Engine::LanguageLines> languages;
  // Says on which line of en.txt an id stands, which is where the "en.txt:3" in the findings comes
  // from.
  std::unordered_map<std::string, int> lines{{"stray", 3}};
  // Holds the addresses of the table and the line map, so both must outlive the call to
  // CheckEpisode.
  if (en) languages.push_back({"en", "en.txt", en, &lines});
  std::string out;
  for (auto& d : Engine::CheckEpisode(read.episode, world, nullptr, languages)) out += d.ToString() + "\n";
  return out;
}

// The smallest world the cases need: each name in it is one that a test may use without a finding.
// FromGame is an entry block, so it counts as reached although no block calls it.
Engine::StoryWorld World() {
  Engine::StoryWorld w;
  w.views = {"wide", "close"};
  w.positions = {"left", "right"};
  w.music = {"beach"};
  w.scenes = {"mainMenu"};
  w.characters = {{"Ayu", {"default", "happy"}}};
  w.objects = {{"Flowchart", {"Flowchart"}}};
  w.entryBlocks = {"FromGame"};
  return w;
}

TEST(EpisodeCheck, FindsWhatTheSceneDoesNotHave) {
  struct Case {
    const char* line;
    const char* finding;
  };
  // Each line is wrong in one way against World(); the variable n is declared by the text put
  // around it.
  const Case cases[] = {
      {"view move far", "ep.txt:3: no view 'far' in the scene's layout"},
      {"portrait show Ayu at middle", "ep.txt:3: no position 'middle' in the scene's layout"},
      {"portrait show Ayu angry", "ep.txt:3: the character 'Ayu' has no portrait 'angry'"},
      {"portrait dim Budi", "ep.txt:3: no character 'Budi' in the scene's layout"},
      {"Budi: hi", "ep.txt:3: no character 'Budi' in the scene's layout"},
      {"Ayu (sad): hi", "ep.txt:3: the character 'Ayu' has no portrait 'sad'"},
      {"music play rain", "ep.txt:3: no music 'rain' in the scene's layout"},
      {"loadscene nowhere", "ep.txt:3: no scene 'nowhere'"},
      {"enter Flowchart", "ep.txt:3: no object 'Flowchart' with a story command in the scene"},
      {"call Missing", "ep.txt:3: no block 'Missing'"},
      {"set count = 1", "ep.txt:3: no variable 'count'"},
      {"set n = \"text\"", "ep.txt:3: the variable 'n' is a int, the value a string"},
      {"if n == \"x\"", "ep.txt:3: cannot compare a int with a string by '=='"},
      {": {$who} hi", "ep.txt:3: no variable 'who' for {$who}"},
      {"call {$who}", "ep.txt:3: no variable 'who' for {$who}"},
      {"setpref \"big_{$n}\" = n", "ep.txt:3: setpref \"big_{$n}\" builds its key from a variable"},
  };
  for (const Case& c : cases) {
    std::string text = std::string("var int n = 0\n== Start\n") + c.line + "\n" + (std::string(c.line).rfind("if", 0) == 0 ? "end\n" : "");
    std::string found = Check(text, World());
    // Compares only the start, so the expected finding must come first, while more text may follow
    // it.
    EXPECT_EQ(found.rfind(c.finding, 0), 0u) << c.line << "\n got: " << found;
  }
}

TEST(EpisodeCheck, ReportsBlocksNothingReaches) {
  std::string found = Check("== Start\ncall A\n== A\n: a\n== B\n: b\n== FromGame\njump C\n== C\n: c\n", World());
  EXPECT_EQ(found, "ep.txt:5: nothing reaches the block 'B' (no call or jump from the first block, and it is no entry block)\n");
  // A block named by a variable may be any block: nothing is reported then.
  EXPECT_EQ(Check("var string b = \"B\"\n== Start\ncall {$b}\n== B\n: b\n== FromGame\n: x\n", World()), "");
}

TEST(EpisodeCheck, ReportsLinesMissingInALanguage) {
  // "hi" is translated and gives no finding, while "stray" has a text that no line of the episode
  // uses.
  Engine::LineTable en{{"hi", "Hi"}, {"stray", "Nobody says this"}};
  std::string found = Check("== Start\n: Halo #line:hi\n: Dadah #line:bye\n: Tanpa tag\n== FromGame\n: x #line:x2\n",
                            World(), &en);
  EXPECT_EQ(found,
            "en.txt:3: the line 'stray' belongs to no line of ep.txt\n"
            "ep.txt:3: the line 'bye' has no text in \"en\" (en.txt)\n"
            "ep.txt:4: the line has no '#line:' tag, so it cannot be translated\n"
            "ep.txt:6: the line 'x2' has no text in \"en\" (en.txt)\n");
}

TEST(EpisodeCheck, ReportsACallByVariableWhosePlainValuesNameNoBlock) {
  // In the third row n starts at 0 and is set to 3: Part3 is reported, but Part0, which does not
  // exist either, is not. The fourth row confirms that such a starting value passes once a later
  // set names a real block. In the first row nothing sets b again, so there the starting value
  // itself is reported.
  const std::pair<const char*, const char*> cases[] = {
      {"var string b = \"Nope\"\n== Start\ncall {$b}\n== B\n: b\n== FromGame\n: x\n",
       "ep.txt:3: call {$b}: 'b' is set to Nope on line 1, and there is no block 'Nope'\n"},
      {"var string b = \"\"\n== Start\nset b = \"Gone\"\njump {$b}\n== B\n: b\n== FromGame\n: x\n",
       "ep.txt:4: jump {$b}: 'b' is set to Gone on line 3, and there is no block 'Gone'\n"},
      {"var int n = 0\n== Start\nset n = 3\ncall Part{$n}\n== Part2\n: b\n== FromGame\n: x\n",
       "ep.txt:4: call Part{$n}: 'n' is set to 3 on line 3, and there is no block 'Part3'\n"},
      // Placeholders and values from elsewhere are not known here.
      {"var int n = 0\n== Start\nset n = 2\ncall Part{$n}\n== Part2\n: b\n== FromGame\n: x\n", ""},
      {"var string b = \"\"\n== Start\ngetpref b \"Next\" \"B\"\ncall {$b}\n== B\n: b\n== FromGame\n: x\n", ""},
  };
  for (auto [text, finding] : cases) EXPECT_EQ(Check(text, World()), finding) << text;
}

TEST(EpisodeCheck, ReportsASceneThatLoadsItselfWithNoLineForThePlayer) {
  Engine::StoryWorld world = World();
  // The scene is known under its own name, so loading it gives no "no scene" finding and only the
  // endless restart is left to report.
  world.scenes.insert("Loop");
  world.sceneName = "Loop";
  // Line numbers here count within the row's own text; the loop below moves them down by one.
  auto reload = [](int line, const char* from) {
    return "ep.txt:" + std::to_string(line) + ": from the block '" + from +
           "' this loads the scene 'Loop' again with no line for the player between, so it would start again for "
           "ever\n";
  };
  // Only a line shown to the player breaks the circle: `wait 1` and `set` do not. The finding
  // names the block where the path starts, not the one holding the command, so the jump to B is
  // still reported from Start. A load after `stop` is not reported.
  const std::pair<const char*, std::string> cases[] = {
      {"== Start\nloadscene Loop\n== FromGame\n: x\n", reload(2, "Start")},
      {"== Start\n: Halo\nloadscene Loop\n== FromGame\n: x\n", ""},
      {"== Start\nloadscene mainMenu\n== FromGame\n: x\n", ""},
      // Through a call that comes back silently, or a jump.
      {"== Start\ncall A\nloadscene Loop\n== A\nset n = 1\n== FromGame\n: x\n", reload(3, "Start")},
      {"== Start\ncall A\nloadscene Loop\n== A\n: a\n== FromGame\n: x\n", ""},
      {"== Start\njump B\n== B\nwait 1\nloadscene Loop\n== FromGame\n: x\n", reload(5, "Start")},
      // An if with every arm showing a line holds; one that may show none does not.
      {"== Start\nif n > 0\n: a\nelseif n < 0\n: b\nelse\n: c\nend\nloadscene Loop\n== FromGame\n: x\n", ""},
      {"== Start\nif n > 0\n: a\nelseif n < 0\n: b\nend\nloadscene Loop\n== FromGame\n: x\n", reload(7, "Start")},
      {"== Start\nif n > 0\nset n = 1\nelse\n: c\nend\nloadscene Loop\n== FromGame\n: x\n", reload(7, "Start")},
      // A block the game starts from outside counts as a start.
      {"== Start\n: x\n== FromGame\nloadscene Loop\n", reload(4, "FromGame")},
      {"== Start\nstop\nloadscene Loop\n== FromGame\n: x\n", ""},
  };
  for (const auto& [text, finding] : cases) {
    std::string found = Check(std::string("var int n = 0\n") + text, world);
    // One line down for the variable.
    std::string expected = finding;
    if (!expected.empty()) {
      // "ep.txt:" is 7 characters long, so the number starts at 7 and ends at the next colon. From
      // "ep.txt:2: from" the 2 is read, raised to 3 and put back before the rest.
      size_t colon = expected.find(':', 7);
      int line = std::stoi(expected.substr(7, colon - 7)) + 1;
      expected = "ep.txt:" + std::to_string(line) + expected.substr(colon);
    }
    EXPECT_EQ(found, expected) << text;
  }
}

}  // namespace
