// The staging commands: portrait zoom and its reset, figures standing in for portraits, the
// camera system's views and the reaction effect, on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/flowchart/EpisodeReader.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/Stage.h"
#include "engine/flowchart/StoryCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/story/StoryStaging.h"
#include "tests/support/SceneFixture.h"

namespace {

// Checks when staging commands let a story go on and what they leave behind. Build turns a short
// episode text into a scene with one character, a zoom, its reset, a figure and a flowchart; the
// tests advance the virtual clock and read the episode's variable n to see how far it got. Figure
// events are counted through handlers on the fixture. The camera and reaction tests build smaller
// scenes of their own and call the components directly, without an episode.
class StoryStagingTest : public SceneFixture {
 protected:
  Engine::Stage* stage = nullptr;
  Engine::Flowchart* flow = nullptr;
  CharacterZoom* zoom = nullptr;
  CharacterZoom* reset = nullptr;
  StageHijackManager* hijack = nullptr;
  Engine::Object* figure = nullptr;
  int shows = 0, hides = 0, dims = 0, undims = 0;

  void Build(const std::string& episode, int portraitChildren = 1) {
    auto read = Engine::ReadEpisode(episode, "stage.txt");
    ASSERT_TRUE(read.ok()) << read.diagnostics[0].ToString();
    // Shared, so the scene callback can carry its own copy of the pointer and pass the episode on
    // to the flowchart.
    auto ep = std::make_shared<Engine::Episode>(std::move(read.episode));
    LoadScene("Stage", [&, ep, portraitChildren](Engine::Scene&) {
      Engine::Object& canvas = Engine::Canvas::Create(runtime(), "Canvas").gameObject();
      Engine::Object& figures = canvas.CreateChild("Figures");
      figures.AddComponent<Engine::CanvasGroup>();
      Engine::Object& stageObject = runtime().CreateObject("Stage");
      stage = &stageObject.AddComponent<Engine::Stage>();
      stage->portraitRoot = &figures;
      stage->positions = {{"left", {-200, 0}}};
      stage->characters.push_back({"Ayu", "Ayu", Engine::Color::White(), {{"default", nullptr}}, "default"});
      // The character's one portrait entry is a null pointer, so this hook supplies the look:
      // plain Image children named Part0, Part1 and so on. The count is captured by value because
      // the hook is called after Build has returned.
      stage->drawPortrait = [portraitChildren](Engine::Object& look, const Engine::StoryCharacter&, const std::string&) {
        for (int i = 0; i < portraitChildren; ++i) look.CreateChild("Part" + std::to_string(i)).AddComponent<Engine::Image>();
      };
      // Episodes reach this object by its name, as in "enter Zoom"; the same goes for "Reset"
      // below.
      zoom = &runtime().CreateObject("Zoom").AddComponent<CharacterZoom>();
      zoom->stage = stage;
      zoom->character = "Ayu";
      reset = &runtime().CreateObject("Reset").AddComponent<CharacterZoom>();
      reset->stage = stage;
      reset->character = "Ayu";
      // The same component as the zoom: this status makes entering it bring the look back to scale
      // 1 and position (0, 0).
      reset->status = RotateZoomType::SetCharacterToDefault;
      // Starts beside the portraits under Figures; the manager moves it under Ayu's portrait
      // holder once she is on stage.
      figure = &figures.CreateChild("AyuFigure");
      hijack = &stageObject.AddComponent<StageHijackManager>();
      WorldspaceCharacter& w = hijack->worldspaceCharacters.emplace_back();
      w.plotCharacter = "Ayu";
      w.worldSpaceCharacter = figure;
      w.displayCharacterEvent.Connect([this](WorldspaceCharacter&) { ++shows; });
      w.hideCharacterEvent.Connect([this](WorldspaceCharacter&) { ++hides; });
      w.dimCharacterEvent.Connect([this](WorldspaceCharacter&) { ++dims; });
      w.undimCharacterEvent.Connect([this](WorldspaceCharacter&) { ++undims; });
      flow = &runtime().CreateObject("Flowchart").AddComponent<Engine::Flowchart>();
      flow->episode = ep;
      flow->stage = stage;
    });
  }
  // Works for episodes that declare "var int n"; they raise it right after a command, so its value
  // tells how many commands have let go.
  int N() { return flow->GetIntegerVariable("n"); }
};

TEST_F(StoryStagingTest, AZoomWithTheDefaultsContinuesFourTenthsOfASecondAfterItsEnter) {
  Build("var int n = 0\n== Start\nportrait show Ayu at left\nenter Zoom\nset n = 1\n");
  zoom->scaleCharacterUI = {1.5f, 1.5f, 1};
  RunFrames(2);  // the block starts and enters the zoom
  // 0.38 s is still short of the 0.4 s pause, while 0.38 + 0.05 = 0.43 s is past it.
  RunFor(0.38);
  EXPECT_EQ(N(), 0);
  // PortraitOf returns the holder; the zoom scales the Look child beneath it.
  Engine::Object* look = stage->PortraitOf("Ayu")->Find("Look");
  EXPECT_FLOAT_EQ(look->rect().localScale.x, 1.5f);  // 0.3 s of scale tween are over
  RunFor(0.05);
  EXPECT_EQ(N(), 1);
}

TEST_F(StoryStagingTest, OneContinuePerEnterWhateverTheNumberOfChildren) {
  // Each enter is followed by one increment, so n counts continues. One continue per child would
  // push the story past the second zoom too early. The closing wait keeps the episode running
  // while n is read.
  Build("var int n = 0\n== Start\nportrait show Ayu at left\nenter Zoom\nset n += 1\nenter Zoom\nset n += 1\nwait 9\n");
  // The holder's children: the portrait look and two more.
  RunFrames(1);
  RunFrames(1);
  Engine::Object* holder = stage->PortraitOf("Ayu");
  // Added after the first zoom was entered, so the second zoom is the one that starts with all
  // three children in place.
  holder->CreateChild("Extra1");
  holder->CreateChild("Extra2");
  // 0.45 s covers one pause of 0.4 s but not two; after 0.9 s both are over.
  RunFor(0.45);
  EXPECT_EQ(N(), 1);
  RunFor(0.45);
  EXPECT_EQ(N(), 2);
}

TEST_F(StoryStagingTest, AResetContinuesOnceItsTweensAreDoneAtEveryEnter) {
  Build("var int n = 0\n== Start\nportrait show Ayu at left\nenter Zoom\nenter Reset\nset n += 1\n"
        "enter Zoom\nenter Reset\nset n += 1\nwait 9\n");
  zoom->scaleCharacterUI = {2, 2, 1};
  // The move gives the reset an offset to undo. Without it the look would stay at (0, 0) and the
  // position check at the end would prove nothing.
  zoom->enableMove = true;
  zoom->moveCharacterUI = {50, 80, 0};
  RunFrames(2);
  RunFor(0.45);  // the first zoom is over, the reset begins
  EXPECT_EQ(N(), 0);
  // 0.8 s in all: the zoom took 0.4 s, which leaves about 0.4 s for the reset's tweens before n
  // goes up.
  RunFor(0.35);
  EXPECT_EQ(N(), 1);
  Engine::Object* look = stage->PortraitOf("Ayu")->Find("Look");
  // The second reset waits for its own tweens: its flags were cleared when it was entered.
  RunFor(0.45);
  EXPECT_EQ(N(), 1);
  RunFor(0.35);
  EXPECT_EQ(N(), 2);
  EXPECT_FLOAT_EQ(look->rect().localScale.x, 1);
  EXPECT_EQ(look->rect().anchoredPosition, (Engine::Vec2{0, 0}));
}

TEST_F(StoryStagingTest, FiguresFollowTheStagesVisibilityAndThePortraitsDimming) {
  Build("== Start\nportrait show Ayu at left\nwait 1\nportrait dim Ayu\nwait 1\nstage hide\nwait 1\nstage show\nwait 9\n");
  RunFrames(3);
  // Being a child of the holder is what makes the figure go along with the portrait.
  EXPECT_EQ(figure->parent(), stage->PortraitOf("Ayu"));
  EXPECT_EQ(hijack->hijackedCharacters, (std::vector<std::string>{"Ayu"}));
  // The waits put the dim about 1 s in, the stage hide after 2 s and the stage show after 3 s. The
  // checks fall at about 1.2, 2.4, 2.9 and 4.1 s, so the first, second and last each follow one
  // change, and the third looks for a repeated hide.
  RunFor(1.2);
  EXPECT_EQ(dims, 1);
  EXPECT_TRUE(hijack->IsCharacterDimmed("Ayu"));
  RunFor(1.2);  // the stage fades to alpha 0: the figure hides, once
  EXPECT_EQ(hides, 1);
  RunFor(0.5);
  EXPECT_EQ(hides, 1);
  RunFor(1.2);  // and back
  // The count runs over the whole episode: the first portrait show and the stage's return together
  // give a single display event.
  EXPECT_EQ(shows, 1);
  EXPECT_FALSE(hijack->IsCharacterHidden("Ayu"));
  // A name without an entry gets a plain answer, not hidden and a null pointer, rather than a
  // failure.
  EXPECT_FALSE(hijack->IsCharacterHidden("Nobody"));
  EXPECT_EQ(hijack->GetWorldspaceCharacter("Nobody"), nullptr);
}

class CameraSystemTest : public SceneFixture {};

TEST_F(CameraSystemTest, DefaultViewNamesAndTheDynamicViewsStart) {
  Engine::StoryCamera* camera = nullptr;
  StoryCameraSystem* system = nullptr;
  LoadScene("Cam", [&](Engine::Scene&) {
    Engine::Object& canvas = Engine::Canvas::Create(runtime(), "Canvas").gameObject();
    Engine::Object& world = canvas.CreateChild("World");
    Engine::Object& object = runtime().CreateObject("StoryCamera");
    camera = &object.AddComponent<Engine::StoryCamera>();
    camera->world = &world;
    // A view is a centre and a zoom. The three centres differ, so the dynamic view's starting
    // point can be told apart further down.
    camera->views = {{"zoomin", {{100, 50}, 2}}, {"zoomout", {{-40, 10}, 1}}, {"dynamic", {{0, 0}, 1}}};
    system = &object.AddComponent<StoryCameraSystem>();
  });
  // No view is named, so the default "zoomin" is taken; the fourth argument, OutQuad, is the one
  // that becomes the zoom ease.
  system->ZoomIn(1, "", "Linear", "OutQuad", "");
  RunFor(1.1);
  EXPECT_EQ(camera->currentView(), "zoomin");
  EXPECT_EQ(camera->zoomEase, Engine::EaseType::OutQuad);
  system->ZoomOut(1, "", "", "", "");
  RunFor(1.1);
  EXPECT_EQ(camera->currentView(), "zoomout");
  EXPECT_FLOAT_EQ(camera->world->rect().localScale.x, 1);
  system->SetDynamicViewParameter(0, 0, 0, 1.5f, "", "", "");
  RunFrames(2);
  // The view was set up with its centre at (0, 0). It now has that of "zoomout", where the camera
  // stood: the dynamic view starts from the current place, and the zeros passed in shift nothing.
  EXPECT_EQ(camera->views["dynamic"].center, (Engine::Vec2{-40, 10}));
  EXPECT_EQ(camera->currentView(), "dynamic");
}

// A half-faded screen (FadeScreen(0.6)) used to keep the fader taking every tap: the story could
// not be moved on. Only a black screen holds taps back, and a clear one is gone.
TEST_F(CameraSystemTest, OnlyABlackScreenHoldsTapsBack) {
  Engine::StoryCamera* camera = nullptr;
  StoryCameraSystem* system = nullptr;
  Engine::Image* fader = nullptr;
  LoadScene("Fade", [&](Engine::Scene&) {
    Engine::Object& canvas = Engine::Canvas::Create(runtime(), "Canvas").gameObject();
    Engine::Object& fade = canvas.CreateChild("ScreenFader");
    fader = &fade.AddComponent<Engine::Image>();
    fader->color = Engine::Color::Clear();
    // Starts switched off and clear, so the first case also proves that a fade switches the fader
    // on.
    fade.SetActive(false);
    Engine::Object& object = runtime().CreateObject("StoryCamera");
    camera = &object.AddComponent<Engine::StoryCamera>();
    camera->world = &canvas.CreateChild("World");
    camera->fader = fader;
    system = &object.AddComponent<StoryCameraSystem>();
  });
  struct Case {
    float alpha;
    bool active, holdsTaps;
  };
  // The cases run in order on one fader. Going from 1 to 0.3 shows that a screen which was black
  // gives the taps back, and ending at 0 shows that the object is switched off again.
  for (Case c : {Case{0.6f, true, false}, Case{1, true, true}, Case{0.3f, true, false}, Case{0, false, false}}) {
    system->FadeScreen(c.alpha);
    RunFor(2);
    EXPECT_FLOAT_EQ(fader->color.a, c.alpha);
    EXPECT_EQ(fader->gameObject().activeSelf(), c.active) << c.alpha;
    EXPECT_EQ(fader->raycastTarget, c.holdsTaps) << c.alpha;
  }
}

TEST_F(CameraSystemTest, EachReactionIsTimedFromWhenItIsAskedFor) {
  CustomParticle* reaction = nullptr;
  LoadScene("React", [&](Engine::Scene&) {
    Engine::Object& canvas = Engine::Canvas::Create(runtime(), "Canvas").gameObject();
    Engine::Object& r = canvas.CreateChild("Reaction");
    reaction = &r.AddComponent<CustomParticle>();
    reaction->Love = &r.CreateChild("Love");
    reaction->heartLeft = &r.CreateChild("Left");
    reaction->heartRight = &r.CreateChild("Right");
  });
  RunFrames(1);
  for (int i = 0; i < 3; ++i) {
    reaction->like();
    // One round lasts 0.55 + 1.1 = 1.65 s. Were the time still counted from the first call, the
    // second round would be read at 1.65 + 0.55 = 2.2 s, past the 1.5 s at which the reaction is
    // gone, and its scale would be 0 instead of 0.3.
    RunFor(0.55);  // grown, whichever reaction it is
    EXPECT_NEAR(reaction->gameObject().rect().localScale.x, 0.3f, 1e-3) << i;
    RunFor(1.1);  // and gone again after 1.5 s
    EXPECT_NEAR(reaction->gameObject().rect().localScale.x, 0, 1e-3) << i;
  }
  reaction->Dislike();
  // Checked before another frame runs: the call itself swaps the whole heart for its halves.
  EXPECT_FALSE(reaction->Love->activeSelf());
  EXPECT_TRUE(reaction->heartLeft->activeSelf());
  // Long enough for the left half to finish turning to 10, yet inside the 1.5 s the reaction
  // lasts.
  RunFor(1.1);
  EXPECT_NEAR(reaction->heartLeft->rect().localRotation, 10, 1e-3);
}

}  // namespace
