// An arbitrary episode played headless by the flowchart with a say dialog, stage, camera, music,
// a story command and an invoke target: no crash, no hang, and no command left waiting forever.
// Every line that waits is tapped on; after the longest wait an episode may hold (600 s) the
// flowchart must have ended or still be making progress.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/flowchart/Command.h"
#include "engine/flowchart/EpisodeReader.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/MethodRegistry.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/flowchart/Stage.h"
#include "engine/flowchart/StoryCamera.h"
#include "engine/flowchart/StoryMusic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Two seconds a frame: waits are seconds long, tweens at most a minute.
constexpr int64_t FrameMicros = 2 * Engine::Time::MicrosPerSecond;
constexpr int MaxFrames = 400;
// Longer than the longest wait (600 s) and tween (60 s) an episode can ask for.
constexpr int ProgressFrames = 340;

// A command that continues a frame after it is entered, once or twice.
class LaterCommand : public Engine::Command {
 public:
  int pending = 0;
  void OnEnter() override { pending = 1 + (enterToken() % 2); }
  void Update() override {
    if (pending > 0 && --pending == 0) {
      Continue();
      Continue();
    }
  }
};

class Target : public Engine::Component {
 public:
  int total = 0;
  int Add(int a, int b) { return total += a + b; }
  void Say(const std::string& s) { total += static_cast<int>(s.size()); }
  bool Flag(bool b) { return !b; }
  float Scale(float f) { return f * 2; }
};

const Engine::MethodRegistry& Registry() {
  static const Engine::MethodRegistry r = [] {
    Engine::MethodRegistry m;
    m.Register("Target", "Add", &Target::Add);
    m.Register("Target", "Say", &Target::Say);
    m.Register("Target", "Flag", &Target::Flag);
    m.Register("Target", "Scale", &Target::Scale);
    m.Register("Flowchart", "ExecuteBlock", &Engine::Flowchart::ExecuteBlock);
    m.Register("Flowchart", "StopAll", &Engine::Flowchart::StopAll);
    return m;
  }();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (Fuzz::QuietLog(), true);
  (void)once;
  if (size > 32 * 1024) return 0;
  auto read = Engine::ReadEpisode(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  auto episode = std::make_shared<Engine::Episode>(std::move(read.episode));

  Engine::Runtime runtime;
  Engine::Flowchart* flow = nullptr;
  Engine::SayDialog* dialog = nullptr;
  runtime.scenes().Register("Other", [](Engine::Scene&) {});
  runtime.scenes().Register("mainMenu", [](Engine::Scene&) {});
  runtime.scenes().Register("Story", [&](Engine::Scene&) {
    Engine::Object& canvas = Engine::Canvas::Create(runtime, "Canvas").gameObject();
    Engine::Object& world = canvas.CreateChild("World");
    Engine::Object& figures = world.CreateChild("Figures");
    Engine::Object& panel = canvas.CreateChild("Panel");
    Engine::Label& text = panel.CreateChild("Text").AddComponent<Engine::Label>();
    Engine::Image& fader = canvas.CreateChild("Fader").AddComponent<Engine::Image>();
    dialog = &runtime.CreateObject("SayDialog").AddComponent<Engine::SayDialog>();
    dialog->panel = &panel;
    dialog->storyText = &text;
    auto& stage = runtime.CreateObject("Stage").AddComponent<Engine::Stage>();
    stage.portraitRoot = &figures;
    stage.positions = {{"left", {-200, 0}}, {"right", {200, 0}}};
    stage.characters.push_back({"Ayu", "Ayu", Engine::Color::White(), {{"default", nullptr}}, "default"});
    auto& camera = runtime.CreateObject("StoryCamera").AddComponent<Engine::StoryCamera>();
    camera.world = &world;
    camera.fader = &fader;
    camera.views = {{"wide", {{0, 0}, 1}}, {"close", {{-100, 50}, 2}}};
    auto& music = runtime.CreateObject("StoryMusic").AddComponent<Engine::StoryMusic>();
    music.tracks = {{"beach", "Audio/none"}};
    runtime.CreateObject("Probe").AddComponent<LaterCommand>();
    runtime.CreateObject("Target").AddComponent<Target>();
    flow = &runtime.CreateObject("Flowchart").AddComponent<Engine::Flowchart>();
    flow->episode = episode;
    flow->methods = &Registry();
    flow->sayDialog = dialog;
    flow->stage = &stage;
    flow->camera = &camera;
    flow->music = &music;
  });
  runtime.LoadSceneImmediate("Story");
  Engine::Ref<Engine::Flowchart> alive = flow;
  auto step = [&] {
    runtime.Tick(FrameMicros);
    if (alive && dialog && dialog->isWaiting()) dialog->OnTap(), dialog->RaiseNextLine();
  };
  for (int frame = 0; frame < MaxFrames && alive && alive->IsRunning(); ++frame) step();
  if (alive && alive->IsRunning()) {
    uint64_t before = alive->stepsRun();
    for (int frame = 0; frame < ProgressFrames && alive && alive->IsRunning(); ++frame) step();
    // Still running after every wait could have ended: it must be looping, not stuck.
    if (alive && alive->IsRunning()) FUZZ_CHECK(alive->stepsRun() > before);
  }
  return 0;
}
