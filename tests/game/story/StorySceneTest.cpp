// The sample story scene from the game's content, played through its say dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/flowchart/Stage.h"
#include "engine/flowchart/StoryCamera.h"
#include "engine/flowchart/StoryMusic.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/prefs/Prefs.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "engine/ui/Label.h"
#include "game/scenes/Scenes.h"
#include "game/story/StoryBackdrop.h"
#include "game/story/StoryLayout.h"
#include "game/story/StoryProp.h"
#include "game/story/ClueDialogs.h"
#include "game/scenes/StoryScene.h"
#include "tests/support/SceneFixture.h"

namespace {

// Drives story scenes frame by frame through the runtime and judges them by what a player would
// meet: line text, figure tints, camera views, music, stored preferences and log messages. Scenes
// come either from the game's own content, registered in SetUp, or from story folders a test
// writes to a temporary directory before calling Reset with that content root. Reset replaces the
// whole runtime, so scenes must be registered again after it and nothing fetched earlier may be
// kept. Preferences live in the runtime and outlast scene loads, which is how tests play a scene
// twice or plant values that an earlier scene would have stored.
class StorySceneTest : public SceneFixture {
 protected:
  // Filled by Play(). An entry is added to lines and to lit on the same tap, so the same index in
  // both means the same line.
  struct Played {
    std::vector<std::string> lines;
    // Only changes are stored, so a view held for many frames is one entry, while a return to an
    // earlier view is a new one: wide, close, wide.
    std::vector<std::string> views;
    // Stays true once a single frame had both figures shown, even if one of them leaves later.
    bool bothOnStage = false;
    // Per line: the speaker shown in the box, and each figure on stage with the tint it is drawn in.
    struct Lit {
      std::string speaker;
      // Holds a figure only if it was shown and active when the line was complete; empty when
      // nobody was on stage.
      std::vector<std::pair<std::string, Engine::Color>> figures;
      // Nadia's figure's size on screen (its world scale), 0 when she is not drawn.
      float nadiaScale = 0;
    };
    std::vector<Lit> lit;
  };

  // Built-in scenes are registered before the story scenes because story registration skips a
  // folder whose name is already taken by a built-in scene.
  void SetUp() override {
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = ContentRoot();
    Reset(std::move(config));
    RegisterScenes(runtime().scenes());
    ASSERT_GE(RegisterStoryScenes(runtime()), 1);
  }

