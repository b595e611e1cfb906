// The flowchart's rules: start, the step loop and its per-frame cap, continue once per enter,
// call and jump, if chains, variables and interpolation, preferences, the say dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/flowchart/Command.h"
#include "engine/flowchart/EpisodeReader.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/MethodRegistry.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "tests/support/SceneFixture.h"

namespace {

using Engine::Flowchart;

// A story command on an object: counts its enters; continues at once, twice, or not at all.
class ProbeCommand : public Engine::Command {
 public:
  // Hold is the default, so an entered probe parks its block until the test itself calls Continue
  // or hands in a token.
  enum class Mode { Hold, Once, Twice } mode = Mode::Hold;
  int enters = 0;
  void OnEnter() override {
    ++enters;
    if (mode != Mode::Hold) Continue();
    if (mode == Mode::Twice) Continue();
  }
};

// A till that pays from a stored balance and answers 1, as a game's spend does.
class Till : public Engine::Component {
 public:
  // The balance reads as 50 while the key is missing, so a first Pay(10) stores 40. The answer is
  // an int, which the kept-variable test puts into a bool variable.
  int Pay(int amount) {
    Engine::Prefs& prefs = runtime().prefs();
    prefs.SetInt("Balance", prefs.GetInt("Balance", 50) - amount);
    return 1;
  }
};

// Records the keys of every commit, in order.
class RecordingBackend : public Engine::MemoryPrefsBackend {
 public:
  explicit RecordingBackend(std::vector<std::vector<std::string>>& commits) : commits_(commits) {}
  bool Commit(const Engine::PrefsChanges& changes) override {
    // Each commit gets its own entry, filled before the base class stores anything. Only upserts
    // are noted, so a deletion leaves no key here.
    std::vector<std::string>& keys = commits_.emplace_back();
    for (const auto& [key, value] : changes.upserts) keys.push_back(key);
    return MemoryPrefsBackend::Commit(changes);
  }

 private:
  std::vector<std::vector<std::string>>& commits_;
};

// keptScope, startBlock and methods are inputs: set them before Load, which copies them into the
// flowchart. flow, probe and dialog are outputs that each Load points at the new scene's objects,
// so they are null or stale until it has run.
class FlowchartTest : public SceneFixture {
 protected:
  Flowchart* flow = nullptr;
  ProbeCommand* probe = nullptr;
  Engine::SayDialog* dialog = nullptr;
  std::string keptScope;
  std::string startBlock;
  const Engine::MethodRegistry* methods = nullptr;

