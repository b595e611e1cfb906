/*
 * Plays a script against the game on a virtual clock, without a window. RunHeadless reads and
 * parses the script, then builds a HeadlessRunner, whose constructor starts the game, and Run
 * passes the commands to Execute one by one until one fails, the game quits or the script ends.
 * Time moves only through Frame, which ticks the runtime by a fixed step, so a run does not depend
 * on the speed of the machine. Taps and drags go through the input queue, and texts are looked up
 * in the live UI.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

#include "app/GameSetup.h"
#include "app/OffscreenRenderer.h"
#include "engine/ads/AdSimulator.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerEvents.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsBackend.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/resources/FileText.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"

namespace {

// Rounds up to whole frames, so a wait is not shorter than asked. At 60 fps a frame is 16667
// microseconds, and 1 s gives (1000000 + 16666) / 16667 = 60 frames; 0 s gives none. The frame
// length is rounded up in the constructor for the same sum: with 16666, one second would come to
// 61 frames.
int64_t FramesFor(double seconds, int64_t frameMicros) {
  auto micros = static_cast<int64_t>(std::llround(seconds * 1e6));
  return (micros + frameMicros - 1) / frameMicros;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// The game is already running when this returns: the first scene is loaded and one frame has
// passed.
HeadlessRunner::HeadlessRunner(const AppOptions& options, std::ostream& out)
    : options_(options), out_(out), frameMicros_((1'000'000 + options.fps - 1) / options.fps) {
  // Screenshots render offscreen with no display: set before SDL starts, whatever the caller had.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  // Without --save nothing touches the player's data.
  std::unique_ptr<Engine::PrefsBackend> prefs;
  if (options.save)
    prefs = std::make_unique<Engine::SqlitePrefsBackend>(*options.save);
  else
    prefs = std::make_unique<Engine::MemoryPrefsBackend>();
  // Silent, but each sound it starts is logged: "is it silent?" can be read off a run.
  auto audio = std::make_unique<Engine::SilentAudioBackend>();
  audio->logStarts = true;
  Engine::RuntimeConfig config = GameConfig(options, std::move(prefs), std::move(audio));
  // No browser here: an outside page the game opens is logged.
  config.openUrl = [](const std::string& url) { Engine::Log::Info("outside page opened: {}", url); };
  runtime_ = std::make_unique<Engine::Runtime>(std::move(config));
  StartGame(*runtime_, options_);
  // The first frame the player would see.
  Frame();
}

// Spells out the teardown order, runtime before renderer, so that it does not hang on the order in
// which the members are declared.
HeadlessRunner::~HeadlessRunner() {
  runtime_.reset();
  offscreen_.reset();
}

void HeadlessRunner::Frame() { runtime_->Tick(frameMicros_); }

void HeadlessRunner::RunFor(double seconds) {
  for (int64_t i = FramesFor(seconds, frameMicros_); i > 0; --i) Frame();
}

// Returns the exit status: 0 when the script is done, 1 at the first line that fails. Lines after
// a failure are not run, since they would act on a screen the script did not expect.
int HeadlessRunner::Run(const ParsedScript& script) {
  if (!script.ok()) {
    Engine::Log::Error("script line {}: {}: {}", script.errorLine, script.errorSource, script.error);
    return 1;
  }
  // Remembers a quit requested before the first command, so that it is not blamed on a line of
  // this script.
  bool quitBefore = runtime_->quitRequested();
  const std::vector<ScriptCommand>& commands = script.commands;
  for (size_t i = 0; i < commands.size(); ++i) {
    const ScriptCommand& cmd = commands[i];
    std::string error;
    if (!Execute(cmd, error)) {
      // The screens go to `out_` and the message to the log; flushing first keeps what was shown
      // ahead of the error that follows from it.
      out_.flush();
      Engine::Log::Error("script line {}: {}: {}", cmd.line, cmd.source, error);
      return 1;
    }
    if (stopped_) return 0;
    if (!quitBefore && runtime_->quitRequested()) {
      // The script's own end, or its next line is the quit it expected: done.
      bool expected = i + 1 == commands.size() || commands[i + 1].kind == ScriptCommand::Kind::Quit;
      if (expected) {
        Engine::Log::Info("the game quit itself after script line {}", cmd.line);
        return 0;
      }
      out_.flush();
      // The next command is sure to exist here, because a quit on the last one counts as expected.
      // With 10 commands and a quit at index 3, 10 - 3 - 1 = 6 are reported as not run.
      Engine::Log::Error("script line {}: {}: the game quit here, before line {} ({} more line(s) not run)", cmd.line,
                         cmd.source, commands[i + 1].line, commands.size() - i - 1);
      return 1;
    }
  }
  // A script without a closing `quit` ends the same way as one that has it. The failing paths
  // above return without asking for it.
  runtime_->Quit();
  return 0;
}

// Runs one command, with as many frames as it needs. On false, `error` holds the reason and Run
// adds the script line to it.
bool HeadlessRunner::Execute(const ScriptCommand& cmd, std::string& error) {
  using K = ScriptCommand::Kind;
  Engine::InputSystem& input = runtime_->input();
  switch (cmd.kind) {
    case K::Scene: {
      // Checked beforehand so that a misspelt name fails on this line, with the names that would
      // have worked.
      if (!runtime_->scenes().Has(cmd.text)) {
        std::string names;
        for (const std::string& n : runtime_->scenes().Names()) names += (names.empty() ? "" : ", ") + n;
        error = "no scene named " + Quoted(cmd.text) + " (scenes: " + names + ")";
        return false;
      }
      runtime_->LoadScene(cmd.text);
      Frame();
      return true;
    }
    case K::Wait:
      RunFor(cmd.a);
      return true;
    case K::Until: {
      int64_t maxFrames = FramesFor(cmd.a, frameMicros_);
      // Looks before running a frame, so a text that is already there costs no time, and once more
      // after the last allowed frame. A limit of one frame therefore means two looks.
      for (int64_t i = 0;; ++i) {
        if (AnyVisibleContains(cmd.text)) return true;
        if (i >= maxFrames) break;
        Frame();
      }
      error = "no visible text contains " + Quoted(cmd.text) + " after " + fmt::format("{:g}", cmd.a) + " s" +
              DescribeVisible();
      return false;
    }
    case K::Tap: {
      Engine::Vec2 centre;
      if (!TapTarget(cmd.text, centre, error)) return false;
      Press(centre);
      Release(centre);
      return true;
    }
    // Takes the point as given, with no search for a widget, so it succeeds even where nothing
    // reacts.
    case K::TapAt: {
      Engine::Vec2 at{static_cast<float>(cmd.a), static_cast<float>(cmd.b)};
      Press(at);
      Release(at);
      return true;
    }
    case K::Drag: {
      Engine::Vec2 from;
      if (!TapTarget(cmd.text, from, error)) return false;
      Engine::Vec2 delta{static_cast<float>(cmd.a), static_cast<float>(cmd.b)};
      Press(from);
      // At least one move is sent, even for a duration of 0. At 60 fps the usual 0.3 s gives 18
      // moves, so a drag by 90 units advances 5 per frame.
      int64_t steps = std::max<int64_t>(1, FramesFor(cmd.c, frameMicros_));
      for (int64_t k = 1; k <= steps; ++k) {
        // The position is worked out from the start each time, not added up, so rounding does not
        // build up; the last step has t = 1 and lands exactly on the target before the release.
        float t = static_cast<float>(k) / static_cast<float>(steps);
        input.QueuePointer({Engine::PointerSample::Type::Move, from + delta * t, 0});
        Frame();
      }
      Release(from + delta);
      return true;
    }
    case K::KeyBack:
      // Press and release get a frame each, so the game sees the key go down before it comes up.
      input.QueueKey(Engine::Key::Back, true);
      Frame();
      input.QueueKey(Engine::Key::Back, false);
      Frame();
      return true;
    case K::Pref: {
      Engine::Prefs& prefs = runtime_->prefs();
      const std::string& v = cmd.value;
      if (cmd.prefType == ScriptCommand::PrefType::Int) {
        // Starts at 0 because from_chars leaves its target untouched when it cannot read a number.
        int n = 0;
        std::from_chars(v.data(), v.data() + v.size(), n);
        prefs.SetInt(cmd.text, n);
      } else if (cmd.prefType == ScriptCommand::PrefType::Float) {
        float f = 0;
        // from_chars ignores the locale, so the decimal sign is a point on whatever machine the
        // script runs.
        std::from_chars(v.data(), v.data() + v.size(), f);
        prefs.SetFloat(cmd.text, f);
      } else {
        prefs.SetString(cmd.text, v);
      }
      return true;
    }
    case K::Show:
      // What a player reads: texts hidden under an opaque screen or card are left out.
      for (const Engine::VisibleText& shown : Engine::CollectVisibleTexts(*runtime_)) {
        if (shown.covered) continue;
        // A text of several lines is split so that each line carries the prefix; "A\nB" prints as
        // two "screen:" lines, which keeps the output easy to search line by line.
        std::istringstream lines(shown.text);
        std::string line;
        while (std::getline(lines, line)) out_ << "screen: " << line << '\n';
      }
      out_.flush();
      return true;
    case K::Note:
      // A caption between the screens a script shows: what the player just did.
      out_ << "\n== " << cmd.text << '\n';
      out_.flush();
      return true;
    case K::Expect:
      if (AnyVisibleContains(cmd.text)) return true;
      error = "no visible text contains " + Quoted(cmd.text) + DescribeVisible();
      return false;
    case K::ExpectNot:
      if (!AnyVisibleContains(cmd.text)) return true;
      error = "a visible text contains " + Quoted(cmd.text) + DescribeVisible();
      return false;
    case K::Screenshot:
      return Screenshot(cmd.text, error);
    case K::Ads: {
      // The unit's next loads, or what the player does with its advert on screen.
      Engine::AdSimulator& ads = Engine::AdSimulator::Of(*runtime_);
      // These three set how the unit's loads turn out and return without running a frame. What
      // remains acts on an advert that is on screen, and fails if there is none.
      if (cmd.value == "fill" || cmd.value == "empty" || cmd.value == "error") {
        ads.SetOutcome(cmd.text, cmd.value == "fill"    ? Engine::AdOutcome::Fill
                                 : cmd.value == "empty" ? Engine::AdOutcome::Empty
                                                        : Engine::AdOutcome::Error);
        return true;
      }
      bool acted = cmd.value == "close" ? ads.CloseCard(cmd.text) : ads.EarnCard(cmd.text);
      if (!acted) {
        error = "no advert of unit " + Quoted(cmd.text) + " is on screen" + DescribeVisible();
        return false;
      }
      // Lets the game react to the closed or earned advert before the next command looks at the
      // screen.
      Frame();
      return true;
    }
    case K::Quit:
      runtime_->Quit();
      // Run reads this flag right after the command and ends with status 0, leaving later lines
      // unread.
      stopped_ = true;
      return true;
  }
  return true;
}

// The sample is queued and then a frame is run so that the game takes it in. Release does the
// same, which makes a tap two frames long and lets the game see both states.
void HeadlessRunner::Press(Engine::Vec2 at) {
  runtime_->input().QueuePointer({Engine::PointerSample::Type::Down, at, 0});
  Frame();
}

void HeadlessRunner::Release(Engine::Vec2 at) {
  runtime_->input().QueuePointer({Engine::PointerSample::Type::Up, at, 0});
  Frame();
}

// With `readableOnly` the texts hidden under something opaque are left out; without it they are
// included.
std::vector<std::string> HeadlessRunner::VisibleTexts(bool readableOnly) {
  std::vector<std::string> out;
  for (const Engine::VisibleText& t : Engine::CollectVisibleTexts(*runtime_))
    if (!readableOnly || !t.covered) out.push_back(t.text);
  return out;
}

// A plain, case-sensitive substring search within one text at a time, so words spread over two
// labels do not match as one phrase.
bool HeadlessRunner::AnyVisibleContains(const std::string& text) {
  for (const std::string& t : VisibleTexts())
    if (t.find(text) != std::string::npos) return true;
  return false;
}

// Starts with a semicolon because it is appended to an error message, showing what was on screen
// when the line failed.
std::string HeadlessRunner::DescribeVisible() {
  // What `show` prints: a text under an opaque screen or card on top is not read.
  std::string out = "; visible:";
  std::vector<std::string> texts = VisibleTexts(true);
  if (texts.empty()) return out + " nothing";
  for (const std::string& t : texts) {
    out += ' ';
    out += Quoted(t);
  }
  return out;
}

namespace {

/// What a player reads on a widget: its (first) label's text, else its object name.
std::string WidgetCaption(const Engine::Object& o) {
  // A label without text is no help in a message, so the object name stands in for it.
  if (auto* label = o.GetComponentInChildren<Engine::Label>()) {
    std::string text = label->plainText();
    if (!text.empty()) return text;
  }
  return o.name();
}

// The path is added because several widgets may carry the same caption.
std::string Describe(const Engine::Object& o) { return Quoted(WidgetCaption(o)) + " (" + o.Path() + ")"; }

// Looks at the object's own components, not its children's, and skips those that are disabled.
bool TakesTaps(const Engine::Object& o) {
  for (auto& c : o.components())
    if (c->isActiveAndEnabled() &&
        (dynamic_cast<const Engine::Selectable*>(c.get()) ||
         dynamic_cast<const Engine::PointerClickHandler*>(c.get()) ||
         dynamic_cast<const Engine::PointerDownHandler*>(c.get())))
      return true;
  return false;
}

/// Every widget a tap could name and reach right now, for messages (the ones on screen, as
/// `show` lists their texts): the engine's own matching, asked once per name of an object that
/// takes taps.
std::vector<Engine::Object*> AllTapTargets(Engine::Runtime& runtime) {
  // A set, so a name shared by many objects is looked up once.
  std::set<std::string> names;
  auto collect = [&](Engine::Scene& scene) {
    for (size_t i = 0; i < scene.rootCount(); ++i)
      scene.root(i)->Visit([&](const Engine::Object& o) {
        if (!o.activeInHierarchy()) return false;
        if (TakesTaps(o)) names.insert(o.name());
        return true;
      });
  };
  collect(runtime.activeScene());
  collect(runtime.persistentScene());
  // The same object can turn up under more than one name, hence the search for duplicates before
  // adding.
  std::vector<Engine::Object*> out;
  for (const std::string& name : names)
    for (const Engine::TapTarget& t : Engine::FindTapTargets(runtime, name))
      if (t.reachable && std::find(out.begin(), out.end(), t.object) == out.end()) out.push_back(t.object);
  // Sorting by path keeps the list in a settled order, so the same screen gives the same message.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->Path() < b->Path(); });
  return out;
}

}  // namespace

// Finds the one widget that `text` stands for and puts its centre in `centre`. It insists on a
// single match: none, several or a covered one is an error that names the widgets concerned, so a
// script does not tap the wrong thing by chance.
bool HeadlessRunner::TapTarget(const std::string& text, Engine::Vec2& centre, std::string& error) {
  std::vector<Engine::TapTarget> matches = Engine::FindTapTargets(*runtime_, text);
  // A player taps the widget itself: a container matched through a widget inside it (a list
  // around its rows) is no target of its own, and one covered up yields to one in reach.
  std::vector<Engine::TapTarget> found;
  // Drops a match that has another match inside it. If a list and one of its rows both match, the
  // list goes and the row stays. The results are gathered in `found` because each test needs
  // `matches` complete.
  for (const Engine::TapTarget& t : matches) {
    bool container = std::any_of(matches.begin(), matches.end(), [&](const Engine::TapTarget& other) {
      return other.object != t.object && other.object->IsChildOf(*t.object);
    });
    if (!container) found.push_back(t);
  }
  // Covered matches are removed only if a reachable one is left. Otherwise they stay, so that the
  // error below can say what covers the widget instead of claiming there is none.
  if (std::any_of(found.begin(), found.end(), [](const Engine::TapTarget& t) { return t.reachable; }))
    std::erase_if(found, [](const Engine::TapTarget& t) { return !t.reachable; });
  matches = std::move(found);
  if (matches.size() == 1) {
    const Engine::TapTarget& t = matches[0];
    if (!t.reachable) {
      // Asks what lies at the centre of the widget, so the message can name the thing in the way.
      Engine::Object* cover = Engine::RaycastUi(*runtime_, t.screenCenter);
      error = Describe(*t.object) + (cover ? " is covered by " + cover->Path() : " takes no tap at its centre");
      return false;
    }
    centre = t.screenCenter;
    return true;
  }
  if (matches.empty()) {
    // Lists the widgets that could have been tapped, which usually shows at once whether the name
    // was misspelt or the screen is not the expected one.
    error = "no visible interactable widget is labelled or named " + Quoted(text) + "; candidates:";
    std::vector<Engine::Object*> all = AllTapTargets(*runtime_);
    if (all.empty()) error += " none";
    for (size_t i = 0; i < all.size(); ++i) error += (i ? ", " : " ") + Describe(*all[i]);
  } else {
    error = std::to_string(matches.size()) + " visible interactable widgets match " + Quoted(text) + ":";
    for (size_t i = 0; i < matches.size(); ++i) error += (i ? ", " : " ") + Describe(*matches[i].object);
  }
  return false;
}

// Draws the current state without running a frame, so taking a picture does not change how the
// rest of the script plays out.
bool HeadlessRunner::Screenshot(const std::string& file, std::string& error) {
  float w = runtime_->referenceWidth(), h = runtime_->referenceHeight();
  // The renderer is made at the first screenshot and kept, so scripts without one do not pay for
  // it and the later pictures share its size.
  if (!offscreen_) {
    // Rounded to the nearest pixel and kept at 1 or more, since a very small scale would otherwise
    // give an empty image. On the 1080 x 1920 reference, 0.25 gives 270 x 480.
    int pw = std::max(1, static_cast<int>(std::lround(w * options_.shotScale)));
    int ph = std::max(1, static_cast<int>(std::lround(h * options_.shotScale)));
    offscreen_ = OffscreenRenderer::Create(pw, ph, error);
    if (!offscreen_) return false;
  }
  offscreen_->drawer().SetFonts(&runtime_->ui().fonts());
  Engine::DrawList list = Engine::BuildDrawList(*runtime_);
  if (!offscreen_->SavePng(list, file, error)) return false;
  Engine::Log::Info("screenshot: {} ({} x {})", file, offscreen_->width(), offscreen_->height());
  return true;
}

// Reads the whole script first, from standard input or a file and with the same size limit, then
// plays it. The result is the exit status.
int RunHeadless(const AppOptions& options) {
  // Comes first so that the messages of the start-up are quiet too.
  if (options.quiet) Engine::Log::SetVerbose(false);

  std::string text;
  if (options.script == "-") {
    if (!Engine::ReadStreamBounded(std::cin, Engine::Limits::MaxReadFileBytes, text)) {
      Engine::Log::Error("the script on standard input is longer than {} bytes", Engine::Limits::MaxReadFileBytes);
      return 1;
    }
  } else {
    Engine::FileRead file = Engine::ReadFileBounded(options.script, Engine::Limits::MaxReadFileBytes, true);
    if (!file.ok()) {
      Engine::Log::Error("cannot read the script '{}': it {}", options.script,
                         file.Problem(Engine::Limits::MaxReadFileBytes));
      return 1;
    }
    text = std::move(file.text);
  }
  ParsedScript script = ParseScript(text);
  // Checked before the runner is built, because its constructor already starts the game and opens
  // the save file; a script with a syntax error thus changes nothing.
  if (!script.ok()) {
    Engine::Log::Error("script line {}: {}: {}", script.errorLine, script.errorSource, script.error);
    return 1;
  }
  HeadlessRunner runner(options, std::cout);
  return runner.Run(script);
}