  // Plays the scene to its end, tapping whenever a line waits; returns what the player saw.
  Played Play() {
    // Each pass runs one frame, samples camera and stage, then either records and taps a completed
    // line or hurries one that is still typing. The result depends on the preferences left by
    // earlier plays, since they are not cleared here.
    Played p;
    EXPECT_TRUE(runtime().LoadSceneImmediate("StorySample"));
    // At most 7200 passes, which is 120 seconds at 60 frames per second. Running out only ends the
    // loop and returns what was gathered, so a test that needs the real ending checks the active
    // scene itself.
    for (int frame = 0; frame < 60 * 120 && runtime().activeSceneName() == "StorySample"; ++frame) {
      RunFrames(1);
      // The frame just run may have left the story. Without this check the lookups below would
      // search the next scene.
      if (runtime().activeSceneName() != "StorySample") break;
      // Looked up anew on every pass, because a pointer kept across frames would dangle once the
      // scene is replaced.
      auto* dialog = runtime().FindFirst<Engine::SayDialog>();
      auto* camera = runtime().FindFirst<Engine::StoryCamera>();
      auto* stage = runtime().FindFirst<Engine::Stage>();
      if (camera && (p.views.empty() || p.views.back() != camera->currentView())) p.views.push_back(camera->currentView());
      if (stage && stage->IsShown("Nadia") && stage->IsShown("Bima")) p.bothOnStage = true;
      // A line counts only when it is fully typed and the click area can take a tap, so each
      // recorded line is one the player could read to its end.
      if (dialog && dialog->isWaiting() && !dialog->isTyping() && Get("Canvas/SayClickArea").activeInHierarchy()) {
        p.lines.push_back(dialog->fullText());
        Played::Lit& lit = p.lit.emplace_back();
        // A dialog without a name label is recorded as having an empty speaker, which matches no
        // figure.
        lit.speaker = dialog->nameText ? dialog->nameText->text() : "";
        for (const char* name : {"Nadia", "Bima"}) {
          Engine::UiSkeletonView* figure = nullptr;
          // Figures are found by object name, "NadiaFigure" or "BimaFigure". Being found is not
          // enough: the check below also wants the stage to show the character and the object to
          // be active.
          for (auto* v : runtime().activeScene().FindAll<Engine::UiSkeletonView>(true))
            if (v->gameObject().name() == std::string(name) + "Figure") figure = v;
          if (stage && stage->IsShown(name) && figure && figure->gameObject().activeInHierarchy()) {
            lit.figures.emplace_back(name, figure->tint());
            if (std::string(name) == "Nadia") lit.nadiaScale = figure->gameObject().rect().WorldMatrix().a;
          }
        }
        // Click runs a frame for the press and one for the release, so a pass that taps advances
        // the game by more than the one frame the loop counts.
        Click("Canvas/SayClickArea");
      } else if (dialog && dialog->isTyping() && frame % 20 == 0) {
        // A tap while typing shows the whole line at once.
        Click("Canvas/SayClickArea");
        // The tap must complete the line, not move past it. The line then still waits, and a later
        // pass records it before tapping it away.
        EXPECT_FALSE(dialog->isTyping());
      }
    }
    return p;
  }
};

// Matches whole strings only, so a line with one different character, such as another visit
// number, is not found.
bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(StorySceneTest, FirstVisitAndReturnBranchOnTheStoredCount) {
  // The preferences start empty for the test, so no stored count exists and the episode takes its
  // first-visit branch.
  Played first = Play();
  EXPECT_EQ(runtime().activeSceneName(), "mainMenu");
  EXPECT_EQ(runtime().prefs().GetInt("StorySample_Visits"), 1);
  EXPECT_TRUE(first.bothOnStage);
  EXPECT_EQ(first.lines.front(), "Sore itu angin pantai bertiup pelan.");
  EXPECT_TRUE(Has(first.lines, "Halo! Aku Nadia. Baru pertama kali ke sini?"));
  EXPECT_FALSE(Has(first.lines, "Kamu datang lagi!"));
  EXPECT_TRUE(Has(first.lines, "Ayo! Ini kunjungan ke-1 kita."));
  EXPECT_EQ(first.lines.back(), "Sampai jumpa lagi, ya.");
  EXPECT_EQ(first.views, (std::vector<std::string>{"wide", "close", "wide"}));

  // Same runtime, so the count of 1 stored by the first play is still there. It becomes 2, the
  // greeting changes, and the number inside the later line follows it.
  Played again = Play();
  EXPECT_EQ(runtime().prefs().GetInt("StorySample_Visits"), 2);
  EXPECT_TRUE(Has(again.lines, "Kamu datang lagi!"));
  EXPECT_FALSE(Has(again.lines, "Halo! Aku Nadia. Baru pertama kali ke sini?"));
  EXPECT_TRUE(Has(again.lines, "Ayo! Ini kunjungan ke-2 kita."));
}

TEST_F(StorySceneTest, EveryLineLightsItsSpeakerAndSetsBackEveryOtherFigureAlike) {
  Played p = Play();
  int setBack = 0;
  // Takes the tint of the first figure set back; every later one is compared with it, so the shade
  // must be the same for both characters and on all lines.
  std::optional<Engine::Color> back;
  for (const Played::Lit& line : p.lit) {
    // Decides whether anybody is dimmed at all. When Nadia speaks with both on stage, Bima is set
    // back; on a narrator's line, or one by somebody not on stage, no name matches and every
    // figure must stay white.
    bool speakerOnStage = false;
    for (const auto& [name, tint] : line.figures) speakerOnStage |= name == line.speaker;
    for (const auto& [name, tint] : line.figures) {
      if (name == line.speaker || !speakerOnStage) {
        EXPECT_EQ(tint, Engine::Color::White()) << name << " on a line of " << line.speaker;
        continue;
      }
      ++setBack;
      if (!back) back = tint;
      EXPECT_EQ(tint, *back) << name << " on a line of " << line.speaker;
      // One grey for every channel, and only a little of it: she keeps her colours.
      EXPECT_EQ(tint.r, tint.g);
      EXPECT_EQ(tint.g, tint.b);
      EXPECT_GE(tint.r, 0.8f);
      EXPECT_LT(tint.r, 1.f);
    }
  }
  // The first visit has a line by each of the two while both stand on stage.
  EXPECT_GE(setBack, 2);
}

// The farewell zooms Nadia in: her figure grows by the zoom from its own size on the stage.
TEST_F(StorySceneTest, AZoomEnlargesTheFigureFromItsOwnSize) {
  Played p = Play();
  // hello keeps the first non-zero scale on a line of Nadia's, while goodbye is overwritten on
  // each of her lines and ends as the last.
  float hello = 0, goodbye = 0;
  for (const Played::Lit& line : p.lit) {
    if (line.speaker == "Nadia" && hello == 0) hello = line.nadiaScale;
    if (line.speaker == "Nadia") goodbye = line.nadiaScale;
  }
  // Also keeps the division below from dividing by zero if she was never drawn on a line of her
  // own.
  ASSERT_GT(hello, 0);
  // Compares a ratio, not a size: a figure standing at 0.8 would have to reach 1.0. A zoom that
  // set the scale to 1.25 outright would fail for any figure not standing at 1.
  EXPECT_NEAR(goodbye / hello, 1.25f, 0.01f) << hello << " -> " << goodbye;
}

// Each hand-over scene plays in its own place, furnished, to its own music.
TEST_F(StorySceneTest, HandOverScenesPlayInTheirPlaceToTheirMusic) {
  struct Case {
    const char* scene;
    const char* place;
    const char* music;
  };
  for (const Case& c : {Case{"LarasStory", "harbour", "harbour"}, Case{"SekarStory", "cafe", "cafe"},
                        Case{"DindaStory", "rooftop", "rooftop"}}) {
    ASSERT_TRUE(runtime().LoadSceneImmediate(c.scene)) << c.scene;
    RunFor(1);
    std::string place = std::string("Canvas/World/Background/") + c.place;
    // Asks the scene whether the object exists before Get is used on the same path, and ends the
    // test with the scene's name if it does not.
    ASSERT_TRUE(runtime().activeScene().Find(place)) << c.scene;
    EXPECT_TRUE(Get(place).activeInHierarchy()) << c.scene;
    EXPECT_TRUE(Get(place).Find("Prop1")) << c.scene << " has no props";
    auto* music = runtime().FindFirst<Engine::StoryMusic>();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->playing(), c.music) << c.scene;
  }
}

