#include "game/scenes/Scenes.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/infra/SplashScript.h"

namespace {

using Engine::Color;
using Engine::Object;

constexpr Color SplashBackground = Color::Hex(0x2a1036);
constexpr Color MenuBackground = Color::Hex(0x3b1a4a);
constexpr Color TitleColor = Color::Hex(0xffd6e8);
constexpr Color StartButtonColor = Color::Hex(0xff4f8b);

Object& Background(Object& canvas, Color color) {
  Object& bg = canvas.CreateChild("Background");
  bg.rect().Stretch();
  auto& image = bg.AddComponent<Engine::Image>();
  image.color = color;
  image.raycastTarget = false;
  return bg;
}

/// A centred single-line label, `height` tall, its centre `fromTop` below the canvas top.
Engine::Label& TopLabel(Object& parent, std::string name, std::string text, float fromTop, float height,
                        float fontSize) {
  Object& o = parent.CreateChild(std::move(name));
  o.rect().anchorMin = {0, 1};
  o.rect().anchorMax = {1, 1};
  o.rect().pivot = {0.5f, 0.5f};
  o.rect().anchoredPosition = {0, -fromTop};
  o.rect().sizeDelta = {0, height};
  auto& label = o.AddComponent<Engine::Label>(std::move(text));
  label.fontSize = fontSize;
  label.bold = true;
  label.alignment = Engine::TextAnchor::MiddleCenter;
  label.wrap = false;
  label.color = TitleColor;
  label.raycastTarget = false;
  return label;
}

void BuildSplash(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  Engine::Canvas& canvas = Engine::Canvas::Create(runtime, "Canvas");
  Object& root = canvas.gameObject();
  Background(root, SplashBackground);
  // The wordmark: upper case, so it reads apart from the menu's title.
  TopLabel(root, "Title", "SWOONIX", runtime.referenceHeight() / 2, 220, 150);
  root.AddComponent<SplashScript>();
}

void BuildMainMenu(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  Engine::Canvas& canvas = Engine::Canvas::Create(runtime, "Canvas");
  Object& root = canvas.gameObject();
  Background(root, MenuBackground);
  TopLabel(root, "Title", "Swoonix", 520, 220, 150);

  Object& start = root.CreateChild("StartButton");
  start.rect().anchorMin = {0.5f, 0};
  start.rect().anchorMax = {0.5f, 0};
  start.rect().anchoredPosition = {0, 560};
  start.rect().sizeDelta = {560, 150};
  start.AddComponent<Engine::Image>().color = StartButtonColor;
  auto& button = start.AddComponent<Engine::Button>();
  button.onClick.Connect([] { Engine::Log::Info("mainMenu: Start pressed"); });

  Object& text = start.CreateChild("Label");
  text.rect().Stretch();
  auto& label = text.AddComponent<Engine::Label>("Start");
  label.fontSize = 64;
  label.bold = true;
  label.alignment = Engine::TextAnchor::MiddleCenter;
  label.wrap = false;
  label.color = Color::White();
  label.raycastTarget = false;
}

}  // namespace

void RegisterScenes(Engine::SceneRegistry& registry) {
  registry.Register("splash", BuildSplash);
  registry.Register("mainMenu", BuildMainMenu);
}