  // Parses the text, then builds a scene with a probe, an optional dialog and the flowchart. Its
  // variables can be read and set as soon as this returns, before any frame has run.
  void Load(const std::string& text, bool withDialog = false) {
    auto read = Engine::ReadEpisode(text, "test.txt");
    // ASSERT_TRUE returns from the function it stands in, which is why Load must stay void. The
    // first diagnostic is read only when parsing failed.
    ASSERT_TRUE(read.ok()) << read.diagnostics[0].ToString();
    auto episode = std::make_shared<Engine::Episode>(std::move(read.episode));
    // The episode is captured by value, so the builder holds its own share of it besides the one
    // the flowchart gets.
    LoadScene("Story", [&, episode](Engine::Scene&) {
      Engine::Runtime& r = runtime();
      probe = &r.CreateObject("Probe").AddComponent<ProbeCommand>();
      if (withDialog) {
        Engine::Object& canvas = Engine::Canvas::Create(r, "Canvas").gameObject();
        Engine::Object& area = canvas.CreateChild("SayClickArea");
        area.rect().Stretch();
        // The image is fully transparent: it covers the stretched area for taps without hiding the
        // text.
        area.AddComponent<Engine::Image>().color = Engine::Color::Clear();
        Engine::Object& panel = canvas.CreateChild("Panel");
        Engine::Label& label = panel.CreateChild("Text").AddComponent<Engine::Label>();
        dialog = &r.CreateObject("SayDialog").AddComponent<Engine::SayDialog>();
        dialog->panel = &panel;
        dialog->storyText = &label;
        dialog->clickArea = &area;
        area.AddComponent<Engine::SayClickArea>().dialog = dialog;
        dialog->writingSpeed = 30;
      }
      // Made after the dialog, because it takes the dialog pointer as it stands here; without
      // withDialog that is null.
      flow = &r.CreateObject("Flowchart").AddComponent<Flowchart>();
      flow->episode = episode;
      flow->sayDialog = dialog;
      flow->keptScope = keptScope;
      flow->startBlock = startBlock;
      flow->methods = methods;
    });
  }
  int Int(const std::string& name) { return flow->GetIntegerVariable(name); }
  std::string Shown() { return dialog->storyText->text(); }
};

TEST_F(FlowchartTest, StartsOnTheFrameAfterStartAndRunsSynchronousStepsInOneFrame) {
  Load("var int n = 0\n== Start\nset n = 1\nset n += 2\nwait 1\nset n = 10\n");
  // The first frame only starts the component and the second runs the block, hence the
  // RunFrames(2) in most tests below.
  RunFrames(1);  // the Start frame
  EXPECT_EQ(Int("n"), 0);
  RunFrames(1);
  EXPECT_EQ(Int("n"), 3);
  EXPECT_TRUE(flow->IsRunning());
  RunFor(1);
  EXPECT_EQ(Int("n"), 10);
  RunFrames(1);
  EXPECT_FALSE(flow->IsRunning());
}

TEST_F(FlowchartTest, AnEndlessLoopIsSpreadOverFramesAndLogged) {
  Load("var int n = 0\n== Loop\nset n += 1\njump Loop\n");
  // Tuning fields are changed between Load and the first frame, since Load creates a fresh
  // flowchart with the defaults.
  flow->maxStepsPerFrame = 100;
  Engine::LogCapture log;
  RunFrames(2);
  EXPECT_EQ(Int("n"), 50);  // two steps a round
  EXPECT_TRUE(log.Contains("more than 100 commands in one frame at test.txt:"));
  RunFrames(1);
  // The next frame resumes where the cap cut in, with a new budget of 100 steps: another 50
  // rounds.
  EXPECT_EQ(Int("n"), 100);
}

TEST_F(FlowchartTest, AContinueCountsOncePerEnter) {
  Load("var int n = 0\n== Start\nenter Probe\nset n += 1\nenter Probe\nset n += 1\n");
  // A command that continues twice inside its enter moves the flowchart on by one step only.
  probe->mode = ProbeCommand::Mode::Twice;
  RunFrames(2);
  // If the second Continue counted too, the flowchart would step over the set after each probe and
  // n would stay below 2.
  EXPECT_EQ(Int("n"), 2);
  EXPECT_EQ(probe->enters, 2);
  EXPECT_FALSE(flow->IsRunning());
}

TEST_F(FlowchartTest, StaleAndStrayContinuesAreIgnored) {
  Load("var int n = 0\n== Start\nenter Probe\nset n += 1\nenter Probe\nset n += 1\n");
  // A continue with no block running.
  flow->ContinueToken(1);
  RunFrames(2);
  ASSERT_EQ(probe->enters, 1);
  // Saved now because the second enter gets a token of its own, and the test needs the old one
  // afterwards.
  uint64_t first = probe->enterToken();
  probe->Continue();
  probe->Continue();  // the command itself counts once
  RunFrames(1);
  EXPECT_EQ(Int("n"), 1);
  ASSERT_EQ(probe->enters, 2);
  // The first enter's token again: the flowchart stays at the second enter.
  flow->ContinueToken(first);
  // Several frames, so that a stale token wrongly taken would have time to show in n.
  RunFrames(3);
  EXPECT_EQ(Int("n"), 1);
  flow->ContinueToken(probe->enterToken());
  RunFrames(1);
  EXPECT_EQ(Int("n"), 2);
  // After the end, and after StopAll, continues change nothing.
  flow->ContinueToken(probe->enterToken());
  RunFrames(1);
  EXPECT_EQ(Int("n"), 2);
}

TEST_F(FlowchartTest, CallReturnsJumpDoesNotAndNamesMayComeFromVariables) {
  Load(R"(var int n = 0
var string next = "Add"
== Start
call Add
call {$next}
set next = "Double"
call {$next}
call Missing
jump Double
set n = -1
== Add
set n += 1
== Double
set n = n * 2
)");
  Engine::LogCapture log;
  RunFrames(2);
  EXPECT_EQ(Int("n"), 8);  // ((0+1+1)*2) then the jump doubles once more and never comes back
  EXPECT_TRUE(log.Contains("test.txt:8: no block 'Missing' to call"));
}

TEST_F(FlowchartTest, CallsNestOnlySoDeep) {
  Load("var int n = 0\n== Start\nset n += 1\ncall Start\n");
  flow->maxCallDepth = 5;
  Engine::LogCapture log;
  RunFrames(2);
  // Start itself is the first level: five passes each add 1, and the call that would open a sixth
  // is refused. The refused call ends nothing by force; the nested blocks simply run out and
  // return.
  EXPECT_EQ(Int("n"), 5);
  EXPECT_TRUE(log.Contains("calls nest deeper than 5"));
  EXPECT_FALSE(flow->IsRunning());
}

TEST_F(FlowchartTest, IfChainsTakeOneBranch) {
  const char* text = R"(var int x = 0
var string took = ""
== Start
if x < 0
  set took = "negative"
elseif x == 0
  set took = "zero"
  if true
    set took = took + "!"
  end
elseif x < 10
  set took = "small"
else
  set took = "big"
end
set took = took + "."
)";
  struct Case {
    int x;
    const char* took;
  };
  // -3 also satisfies x < 10, so it shows that the first true branch wins. 0 goes through the
  // nested if, whose end must close only the inner chain. The final "." shows that every branch
  // rejoins after the outer end.
  for (Case c : {Case{-3, "negative."}, Case{0, "zero!."}, Case{4, "small."}, Case{99, "big."}}) {
    Load(text);
    // Set after Load and before the first frame, so it replaces the declared 0 and is still there
    // when the block runs.
    flow->SetIntegerVariable("x", c.x);
    RunFrames(2);
    EXPECT_EQ(flow->GetStringVariable("took"), c.took) << c.x;
  }
}