// The props of a place: those in front drawn over the figures, the moving ones moving within
// their bounds, and all of them fading in with their place.
TEST_F(StorySceneTest, PropsStandAroundTheFiguresAndMoveWithinTheirBounds) {
  ASSERT_TRUE(runtime().LoadSceneImmediate("scene2"));
  RunFrames(2);
  Engine::Object& world = Get("Canvas/World");
  int figures = -1, foreground = -1;
  // Children are drawn in order, later ones over earlier ones, so the sibling index tells what
  // covers what.
  for (size_t i = 0; i < world.childCount(); ++i) {
    if (world.child(i)->name() == "Figures") figures = static_cast<int>(i);
    if (world.child(i)->name() == "Foreground") foreground = static_cast<int>(i);
  }
  EXPECT_GT(foreground, figures) << "the crowd in front is drawn before the figures";
  Engine::Object& crowd = Get("Canvas/World/Foreground/festival/Prop5");
  auto* firework = Get("Canvas/World/Background/festival/Prop1").GetComponent<StoryProp>();
  ASSERT_NE(firework, nullptr);
  EXPECT_EQ(firework->motion, StoryPropMotion::Burst);
  // Over two of its 3.2 s cycles the firework blooms from a spark to full size and fades out;
  // the crowd bobs 5 units about where it stands.
  float smallest = 10, largest = 0, faintest = 1, lowest = 1e9f, highest = -1e9f;
  // 60 * 64 / 10 is 384 frames, or 6.4 seconds: two whole cycles of 3.2 seconds, so the extremes
  // are seen wherever in its cycle the firework starts.
  for (int frame = 0; frame < 60 * 64 / 10; ++frame) {
    RunFrames(1);
    float scale = firework->gameObject().rect().localScale.x;
    smallest = std::min(smallest, scale);
    largest = std::max(largest, scale);
    faintest = std::min(faintest, firework->image->GetAlpha());
    lowest = std::min(lowest, crowd.rect().anchoredPosition.y);
    highest = std::max(highest, crowd.rect().anchoredPosition.y);
  }
  // The firework's full scale is 1.6, so its smallest must fall below 0.64 while its largest comes
  // within 0.05 of 1.6.
  EXPECT_LT(smallest, 1.6f * 0.4f);
  EXPECT_NEAR(largest, 1.6f, 0.05f);
  EXPECT_LT(faintest, 0.1f);
  // Five units up and five down make a span of 10, and the midpoint of the extremes gives back the
  // resting height of -600.
  EXPECT_NEAR(highest - lowest, 10, 0.5f);
  EXPECT_NEAR((highest + lowest) / 2, -600, 0.5f);

  // The river's props fade in as one with it.
  auto* backdrop = runtime().FindFirst<StoryBackdrop>();
  ASSERT_NE(backdrop, nullptr);
  // The fade lasts one second. Half a second in, the alpha must lie clearly between its ends;
  // after 1.1 seconds in total it must be exactly 1 and the old place switched off.
  backdrop->Show("river", 1);
  RunFor(0.5);
  // The alpha is read from the group on the place itself, which is what makes its props fade
  // together with it.
  auto* river = Get("Canvas/World/Background/river").GetComponent<Engine::CanvasGroup>();
  ASSERT_NE(river, nullptr);
  EXPECT_GT(river->alpha, 0.2f);
  EXPECT_LT(river->alpha, 0.8f);
  RunFor(0.6);
  EXPECT_FLOAT_EQ(river->alpha, 1);
  EXPECT_FALSE(Get("Canvas/World/Background/festival").activeSelf());
  EXPECT_FALSE(Get("Canvas/World/Foreground/festival").activeSelf()) << "the festival's crowd left with it";
}

