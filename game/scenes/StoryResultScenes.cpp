/*
 * Assembles the two screens that end an episode, one for failure and one for success. Both start
 * from BuildCommon, which makes the root, the canvas, the score labels, the episode summary and
 * one level loader, and hands back pointers to them. Each builder then adds its own picture
 * choices, manager and main buttons, wiring clicks to that shared loader or to the score
 * component. The scene services come last, and the transition they return goes to both the
 * controller and the score component.
 */
#include "game/scenes/StoryResultScenes.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/shared/ConfigController.h"
#include "game/economy/RewardedPlayAgainButton.h"
#include "game/scenes/AdControllers.h"
#include "game/scenes/SceneParts.h"
#include "game/scenes/StoryResultController.h"
#include "game/story/ClueDialogs.h"
#include "game/story/LoadLevelScript.h"
#include "game/story/ResultManagers.h"
#include "game/story/SetScore.h"
#include "game/story/StoryResultSummary.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

// Ink is for headings, Soft for secondary lines, Green for playing on, Plum for the main menu and
// Slate for the small extras. Rose shows only when the picture's sprite is missing.
constexpr Color Ink = Color::Hex(0xffe3f0);
constexpr Color Soft = Color::Hex(0xf7b6d2);
constexpr Color Rose = Color::Hex(0xff4f8b);
constexpr Color Green = Color::Hex(0x3fbf6a);
constexpr Color Plum = Color::Hex(0x8a3fb0);
constexpr Color Slate = Color::Hex(0x4a1d5e);

// Plain pointers to what BuildCommon made, so that a builder can finish the wiring. The struct
// owns none of it and is dropped when the builder returns.
struct Common {
  Object* root;
  Object* canvas;
  StoryResultController* controller;
  LoadLevelScript* loader;
  SetScore* score;
  Engine::Image* picture;
};

// Top offsets are centres measured down from the canvas's top edge, so moving or resizing one row
// affects its neighbours: the picture covers -390 to -770 (-580 ± 190), between the episode title
// ending at -362 and the best score starting at -810. The controller's fader is still null on
// return; the caller must set it.
Common BuildCommon(Engine::Scene& scene, const char* rootName, const char* sceneName, const char* title,
                   const char* titleKey, Color top, Color bottom, const char* art) {
  Engine::Runtime& runtime = scene.runtime();
  Common c{};
  c.root = &runtime.CreateObject(rootName);
  c.controller = &c.root->AddComponent<StoryResultController>();
  c.controller->sceneName = sceneName;
  c.controller->music = Music::Type::Story;
  EnsureAdControllers(runtime);
  c.loader = &c.root->AddComponent<LoadLevelScript>();

  Engine::Canvas& canvas = Engine::Canvas::Create(runtime, "Canvas");
  c.canvas = &canvas.gameObject();
  AddGradient(*c.canvas, "Background", top, bottom);
  AddText(*c.canvas, "Title", title, 96, Ink, Top, {1000, 140}, {0, -220}, titleKey).bold = true;
  auto sprite = OptionalSprite(runtime, art);
  // White leaves the sprite's own colours untinted; without a sprite the square is a plain Rose
  // fill.
  c.picture = &AddFill(*c.canvas, "Picture", sprite ? Color::White() : Rose, Top, {380, 380}, {0, -580}, sprite);
  c.picture->raycastTarget = false;
  c.score = &c.root->AddComponent<SetScore>();
  c.score->hiScoreLevelLabel = &AddText(*c.canvas, "HiScore", "Level 1", 52, Ink, Top, {900, 80}, {0, -850});
  c.score->currScoreLevelLabel = &AddText(*c.canvas, "CurrScore", "", 40, Soft, Top, {900, 70}, {0, -930});
  // Which episode this was, what of it the player owns and what comes next.
  StoryResultSummary& summary = c.root->AddComponent<StoryResultSummary>();
  summary.titleLabel = &AddText(*c.canvas, "EpisodeTitle", "", 44, Ink, Top, {1000, 64}, {0, -330});
  summary.picturesLabel = &AddText(*c.canvas, "EpisodePictures", "", 38, Soft, Top, {1000, 56}, {0, -1000});
  summary.nextLabel = &AddText(*c.canvas, "EpisodeNext", "", 38, Soft, Top, {1000, 56}, {0, -1060});
  summary.nextLabel->wrap = true;
  // Made into a std::string so that the text is compared, not the pointers. A renamed success
  // scene must be changed here too, or its summary counts as a failure.
  summary.success = std::string(sceneName) == "gameSuccess";
  // Start the episode over, and the configured page of more stories.
  c.loader->restartsEpisode = true;
  c.loader->urlName = ConfigController::Config().storyPageUrl;
  Engine::Ref<LoadLevelScript> loader = c.loader;
  const bool page = !c.loader->urlName.empty();
  // Alone, the button sits in the middle; with the page button beside it both move 170 aside. At
  // 300 wide they then span -320 to -20 and 20 to 320, leaving a gap of 40.
  AddButton(*c.canvas, "StartOver", "Dari Awal", 38, Slate, Bottom, {300, 90}, {page ? -170.f : 0.f, 260},
            "result_start_over", nullptr, Shape::Capsule)
      .onClick.Connect([loader] {
        // The handler holds a Ref and tests it at click time, so a click with no loader behind it
        // does nothing.
        if (loader) loader->RestartLevel();
      });
  if (page)
    AddButton(*c.canvas, "MoreStories", "Cerita Lain", 38, Slate, Bottom, {300, 90}, {170, 260}, "result_more_stories",
              nullptr, Shape::Capsule)
        .onClick.Connect([loader] {
          if (loader) loader->LoadURL();
        });
  return c;
}

