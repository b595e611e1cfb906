// `invoke`: the registry's conversions and refusals, at run time and in the checker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/flowchart/EpisodeCheck.h"
#include "engine/flowchart/EpisodeReader.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/MethodRegistry.h"
#include "tests/support/SceneFixture.h"

namespace {

// The gap between the values matters: Jacket must arrive as 2, and a conversion by position in the
// list would give 1.
enum class Kind { Outfit = 0, Jacket = 2 };

// Writes its calls down as text, so one comparison checks the order, the converted arguments and
// which object was called. Half and Name leave no entry; their results are checked through the
// script's variables.
class TestTarget : public Engine::Component {
 public:
  std::vector<std::string> calls;
  int Add(int a, int b) {
    calls.push_back("Add " + std::to_string(a) + " " + std::to_string(b));
    return a + b;
  }
  float Half(float f) { return f / 2; }
  void SetName(const std::string& name) { calls.push_back("SetName " + name); }
  void Equip(Kind k) { calls.push_back("Equip " + std::to_string(static_cast<int>(k))); }
  // A null object is written as "null" instead of being followed, so a lookup that failed would
  // show up in the list. Pick does the same for a component.
  void Point(Engine::Object* o) { calls.push_back(std::string("Point ") + (o ? o->name() : "null")); }
  void Pick(TestTarget* t) { calls.push_back(std::string("Pick ") + (t ? t->gameObject().name() : "null")); }
  std::string Name() const { return "target"; }
};

// Both tests build their registry here, so the running game and the checker judge the script by
// the same signatures.
Engine::MethodRegistry MakeRegistry() {
  Engine::MethodRegistry r;
  r.RegisterEnum<Kind>("Kind", {{"Outfit", 0}, {"Jacket", 2}});
  r.Register("TestTarget", "Add", &TestTarget::Add);
  r.Register("TestTarget", "Half", &TestTarget::Half);
  r.Register("TestTarget", "SetName", &TestTarget::SetName);
  r.Register("TestTarget", "Equip", &TestTarget::Equip);
  r.Register("TestTarget", "Point", &TestTarget::Point);
  r.Register("TestTarget", "Pick", &TestTarget::Pick);
  r.Register("TestTarget", "Name", &TestTarget::Name);
  return r;
}

constexpr const char* Episode = R"(var int sum = 0
var float half = 0
var string s = ""
== Start
invoke Target TestTarget.Add(2, 3) -> sum
invoke Target TestTarget.Half(3) -> half
invoke Target TestTarget.SetName("n{$sum}")
invoke Target TestTarget.Equip(Kind.Jacket)
invoke Target TestTarget.Point(@Other)
invoke Target TestTarget.Pick(@Other)
invoke Target TestTarget.Add(sum, sum) -> half
invoke Target TestTarget.Name() -> s
invoke Target TestTarget.Add(1) -> sum
invoke Target TestTarget.Add("a", 2)
invoke Target TestTarget.Equip(Kind.Nope)
invoke Target TestTarget.Nothing()
invoke Nobody TestTarget.Add(1, 2)
invoke Plain TestTarget.Add(1, 2)
invoke Target TestTarget.Name() -> sum
invoke Target TestTarget.SetName(s) -> s
)";

// Line of each refused invoke, and what the game's log says about it.
struct Refusal {
  int line;
  const char* log;
  // What the checker says of the same line. It is kept apart from the log text because the wording
  // differs for some lines, such as 14 and 19.
  const char* check;
};
const Refusal Refusals[] = {
    {13, "TestTarget.Add(int, int) -> int takes 2 argument(s), not 1",
     "TestTarget.Add(int, int) -> int takes 2 argument(s), not 1"},
    {14, "TestTarget.Add(int, int) -> int: argument 1 takes int, not a string",
     "argument 1 (\"a\") takes int, not a string"},
    {15, "argument 1 'Kind.Nope' is not a member of Kind", "'Kind.Nope' is not a member of Kind"},
    {16, "no method TestTarget.Nothing is known to invoke", "the TestTarget has no method 'Nothing' to invoke"},
    {17, "no object 'Nobody' in the scene", "no object 'Nobody' in the scene"},
    {18, "the object 'Plain' has no TestTarget", "the object 'Plain' has no TestTarget"},
    {19, "the variable 'sum' is a int, not a string", "the variable 'sum' is a int, TestTarget.Name() -> string gives a string"},
    {20, "TestTarget.SetName(string) gives no value for 's'", "TestTarget.SetName(string) gives no value for 's'"},
};

class InvokeTest : public SceneFixture {};

TEST_F(InvokeTest, ConvertsArgumentsAndResultsAndRefusesWhatDoesNotFit) {
  Engine::MethodRegistry registry = MakeRegistry();
  auto read = Engine::ReadEpisode(Episode, "inv.txt");
  ASSERT_TRUE(read.ok()) << read.diagnostics[0].ToString();
  auto episode = std::make_shared<Engine::Episode>(std::move(read.episode));
  TestTarget* target = nullptr;
  TestTarget* other = nullptr;
  Engine::Flowchart* flow = nullptr;
  LoadScene("S", [&](Engine::Scene&) {
    target = &runtime().CreateObject("Target").AddComponent<TestTarget>();
    other = &runtime().CreateObject("Other").AddComponent<TestTarget>();
    runtime().CreateObject("Plain");
    flow = &runtime().CreateObject("Flowchart").AddComponent<Engine::Flowchart>();
    flow->episode = episode;
    // The flowchart is given the address, so the registry must stay in place while frames run.
    flow->methods = &registry;
  });
  Engine::LogCapture log;
  RunFrames(2);
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Add 2 3", "SetName n5", "Equip 2", "Point Other", "Pick Other",
                                                     "Add 5 5", "SetName target"}));
  // Other was passed as an argument, by object and by component, but was never the object invoked.
  EXPECT_TRUE(other->calls.empty());
  EXPECT_EQ(flow->GetIntegerVariable("sum"), 5);
  // Half(3) had put 1.5 here first; Add(5, 5) replaced it with 10.
  EXPECT_FLOAT_EQ(flow->GetFloatVariable("half"), 10);  // an int result into a float variable
  EXPECT_EQ(flow->GetStringVariable("s"), "target");
  for (const Refusal& r : Refusals)
    EXPECT_TRUE(log.Contains("inv.txt:" + std::to_string(r.line) + ": invoke: ") && log.Contains(r.log))
        << r.line << ": " << r.log << "\n" << log.text();
}

TEST_F(InvokeTest, TheCheckerFindsTheSameFaultsWithoutPlaying) {
  Engine::MethodRegistry registry = MakeRegistry();
  auto read = Engine::ReadEpisode(Episode, "inv.txt");
  Engine::StoryWorld world;
  world.objects = {{"Target", {"TestTarget"}}, {"Other", {"TestTarget"}}, {"Plain", {}}};
  auto found = Engine::CheckEpisode(read.episode, world, &registry, {});
  std::string all;
  for (auto& d : found) all += d.ToString() + "\n";
  for (const Refusal& r : Refusals)
    EXPECT_NE(all.find("inv.txt:" + std::to_string(r.line) + ": "), std::string::npos) << r.line << "\n" << all;
  for (const Refusal& r : Refusals) EXPECT_NE(all.find(r.check), std::string::npos) << r.check << "\n" << all;
  // As many findings as refusals, so the accepted lines raise nothing and no line is reported
  // twice.
  EXPECT_EQ(found.size(), std::size(Refusals)) << all;
}

}  // namespace