// Calls CheckLayout directly on content built in memory, so no scene is loaded and what it finds
// is read from the content's diagnostics.
TEST_F(StorySceneTest, ALayoutsBadPropsAreNamed) {
  struct Case {
    const char* what;
    StoryPropRecord prop;
    const char* message;
  };
  // Starts from a prop with an existing image and applies one change, so each case breaks a single
  // rule.
  auto prop = [](auto change) {
    StoryPropRecord p;
    p.image = "UI/StoryProps/steam";
    change(p);
    return p;
  };
  for (const Case& c : {
           Case{"motion", prop([](auto& p) { p.motion = "spin"; }), "has a motion that is not sway, bob"},
           Case{"scale", prop([](auto& p) { p.scale = 0; }), "has a scale outside 0.05 to 8"},
           Case{"period", prop([](auto& p) { p.period = 0; }), "has a period or delay outside 0.1 to 60 seconds"},
           Case{"image", prop([](auto& p) { p.image = "UI/StoryProps/nothing"; }), "is not in the content"},
           Case{"place", prop([](auto& p) { p.x = 1e9f; }), "is placed outside -5000 to 5000"},
       }) {
    StoryContent content;
    content.scene = "scene1";
    content.layout.backgrounds.push_back({"cafe", "UI/StoryBackgrounds/cafe", {c.prop}});
    CheckLayout(runtime().resources(), content);
    bool found = false;
    // One matching message among the diagnostics is enough, and only part of its text is compared.
    for (const auto& d : content.diagnostics) found |= d.message.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.what;
  }
  StoryContent many;
  many.scene = "scene1";
  // Thirty-three props, one over the limit and each valid by itself, so the count is the only
  // thing to complain about.
  many.layout.backgrounds.push_back({"cafe", "UI/StoryBackgrounds/cafe", std::vector<StoryPropRecord>(33, prop([](auto&) {}))});
  CheckLayout(runtime().resources(), many);
  ASSERT_FALSE(many.diagnostics.empty());
  EXPECT_NE(many.diagnostics[0].message.find("more than 32 props"), std::string::npos) << many.diagnostics[0].message;
}