TEST_F(FlowchartTest, VariablesConvertToTheirDeclaredTypes) {
  Load("var int i = 0\nvar float f = 0\nvar bool b = false\nvar string s = \"\"\n== Start\nset i = 7 / 2\n"
       "set f = 7 / 2.0\nset b = i > 2\nset s = \"i={$i} f={$f} b={$b} {$nope}\"\nset i = 2.9\nset i = \"x\"\n");
  Engine::LogCapture log;
  RunFrames(2);
  // 7 / 2 on two ints gives 3, while 7 / 2.0 gives 3.5; b is true because 3 > 2. An unknown name
  // stays in the text as written.
  EXPECT_EQ(flow->GetStringVariable("s"), "i=3 f=3.5 b=true {$nope}");
  // 2.9 is stored as 2, and the refused "x" after it leaves that 2 in place.
  EXPECT_EQ(Int("i"), 2);  // a float truncates into an int; a string does not convert
  EXPECT_FLOAT_EQ(flow->GetFloatVariable("f"), 3.5f);
  EXPECT_TRUE(log.Contains("test.txt:9: no variable 'nope'"));
  EXPECT_TRUE(log.Contains("the variable 'i' is a int, not a string"));
}

TEST_F(FlowchartTest, PreferencesRoundTripByTheVariablesType) {
  Load(R"(var int visits = 0
var float f = 0
var string who = ""
var bool seen = false
== Start
getpref visits "Visits" 5
set visits += 1
setpref "Visits" = visits
getpref who "Who_{$visits}" "nobody"
setpref "Flag" = true
getpref seen "Flag"
setpref "Ratio" = 0.25
getpref f "Ratio"
)");
  // The key follows from the episode: "Visits" is missing, so the default 5 is taken, plus 1 makes
  // 6, and "Who_{$visits}" reads "Who_6".
  runtime().prefs().SetString("Who_6", "Ayu");
  RunFrames(2);
  EXPECT_EQ(runtime().prefs().GetInt("Visits"), 6);
  EXPECT_EQ(flow->GetStringVariable("who"), "Ayu");
  // A bool is stored as the int 1, and getpref turns it back into true for a bool variable.
  EXPECT_EQ(runtime().prefs().GetInt("Flag"), 1);
  EXPECT_TRUE(flow->GetBooleanVariable("seen"));
  EXPECT_FLOAT_EQ(flow->GetFloatVariable("f"), 0.25f);
}