// Switches a new button off and passes it through, so it can be created hidden and stored in one
// expression. The screen's manager has to activate it before the player can see it.
Engine::Button& Hidden(Engine::Button& b) {
  b.gameObject().SetActive(false);
  return b;
}

// Adds the bottom row. Without the advert button the clue button is centred and the function
// returns early; with it the two stand at -170 and 170, like the pair above them.
void AddExtras(Object& canvas, bool removeAds) {
  Engine::Button& clue = AddButton(canvas, "Clue", "Petunjuk", 40, Slate, Bottom, {300, 100}, {removeAds ? -170.f : 0.f, 130},
                                   "result_clue", nullptr, Shape::Capsule);
  clue.gameObject().AddComponent<ButtonOpenClueDialog>().button = &clue;
  if (!removeAds) return;
  Engine::Button& remove = AddButton(canvas, "RemoveAds", "Hapus Iklan", 40, Slate, Bottom, {300, 100}, {170, 130},
                                     "result_remove_ads", nullptr, Shape::Capsule);
  ButtonRemoveAdDialog& r = remove.gameObject().AddComponent<ButtonRemoveAdDialog>();
  r.button = &remove;
  // Relies on AddButton naming the button's text child "Label"; a rename there must be followed
  // here.
  r.removeAdText = remove.gameObject().Find("Label")->GetComponent<Engine::Label>();
}

}  // namespace

