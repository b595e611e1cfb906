#include "game/scenes/SceneParts.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "game/economy/GameMasterPrefab.h"
#include "game/economy/ToastPanel.h"
#include "game/infra/BaseController.h"
#include "game/scenes/InfraPrefabs.h"
#include "game/infra/LocalizationManager.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"

namespace SceneParts {

namespace {

Engine::Image& QuietRect(Engine::Object& parent, const std::string& name, Engine::Color color, Engine::Vec2 size,
                         Engine::Vec2 at) {
  Engine::Image& image = AddFill(parent, name, color, Centre, size, at);
  image.raycastTarget = false;
  return image;
}

}  // namespace

UITransition& AddSceneServices(Engine::Runtime& runtime, BaseController& controller) {
  controller.gameMaster = MakeGameMaster();
  // Later scenes find the table already kept (a second one would only remove itself).
  if (!LocalizationManager::instance) runtime.Instantiate(MakeLocalizationManager(), nullptr, "LocalizationManager");

  Engine::Canvas& toasts = Engine::Canvas::Create(runtime, "ToastCanvas", ToastSortOrder);
  runtime.Instantiate(MakeToastPanel(), &toasts.gameObject(), "Toast");

  Engine::Canvas& top = Engine::Canvas::Create(runtime, "TransitionCanvas", TransitionSortOrder);
  Engine::Object& fader = runtime.Instantiate(MakeUITransition(), &top.gameObject(), "UITransition");
  // After the fader, so the sparkle shows over the wipe too.
  runtime.Instantiate(MakeTapSparkle(), &top.gameObject(), "UIClick");
  return *fader.GetComponent<UITransition>();
}

std::shared_ptr<const Engine::Sprite> OptionalSprite(Engine::Runtime& runtime, const std::string& path) {
  Engine::Resources& resources = runtime.resources();
  if (!resources.Exists(path + ".png")) return nullptr;
  return resources.LoadSprite(path);
}

Engine::Image* AddArt(Engine::Runtime& runtime, Engine::Object& parent, const std::string& name,
                      const std::string& path, Engine::Vec2 size, Engine::Vec2 at) {
  auto sprite = OptionalSprite(runtime, path);
  if (!sprite) return nullptr;
  Engine::Image& image = AddFill(parent, name, Engine::Color::White(), Centre, size, at, std::move(sprite));
  image.raycastTarget = false;
  return &image;
}

Engine::Object& Place(Engine::Object& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 size,
                      Engine::Vec2 at) {
  Engine::Object& o = parent.CreateChild(name);
  o.rect().anchorMin = anchor;
  o.rect().anchorMax = anchor;
  o.rect().pivot = {0.5f, 0.5f};
  o.rect().sizeDelta = size;
  o.rect().anchoredPosition = at;
  return o;
}

Engine::Image& AddFill(Engine::Object& parent, const std::string& name, Engine::Color color, Engine::Vec2 anchor,
                       Engine::Vec2 size, Engine::Vec2 at, std::shared_ptr<const Engine::Sprite> sprite) {
  Engine::Image& image = Place(parent, name, anchor, size, at).AddComponent<Engine::Image>();
  image.color = color;
  if (sprite) {
    // Art brings its own colours.
    image.color = Engine::Color::White();
    const Engine::Sprite::Border& b = sprite->border;
    bool sliced = b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0;
    image.type = sliced ? Engine::Image::Type::Sliced : Engine::Image::Type::Simple;
    image.preserveAspect = !sliced;
    image.sprite = std::move(sprite);
  }
  return image;
}

Engine::Label& AddText(Engine::Object& parent, const std::string& name, const std::string& text, float fontSize,
                       Engine::Color color, Engine::Vec2 anchor, Engine::Vec2 size, Engine::Vec2 at,
                       const std::string& key) {
  Engine::Object& o = Place(parent, name, anchor, size, at);
  Engine::Label& label = o.AddComponent<Engine::Label>(text);
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = Engine::TextAnchor::MiddleCenter;
  label.wrap = false;
  label.raycastTarget = false;
  if (!key.empty()) o.AddComponent<LocalizedText>().key = key;
  return label;
}

Engine::Label& AddCaption(Engine::Object& parent, const std::string& text, float fontSize, Engine::Color color,
                          const std::string& key) {
  Engine::Label& label = AddText(parent, "Label", text, fontSize, color, Centre, {0, 0}, {0, 0}, key);
  label.rect().Stretch();
  return label;
}

Engine::Button& AddButton(Engine::Object& parent, const std::string& name, const std::string& text, float fontSize,
                          Engine::Color face, Engine::Vec2 anchor, Engine::Vec2 size, Engine::Vec2 at,
                          const std::string& key, std::shared_ptr<const Engine::Sprite> sprite, Shape shape) {
  bool drawn = !sprite && shape != Shape::Rect;
  // A drawn face is made of parts; the button's own image is then only its hit area.
  Engine::Image& image = AddFill(parent, name, drawn ? Engine::Color::Clear() : face, anchor, size, at,
                                 std::move(sprite));
  // A sprite button keeps its aspect through its borders, not by letterboxing.
  image.preserveAspect = false;
  if (drawn) AddShape(image.gameObject(), "Face", shape, face, Centre, size, {0, 0});
  Engine::Button& button = image.gameObject().AddComponent<Engine::Button>();
  AddCaption(image.gameObject(), text, fontSize, Engine::Color::White(), key).bold = true;
  return button;
}

Engine::Object& AddGradient(Engine::Object& parent, const std::string& name, Engine::Color top, Engine::Color bottom,
                            int bands) {
  Engine::Object& root = parent.CreateChild(name);
  root.rect().Stretch();
  bands = std::max(1, bands);
  for (int i = 0; i < bands; ++i) {
    Engine::Object& band = root.CreateChild("Band" + std::to_string(i));
    // Each band a fraction of the height, a hair taller so no seam shows between them.
    band.rect().anchorMin = {0, 1 - static_cast<float>(i + 1) / static_cast<float>(bands)};
    band.rect().anchorMax = {1, 1 - static_cast<float>(i) / static_cast<float>(bands)};
    band.rect().sizeDelta = {0, 1};
    Engine::Image& image = band.AddComponent<Engine::Image>();
    image.color = Engine::Color::Lerp(top, bottom, (static_cast<float>(i) + 0.5f) / static_cast<float>(bands));
    image.raycastTarget = false;
  }
  return root;
}

Engine::Object& AddDisc(Engine::Object& parent, const std::string& name, Engine::Color color, float diameter,
                        Engine::Vec2 at) {
  // Whole units from a whole-unit centre: at the reference scale every strip edge falls on a
  // pixel edge, so strips neither gap nor overlap.
  Engine::Object& disc =
      Place(parent, name, Centre, {diameter, diameter}, {std::round(at.x), std::round(at.y)});
  const float r = diameter / 2;
  constexpr float H = 3;
  // An opaque strip also covers the first unit of the next one, hiding seams at any scale; a
  // translucent one must not (the overlap would show as a line).
  const float overlap = color.a >= 1 ? 1 : 0;
  const int perHalf = static_cast<int>(std::ceil(r / H));
  for (int k = 0; k < perHalf; ++k) {
    float inner = H * static_cast<float>(k);
    float outer = std::min(r, inner + H);
    float mid = (inner + outer) / 2;
    float w = 2 * std::sqrt(std::max(0.f, r * r - mid * mid));
    float h = outer - inner;
    // Each strip reaches inwards over the edge it shares with the strip before it.
    QuietRect(disc, "Up" + std::to_string(k), color, {w, h + overlap}, {0, mid - overlap / 2});
    QuietRect(disc, "Down" + std::to_string(k), color, {w, h + overlap}, {0, -(mid - overlap / 2)});
  }
  return disc;
}

Engine::Object& AddShape(Engine::Object& parent, const std::string& name, Shape shape, Engine::Color color,
                         Engine::Vec2 anchor, Engine::Vec2 size, Engine::Vec2 at) {
  if (shape == Shape::Rect) {
    Engine::Image& image = AddFill(parent, name, color, anchor, size, at);
    image.raycastTarget = false;
    return image.gameObject();
  }
  Engine::Object& root = Place(parent, name, anchor, size, at);
  if (shape == Shape::Disc) {
    AddDisc(root, "Disc", color, std::min(size.x, size.y), {0, 0});
    return root;
  }
  // A capsule: the middle and two round ends (opaque colours only: the parts overlap).
  float d = std::min(size.x, size.y);
  QuietRect(root, "Middle", color, {size.x - d, d}, {0, 0});
  AddDisc(root, "Start", color, d, {-(size.x - d) / 2, 0});
  AddDisc(root, "End", color, d, {(size.x - d) / 2, 0});
  return root;
}

Engine::Object& AddHeart(Engine::Object& parent, const std::string& name, Engine::Color color, float width,
                         Engine::Vec2 at) {
  // Square side a on its corner, discs of diameter a on the middles of its two upper edges:
  // 1.707 a wide, from 0.707 a below to 0.854 a above the square's centre.
  const float a = width / (1 + std::sqrt(0.5f));
  const float half = a * std::sqrt(0.5f) / 2;
  const float lift = (0.854f - 0.707f) / 2 * a;
  Engine::Object& heart = Place(parent, name, Centre, {width, 1.56f * a}, at);
  Engine::Image& square = QuietRect(heart, "Point", color, {a, a}, {0, -lift});
  square.rect().localRotation = 45;
  AddDisc(heart, "Left", color, a, {-half, half - lift});
  AddDisc(heart, "Right", color, a, {half, half - lift});
  return heart;
}

Engine::Object& AddGem(Engine::Object& parent, const std::string& name, Engine::Color color, float size,
                       Engine::Vec2 at) {
  float side = size * std::sqrt(0.5f);
  Engine::Image& gem = QuietRect(parent, name, color, {side, side}, at);
  gem.rect().localRotation = 45;
  return gem.gameObject();
}

}  // namespace SceneParts