// The "next" mark says a tap goes on: never while the line is still typing or while taps are off,
// and gone as soon as the next line starts.
TEST_F(StorySceneTest, TheNextMarkShowsOnlyOnceTheLineIsComplete) {
  ASSERT_TRUE(runtime().LoadSceneImmediate("StorySample"));
  EXPECT_NE(runtime().FindFirst<MobileAdController>(), nullptr);  // the ten-minute interstitial timer
  Engine::Object& mark = Get("Canvas/SayPanel/ContinueMark");
  auto* dialog = runtime().FindFirst<Engine::SayDialog>();
  RunUntil([&] { return dialog->isWaiting(); }, 10, "the first line");
  int typingFrames = 0;
  // Checks the mark on each frame of typing, before the frame is run, and leaves as soon as the
  // line is complete.
  while (dialog->isTyping()) {
    EXPECT_FALSE(mark.activeInHierarchy());
    ++typingFrames;
    RunFrames(1);
  }
  // Makes sure the loop above really watched a line being typed; a line that was complete at once
  // would have checked nothing.
  EXPECT_GT(typingFrames, 10);
  EXPECT_TRUE(mark.activeInHierarchy());
  // With taps switched off a tap would not go on: no mark then.
  dialog->SetClickMode(Engine::ClickMode::Disabled);
  // No frame runs between the change of click mode and this check, so the mark must follow the
  // mode at once.
  EXPECT_FALSE(mark.activeInHierarchy());
  dialog->SetClickMode(Engine::ClickMode::ClickAnywhere);
  EXPECT_TRUE(mark.activeInHierarchy());
  Click("Canvas/SayClickArea");
  RunUntil([&] { return dialog->isWaiting(); }, 10, "the next line");
  // Typing again (or, with nothing left to type, complete and marked).
  EXPECT_EQ(mark.activeInHierarchy(), !dialog->isTyping());
}

TEST_F(StorySceneTest, LinesFollowTheLanguageAndTheFlowchartKnowsIt) {
  // Set before the scene is loaded, so that the lines and the flowchart's Lang variable are set up
  // in this language.
  runtime().prefs().SetString("LangPref", "en");
  ASSERT_TRUE(runtime().LoadSceneImmediate("StorySample"));
  RunFrames(3);
  auto* flow = runtime().FindFirst<Engine::Flowchart>();
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->GetStringVariable("Lang"), "en");
  // Play() loads the scene a second time. The three frames of the first load left no visit
  // counted, so the line below still speaks of visit number 1.
  Played p = Play();
  EXPECT_EQ(p.lines.front(), "That afternoon the sea breeze blew softly.");
  EXPECT_TRUE(Has(p.lines, "Let's go! This is visit number 1 for us."));
  EXPECT_EQ(p.lines.back(), "See you again, okay?");
}