TEST_F(FlowchartTest, KeptVariablesAreStoredWithWhatTheStepPaidAndBackBeforeAnyBlockRuns) {
  std::vector<std::vector<std::string>> commits;
  Engine::RuntimeConfig config = DefaultConfig();
  config.prefsBackend = std::make_unique<RecordingBackend>(commits);
  // The backend belongs to the runtime's config, so the runtime is replaced before Load builds a
  // scene in it.
  Reset(std::move(config));
  Engine::MethodRegistry registry;
  registry.Register("Till", "Pay", &Till::Pay);
  methods = &registry;
  const std::string episode = R"(var kept bool bought = false
var kept int count = 0
var kept string note = ""
var int plain = 0
var int seen = 0
== Start
wait 0.1
invoke Till Till.Pay(10) -> bought
set count += 2
set note = "gold"
set plain = 5
wait 100
== Later
set seen = count
)";
  keptScope = "ep3";
  Load(episode);
  // The episode waits 0.1 s before its invoke, which leaves time to add the till after the scene
  // is built.
  runtime().CreateObject("Till").AddComponent<Till>();
  RunFor(0.5);
  // The payment and what it bought in one commit.
  std::vector<std::string> both{"Balance", "ep3_Kept_bought"};
  bool together = false;
  // Keys are copied because std::includes needs both ranges sorted and the record should keep its
  // order. "Balance" sorts before "ep3_Kept_bought", so the wanted pair is in order as written.
  for (std::vector<std::string> keys : commits) {
    std::sort(keys.begin(), keys.end());
    together = together || std::includes(keys.begin(), keys.end(), both.begin(), both.end());
  }
  EXPECT_TRUE(together);
  Engine::Prefs& prefs = runtime().prefs();
  EXPECT_EQ(prefs.GetInt("ep3_Kept_bought"), 1);
  EXPECT_EQ(prefs.GetInt("ep3_Kept_count"), 2);
  EXPECT_EQ(prefs.GetString("ep3_Kept_note"), "gold");
  EXPECT_FALSE(prefs.HasKey("ep3_Kept_plain"));

  // The scene again, started at another block: the kept values are there before it runs.
  startBlock = "Later";
  // Same runtime, so the same preferences, but a new flowchart: only what was stored can carry
  // over.
  Load(episode);
  EXPECT_TRUE(flow->GetBooleanVariable("bought"));
  RunFrames(2);
  EXPECT_EQ(Int("seen"), 2);
  // The first run set plain to 5; without kept it starts again at its declared 0.
  EXPECT_EQ(Int("plain"), 0);
  EXPECT_EQ(flow->GetStringVariable("note"), "gold");
}