// Bottom offsets are centres too, and the rows are stacked without overlap: extras at 130, start
// over at 260, main menu at 440, play again at 620 (550 to 690 at a height of 140) and the
// connection text at 760.
void BuildGameOver(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  Common c = BuildCommon(scene, "GameOver", "gameOver", "Game Over", "result_game_over", Color::Hex(0x1a0716),
                         Color::Hex(0x4a1030), "UI/Story/result_gameover");
  // The replay resumes the episode at the block it was playing.
  c.loader->levelName = "";
  // The story scene resumes only if a block name is stored and its flowchart still has that block;
  // otherwise the episode plays from its start block.
  c.loader->SkipIntro = true;
  Engine::Ref<LoadLevelScript> loader = c.loader;
  SetGameOverImage& image = c.root->AddComponent<SetGameOverImage>();
  // This is the Image from BuildCommon, already showing the general art, so the component works on
  // that one picture rather than adding a second.
  image.imageGameOver = c.picture;
  image.firstDateImageGameOver = OptionalSprite(runtime, "UI/Story/result_firstdate");
  image.teesImageGameOver = OptionalSprite(runtime, "UI/Story/result_tees");

  GameOverManager& manager = c.root->AddComponent<GameOverManager>();
  manager.internetInfo = &AddText(*c.canvas, "InternetInfo", "", 40, Soft, Bottom, {1000, 70}, {0, 760});
  manager.btnPlayAgain = &Hidden(AddButton(*c.canvas, "PlayAgain", "Coba Lagi", 54, Green, Bottom, {620, 140},
                                           {0, 620}, "result_play_again", nullptr, Shape::Capsule));
  manager.btnPlayAgain->onClick.Connect([loader] {
    if (loader) loader->LoadLevel();
  });
  // Has the same place and size as the plain play again button, so the two would cover each other
  // if both were active.
  Engine::Button& rewarded = Hidden(AddButton(*c.canvas, "PlayRewardedAgain", "Coba Lagi (Video)", 50, Green, Bottom,
                                              {620, 140}, {0, 620}, "result_play_video", nullptr, Shape::Capsule));
  RewardedPlayAgainButton& video = rewarded.gameObject().AddComponent<RewardedPlayAgainButton>();
  Engine::Ref<RewardedPlayAgainButton> v = &video;
  // Unlike the plain button, this one doesn't call the loader itself; the click goes to the
  // RewardedPlayAgainButton on the same object.
  rewarded.onClick.Connect([v] {
    if (v) v->OnClick();
  });
  manager.btnPlayRewardedAgain = &rewarded;
  Engine::Ref<SetScore> score = c.score;
  manager.btnMainMenu = &Hidden(AddButton(*c.canvas, "MainMenu", "Menu Utama", 46, Plum, Bottom, {420, 120},
                                          {0, 440}, "result_main_menu", nullptr, Shape::Capsule));
  manager.btnMainMenu->onClick.Connect([score] {
    if (score) score->BackToMainMenu();
  });
  AddExtras(*c.canvas, true);
  c.controller->fader = &AddSceneServices(runtime, *c.controller);
  // BackToMainMenu belongs to the score component, so it gets the same transition as the
  // controller's back key.
  c.score->uITransition = c.controller->fader;
}

// Follows the same order as the game over screen but leaves SkipIntro alone and has no video or
// advert button.
void BuildGameSuccess(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  Common c = BuildCommon(scene, "GameSuccess", "gameSuccess", "Berhasil!", "result_success", Color::Hex(0x0f1d3d),
                         Color::Hex(0x7a2459), "UI/Story/result_success");
  // Shares the loader with the button below, so the LoadLevel call there goes where this component
  // has pointed it, not back into the episode.
  c.root->AddComponent<GameSuccessPlayAgain>().loader = c.loader;
  Engine::Ref<LoadLevelScript> loader = c.loader;
  SetSuccessImage& image = c.root->AddComponent<SetSuccessImage>();
  image.imageSuccess = c.picture;
  image.continueImageSuccess = OptionalSprite(runtime, "UI/Story/result_continue");
  GameSuccessManager& manager = c.root->AddComponent<GameSuccessManager>();
  manager.btnPlayAgain = &Hidden(AddButton(*c.canvas, "PlayAgain", "Lanjut", 54, Green, Bottom, {620, 140}, {0, 620},
                                           "result_next", nullptr, Shape::Capsule));
  manager.btnPlayAgain->onClick.Connect([loader] {
    if (loader) loader->LoadLevel();
  });
  Engine::Ref<SetScore> score = c.score;
  manager.btnMainMenu = &Hidden(AddButton(*c.canvas, "MainMenu", "Menu Utama", 46, Plum, Bottom, {420, 120},
                                          {0, 440}, "result_main_menu", nullptr, Shape::Capsule));
  manager.btnMainMenu->onClick.Connect([score] {
    if (score) score->BackToMainMenu();
  });
  AddExtras(*c.canvas, false);
  c.controller->fader = &AddSceneServices(runtime, *c.controller);
  c.score->uITransition = c.controller->fader;
}