TEST_F(StorySceneTest, TheRegistryLearnsOnlyWellNamedCompleteStoryFolders) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folders;
  // remove_all clears what an aborted run with the same id left.
  fs::path root = fs::temp_directory_path() / ("swoonix_story_" + std::to_string(::getpid()));
  fs::remove_all(root);
  // Writes a story folder with a playable one-line episode; without the layout file the folder is
  // incomplete.
  auto scene = [&](const std::string& name, bool layout) {
    fs::create_directories(root / "Story" / name);
    std::ofstream(root / "Story" / name / "episode.txt") << "== Start\n: Hi.\n";
    if (layout) std::ofstream(root / "Story" / name / "layout.json") << "{}";
  };
  scene("Good", true);
  scene("bad-name", true);
  scene("mainMenu", true);
  scene("NoLayout", false);
  Engine::RuntimeConfig config = DefaultConfig();
  config.contentRoot = root;
  Reset(std::move(config));
  RegisterScenes(runtime().scenes());
  // Must exist before the registration, whose message about the skipped folder is checked below.
  Engine::LogCapture log;
  // Four folders, one accepted: the others fail by a hyphen in the name, a name already taken and
  // a missing layout.
  EXPECT_EQ(RegisterStoryScenes(runtime()), 1);
  EXPECT_TRUE(runtime().scenes().Has("Good"));
  EXPECT_FALSE(runtime().scenes().Has("bad-name"));
  EXPECT_FALSE(runtime().scenes().Has("NoLayout"));
  EXPECT_TRUE(log.Contains("Story/mainMenu: a built-in scene has that name; skipped"));
  // A broken episode still opens its scene: the log names the file and line, the rest plays.
  std::ofstream(root / "Story" / "Good" / "episode.txt") << "== Start\nnonsense here\n: Still here.\n";
  // The episode file was rewritten after registration, and the new text is what plays: the file is
  // read when the scene loads.
  ASSERT_TRUE(runtime().LoadSceneImmediate("Good"));
  RunFrames(3);
  EXPECT_TRUE(log.Contains("Story/Good/episode.txt:2:1: unknown command 'nonsense'"));
  EXPECT_EQ(runtime().FindFirst<Engine::SayDialog>()->fullText(), "Still here.");
  fs::remove_all(root);
}

TEST_F(StorySceneTest, AReplayResumesAtTheStoredCheckpointAndCheckpointsAreStored) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("swoonix_story_resume_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Story" / "Resume");
  std::ofstream(root / "Story" / "Resume" / "episode.txt") << "== Start\n: Awal.\njump Part2\n== Part2\n: Bagian dua.\n";
  // Names Part2 as a checkpoint; entering that block stores its name in CurrBlockName.
  std::ofstream(root / "Story" / "Resume" / "layout.json") << R"({"checkpointBlocks": ["Part2"]})";
  Engine::RuntimeConfig config = DefaultConfig();
  config.contentRoot = root;
  Reset(std::move(config));
  RegisterScenes(runtime().scenes());
  ASSERT_EQ(RegisterStoryScenes(runtime()), 1);
  // Loads the scene afresh and reads its opening line. fullText gives the whole line even while it
  // is still being typed, so three frames are enough.
  auto firstLine = [&] {
    EXPECT_TRUE(runtime().LoadSceneImmediate("Resume"));
    RunFrames(3);
    return runtime().FindFirst<Engine::SayDialog>()->fullText();
  };
  Engine::Prefs& prefs = runtime().prefs();
  // A leftover from another episode, planted to show that a fresh start clears it.
  prefs.SetString("CurrBlockName", "Stale");
  EXPECT_EQ(firstLine(), "Awal.");
  EXPECT_EQ(prefs.GetString("currentSceneName"), "Resume");
  EXPECT_EQ(prefs.GetString("CurrBlockName"), "");  // a fresh start forgets the last checkpoint
  RunFor(1);  // typed out
  Click("Canvas/SayClickArea");
  // The tap on the finished line runs the jump into Part2, and entering the block is what stores
  // the checkpoint.
  RunFrames(2);
  EXPECT_EQ(prefs.GetString("CurrBlockName"), "Part2");

  // What the result scene's replay writes: the episode starts at the checkpoint.
  prefs.SetInt("SkipIntro", 1);
  // The two values work together: SkipIntro asks for a resume and SkipIntroBlock names the block
  // to start from.
  prefs.SetString("SkipIntroBlock", "Part2");
  EXPECT_EQ(firstLine(), "Bagian dua.");
  // A block the episode does not have starts it from its beginning.
  prefs.SetString("SkipIntroBlock", "Gone");
  EXPECT_EQ(firstLine(), "Awal.");
  fs::remove_all(root);
}