TEST_F(FlowchartTest, AKeptValueOfAnotherTypeOrWithNoScopeIsNotTaken) {
  runtime().prefs().SetString("ep_Kept_count", "lots");
  runtime().prefs().SetInt("ep_Kept_other", 7);
  keptScope = "ep";
  Load("var kept int count = 3\n== Start\nwait 100\n");
  // The stored value is a string and the variable an int, so the declared 3 stands.
  EXPECT_EQ(Int("count"), 3);
  // No scope: a plain variable, nothing read or written.
  keptScope = "";
  Load("var kept int other = 1\n== Start\nset other = 9\n");
  EXPECT_EQ(Int("other"), 1);
  RunFrames(2);
  // The episode set its variable to 9, yet the stored 7 is untouched.
  EXPECT_EQ(runtime().prefs().GetInt("ep_Kept_other"), 7);
}

TEST_F(FlowchartTest, AnEpisodeWritingInALoopStopsAtItsCapAndSaysSoOnce) {
  // Each use makes s ten times longer, so three of them take 10 characters to 100, 1,000 and
  // 10,000.
  const std::string tenTimes = "{$s}{$s}{$s}{$s}{$s}{$s}{$s}{$s}{$s}{$s}";
  struct Case {
    const char* what;
    std::string episode;
    const char* said;
    size_t keysAdded;
  };
  // The 620 bytes beyond 104 x 10,000 are the key names: 9 of 5 characters, 90 of 6 and 5 of 7.
  for (const Case& c : {
           // A key per pass: 1,000 new keys, then nothing more.
           Case{"new keys", "var int i = 0\n== Loop\nset i += 1\nsetpref \"big_{$i}\" = i\njump Loop\n",
                "test.txt:4: setpref \"big_1001\" skipped", 1000},
           // 10,000-byte strings under new keys: stopped before they add more than 1 MiB, at
           // 104 keys (1,040,620 bytes; the next would make 1,050,627).
           Case{"bytes", "var int i = 0\nvar string s = \"xxxxxxxxxx\"\n== Start\nset s = \"" + tenTimes +
                             "\"\nset s = \"" + tenTimes + "\"\nset s = \"" + tenTimes +
                             "\"\njump Loop\n== Loop\nset i += 1\nsetpref \"big_{$i}\" = s\njump Loop\n",
                "test.txt:10: setpref \"big_105\" skipped", 104},
       }) {
    SCOPED_TRACE(c.what);
    Engine::Prefs& prefs = runtime().prefs();
    // Both cases share one store, so it is emptied first; "Visits" is then the 1 in the key count
    // below.
    prefs.DeleteAll();
    prefs.SetInt("Visits", 3);
    Load(c.episode);
    // A pass takes three steps, so a frame holds about 200 passes and 20 frames go well beyond the
    // 1,001 the first case needs.
    flow->maxStepsPerFrame = 600;
    Engine::LogCapture log;
    RunFrames(20);
    EXPECT_EQ(prefs.keyCount(), 1 + c.keysAdded);
    EXPECT_TRUE(log.Contains(c.said)) << log.text();
    size_t said = log.text().find("skipped: this episode has added");
    EXPECT_EQ(log.text().find("skipped: this episode has added", said + 1), std::string::npos) << "said once";
    // The game's own keys are not the episode's: they are still written.
    prefs.SetInt("Visits", 4);
    prefs.SetInt("Other", 1);
    EXPECT_EQ(prefs.GetInt("Visits"), 4);
    EXPECT_EQ(prefs.GetInt("Other"), 1);
  }
}

