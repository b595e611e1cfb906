/*
 * Builds the opening screen from drawn shapes and optional art, then leaves the move to the next
 * scene to SplashScript.
 */
#include "game/scenes/SplashScene.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/infra/BaseController.h"
#include "game/infra/SplashScript.h"
#include "game/scenes/SceneParts.h"

namespace {
using Engine::Color;
using namespace SceneParts;

constexpr Color SkyTop = Color::Hex(0x1a0830);
constexpr Color SkyBottom = Color::Hex(0x4a1646);
constexpr Color WordmarkInk = Color::Hex(0xffd6e8);
constexpr Color Rose = Color::Hex(0xff4f8b);
}  // namespace

void BuildSplash(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  Engine::Object& splash = runtime.CreateObject("Splash");
  BaseController& controller = splash.AddComponent<BaseController>();
  controller.sceneName = "splash";
  splash.AddComponent<SplashScript>();

  Engine::Object& canvas = Engine::Canvas::Create(runtime, "Canvas").gameObject();
  AddGradient(canvas, "Background", SkyTop, SkyBottom);
  Engine::Object& emblem = Place(canvas, "Emblem", Centre, {600, 600}, {0, 170});
  // At an alpha of 0.12 the disc is a faint halo; it is added before the heart so that the heart
  // is drawn over it.
  AddDisc(emblem, "Glow", Color::Hex(0xff4f8b, 0.12f), 520, {0, 0});
  // AddArt creates nothing and returns null without the sprite, so there is one child "Heart"
  // either way: the sprite at 380 or the drawn heart 300 wide.
  if (!AddArt(runtime, emblem, "Heart", Art::Heart, {380, 380}, {0, 0})) AddHeart(emblem, "Heart", Rose, 300, {0, 0});
  // The wordmark: upper case, so it reads apart from the menu's title.
  AddText(canvas, "Title", "SWOONIX", 150, WordmarkInk, Centre, {1000, 220}, {0, -200}).bold = true;

  AddSceneServices(runtime, controller);
}