TEST_F(StorySceneTest, AnEpisodeOverTheFormatsLimitsIsRefusedNotPlayedFromItsStart) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("swoonix_story_limits_" + std::to_string(::getpid()));
  // Each starts with a line a truncated start would show; the ending would be lost.
  std::string manyBlocks = "== Start\n: Awal.\ncall B2000\n";
  // Two thousand numbered blocks plus Start make 2001, one over the limit. Start calls the last
  // one, so cutting off the file's end would lose a block the episode needs.
  for (int i = 1; i <= 2000; ++i) manyBlocks += "== B" + std::to_string(i) + "\n: Bagian " + std::to_string(i) + ".\n";
  std::string huge = "== Start\n: Awal.\n";
  while (huge.size() <= 4 * 1024 * 1024) huge += "# padding padding padding padding padding padding padding padding\n";
  huge += ": Akhir.\n";
  // The colon, the space and 5000 letters make a line of 5002 bytes, over the 4096 allowed.
  std::string longLine = "== Start\n: Awal.\n: " + std::string(5000, 'a') + "\n";
  // A file over the byte limit is refused before it is read; the others once read.
  const char* overFormat = "Story/Big/episode.txt:0: the episode is over the limits of the format";
  // Each case holds the reason expected in the log, the episode's text and the message or file
  // name that reports the refusal.
  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"more than 2000 blocks", manyBlocks, overFormat},
      {"more than the 4194304 allowed; not read", huge, "Story/Big/episode.txt"},
      {"longer than 4096 bytes", longLine, overFormat}};
  for (const auto& [why, text, refused] : cases) {
    fs::remove_all(root);
    fs::create_directories(root / "Story" / "Big");
    std::ofstream(root / "Story" / "Big" / "episode.txt") << text;
    std::ofstream(root / "Story" / "Big" / "layout.json") << "{}";
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = root;
    Reset(std::move(config));
    RegisterScenes(runtime().scenes());
    // An oversized episode is still registered; its limits are checked only when the scene is
    // loaded.
    ASSERT_EQ(RegisterStoryScenes(runtime()), 1);
    Engine::LogCapture log;
    ASSERT_TRUE(runtime().LoadSceneImmediate("Big"));
    RunFor(1);
    EXPECT_TRUE(log.Contains(why)) << why;
    EXPECT_TRUE(log.Contains(refused)) << why;
    // An empty dialog proves that not even the harmless first line, "Awal.", was played.
    EXPECT_EQ(runtime().FindFirst<Engine::SayDialog>()->fullText(), "") << why;
    EXPECT_TRUE(Get("Canvas/LoadError").activeInHierarchy()) << why;
    // The player is not stuck in it.
    Click("Canvas/MenuButton");
    RunUntil([&] { return runtime().activeSceneName() == "mainMenu"; }, 3, "the main menu");
  }
  fs::remove_all(root);
}