TEST_F(FlowchartTest, EpisodesLeaveTheLastOfTheStoresRoomToTheGame) {
  // 10,000 keys from the limit of 1,000,000 an episode writes no new key; the game still does.
  Engine::Prefs& prefs = runtime().prefs();
  // Fills the store to 989,999 keys named "0", "1" and so on. "first" brings it to 990,000,
  // exactly 10,000 short of the limit, so "second" is refused while "0" is only rewritten.
  for (int i = 0; prefs.keyCount() < 989999; ++i) prefs.SetInt(std::to_string(i), i);
  Load("== Start\nsetpref \"first\" = 1\nsetpref \"second\" = 2\nsetpref \"0\" = 7\n");
  Engine::LogCapture log;
  RunFrames(2);
  EXPECT_EQ(prefs.GetInt("first"), 1);
  EXPECT_FALSE(prefs.HasKey("second"));
  EXPECT_EQ(prefs.GetInt("0"), 7) << "a key that exists is still written";
  EXPECT_TRUE(log.Contains("test.txt:3: setpref \"second\" skipped: the store is nearly full")) << log.text();
  prefs.SetInt("Photo_Unlocked", 1);
  EXPECT_EQ(prefs.GetInt("Photo_Unlocked"), 1);
}

TEST_F(FlowchartTest, RewritingTheSameKeyIsNeverCapped) {
  Load("var int i = 0\n== Loop\nset i += 1\nsetpref \"Count\" = i\njump Loop\n");
  flow->maxStepsPerFrame = 4000;
  RunFrames(3);
  // 4,000 steps at three a pass are about 1,333 passes a frame. Two running frames give some 2,666
  // writes, far beyond the 1,000 new keys an episode may add.
  EXPECT_GT(runtime().prefs().GetInt("Count"), 2000);
  EXPECT_EQ(runtime().prefs().keyCount(), 1u);
}

TEST_F(FlowchartTest, ExecuteBlockStopAllAndHasBlock) {
  Load("var int n = 0\n== Start\nwait 100\n== Side\nset n = 5\nwait 100\n");
  RunFrames(2);
  EXPECT_TRUE(flow->HasBlock("Side"));
  EXPECT_FALSE(flow->HasBlock("side"));
  // Start is still waiting, so Side runs beside it; that is why two waits are listed below.
  EXPECT_TRUE(flow->ExecuteBlock("Side"));
  EXPECT_FALSE(flow->ExecuteBlock("Side"));  // running already
  RunFrames(1);
  EXPECT_EQ(Int("n"), 5);
  EXPECT_EQ(flow->Waits().size(), 2u);
  flow->StopAll();
  EXPECT_FALSE(flow->IsRunning());
  EXPECT_FALSE(flow->ExecuteBlock("Nowhere"));
}

TEST_F(FlowchartTest, ATapCompletesTheLineAndTheNextTapContinues) {
  Load("var string name = \"Ayu\"\n== Start\n: Halo {$name}, apa kabar?\nsayinput disabled\n: Dua.\n", true);
  RunFrames(2);
  ASSERT_TRUE(dialog->isTyping());
  EXPECT_LT(Shown().size(), std::string("Halo Ayu, apa kabar?").size());
  Tap({540, 300});
  EXPECT_FALSE(dialog->isTyping());
  EXPECT_EQ(Shown(), "Halo Ayu, apa kabar?");
  EXPECT_EQ(flow->Waits()[0].line, 3);
  Tap({540, 300});
  RunFrames(1);
  EXPECT_EQ(flow->Waits()[0].line, 5);
  // Taps do nothing now: only the next-line flag goes on.
  RunFor(2);
  Tap({540, 300});
  Tap({540, 300});
  EXPECT_TRUE(flow->IsRunning());
  dialog->RaiseNextLine();
  RunFrames(1);
  EXPECT_FALSE(flow->IsRunning());
}

TEST_F(FlowchartTest, UnloadingTheSceneStopsTheFlowchart) {
  Load("== Start\nenter Probe\n");
  RunFrames(2);
  ASSERT_EQ(probe->enters, 1);
  // A Ref turns false once its object is destroyed, whereas the raw probe pointer could not be
  // tested after the unload.
  Engine::Ref<ProbeCommand> held = probe;
  runtime().scenes().Register("Other", [](Engine::Scene&) {});
  runtime().LoadScene("Other");
  RunFrames(2);
  EXPECT_FALSE(held);
}

}  // namespace