TEST_F(StorySceneTest, AnEpisodeThatReloadsItsSceneAtOnceStillLetsThePlayerOut) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("swoonix_story_loop_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Story" / "Loop");
  // The only command loads the same scene again, so the episode never reaches a line or an end.
  std::ofstream(root / "Story" / "Loop" / "episode.txt") << "== Start\nloadscene Loop\n";
  std::ofstream(root / "Story" / "Loop" / "layout.json") << "{}";
  // Both ways out are tried, the menu button and the back key, each in a fresh runtime because the
  // first attempt ends in the main menu.
  for (bool backKey : {false, true}) {
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = root;
    Reset(std::move(config));
    RegisterScenes(runtime().scenes());
    ASSERT_EQ(RegisterStoryScenes(runtime()), 1);
    ASSERT_TRUE(runtime().LoadSceneImmediate("Loop"));
    // The wipe never uncovers: the scene starts again under it, and the menu shows above it.
    RunFor(1.5);
    ASSERT_EQ(runtime().activeSceneName(), "Loop");
    ASSERT_TRUE(Get("MenuOverFade/MenuButton").activeInHierarchy());
    if (backKey) {
      // The press gets a frame of its own before the release is queued, so the two arrive as
      // separate events.
      runtime().input().QueueKey(Engine::Key::Back, true);
      RunFrames(1);
      runtime().input().QueueKey(Engine::Key::Back, false);
    } else {
      Click("MenuOverFade/MenuButton");
    }
    RunUntil([&] { return runtime().activeSceneName() == "mainMenu"; }, 3, "the main menu");
  }
  fs::remove_all(root);
}

TEST_F(StorySceneTest, AHandOverSceneMarksItselfPlayedAndTakesThePlayerBackToHerChat) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("swoonix_story_handover_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Story" / "AiraStory");
  // Begin returns the name of the block chosen by the chat, call runs that block and comes back,
  // and only then does Finish run. With "Park" stored, the path is Start, Park, Finish, and Cafe
  // is never played.
  std::ofstream(root / "Story" / "AiraStory" / "episode.txt")
      << "var string block = \"\"\n== Start\ninvoke StoryHandOver StoryHandOver.Begin(\"Aira\") -> block\n"
         "call {$block}\ninvoke StoryHandOver StoryHandOver.Finish(\"Aira\")\n== Cafe\n: Di kafe.\n== Park\n: Di taman.\n";
  // Cafe and Park are named by no command in the episode and are reached only through the
  // variable, so the layout lists them as entries.
  std::ofstream(root / "Story" / "AiraStory" / "layout.json") << R"({"entryBlocks": ["Cafe", "Park"]})";
  Engine::RuntimeConfig config = DefaultConfig();
  config.contentRoot = root;
  Reset(std::move(config));
  RegisterScenes(runtime().scenes());
  ASSERT_EQ(RegisterStoryScenes(runtime()), 1);
  Engine::Prefs& prefs = runtime().prefs();
  // What her chat wrote before it handed over.
  prefs.SetString("Aira_SwoonixStory_Block", "Park");
  // The value is itself a preference key: Finish looks up this name and sets the preference called
  // AiraStory_Finished to 1.
  prefs.SetString("Aira_SwoonixFinishStory_key", "AiraStory_Finished");
  ASSERT_TRUE(runtime().LoadSceneImmediate("AiraStory"));
  RunFor(1);
  EXPECT_EQ(runtime().FindFirst<Engine::SayDialog>()->fullText(), "Di taman.");
  // Still 0 while the line waits: the story counts as played only after the called block has
  // ended.
  EXPECT_EQ(prefs.GetInt("AiraStory_Finished", 0), 0);
  Click("Canvas/SayClickArea");
  RunUntil([&] { return runtime().activeSceneName() == "SwoonixMainmenu"; }, 3, "her chat");
  EXPECT_EQ(prefs.GetInt("AiraStory_Finished", 0), 1);
  // These two values tell the chat scene to open a conversation and with whom, so they must be
  // stored by the time that scene is active.
  EXPECT_EQ(prefs.GetInt("GoTo_ChattingSystem", 0), 1);
  EXPECT_EQ(prefs.GetString("GoTo_ChattingSystem_Character"), "Aira");
  fs::remove_all(root);
}

}  // namespace
