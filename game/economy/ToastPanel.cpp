/*
 * Builds the object tree of the toast panel and hands its parts to the Toast component on the
 * root. Everything is left in its resting state: the panel and the icon are scaled to zero, and
 * the text, shadow and face are transparent. The parts that Toast works on are stored in its
 * fields as they are created, so a new part has to be wired here as well.
 */
#include "game/economy/ToastPanel.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "game/shared/Toast.h"

namespace {
constexpr Engine::Vec2 PanelAt{0, -520};
constexpr Engine::Vec2 PanelSize{700, 110};
constexpr const char* RoundedArt = "UI/Panels/panel.png";

Engine::Object& Child(Engine::Object& parent, const char* name, Engine::Vec2 size, Engine::Vec2 at) {
  Engine::Object& o = parent.CreateChild(name);
  o.rect().sizeDelta = size;
  o.rect().anchoredPosition = at;
  return o;
}

Engine::Image& QuietImage(Engine::Object& o, Engine::Color color) {
  Engine::Image& image = o.AddComponent<Engine::Image>();
  image.color = color;
  image.raycastTarget = false;  // a toast never blocks a tap
  return image;
}

// The app's rounded panel (9-sliced, white, so the tint is the colour), when the content has it.
void Round(Engine::Image& image) {
  Engine::Resources& resources = image.runtime().resources();
  // Without the art the image keeps its plain tint and no sprite is set.
  if (!resources.Exists(RoundedArt)) return;
  image.sprite = resources.LoadSprite(RoundedArt);
  image.type = Engine::Image::Type::Sliced;
}

// A child filling its parent, moved by `offset`.
Engine::Object& Filling(Engine::Object& parent, const char* name, Engine::Vec2 offset) {
  // Anchors from 0 to 1 with a zero sizeDelta make the child exactly as large as its parent, so
  // the shadow and the face follow when Background changes width.
  Engine::Object& o = parent.CreateChild(name);
  o.rect().anchorMin = {0, 0};
  o.rect().anchorMax = {1, 1};
  o.rect().sizeDelta = {0, 0};
  o.rect().anchoredPosition = offset;
  return o;
}
}  // namespace

Engine::Prefab MakeToastPanel() {
  return [](Engine::Object& root) {
    root.rect().Stretch();
    Toast& toast = root.AddComponent<Toast>();

    Engine::Object& info = Child(root, "ToastInformtion", PanelSize, PanelAt);
    // Zero in x and y hides the panel with all its children while the object stays active.
    info.rect().localScale = {0, 0, 1};
    toast.toastInformtion = &info.rect();

    // A rounded pill in the type's colour over its soft shadow, both as wide as the text makes
    // the background.
    Engine::Object& background = Child(info, "Background", PanelSize, {0, 0});
    toast.backgroundTransform = &background.rect();
    // Created before the face so that it lies behind it, and set 8 lower so that its edge shows
    // underneath.
    Engine::Object& shadow = Filling(background, "BackSprite", {0, -8});
    toast.toastBackSprite = &QuietImage(shadow, {0.2f, 0.05f, 0.15f, 0});
    Round(*toast.toastBackSprite);
    Engine::Object& face = Filling(background, "Face", {0, 0});
    toast.toastBackBg = &QuietImage(face, {0, 0, 0, 0});
    Round(*toast.toastBackBg);

    Engine::Object& message = Child(info, "Message", {PanelSize.x - 40, PanelSize.y}, {0, 0});
    toast.messageTransform = &message.rect();
    Engine::Object& text = Child(message, "Text", {PanelSize.x - 40, PanelSize.y}, {0, 0});
    Engine::Label& label = text.AddComponent<Engine::Label>();
    label.fontSize = 40;
    label.alignment = Engine::TextAnchor::MiddleCenter;
    // The text stays on one line, so a longer message grows in width and not in height.
    label.wrap = false;
    label.raycastTarget = false;
    label.color = {1, 1, 1, 0};
    toast.toastText = &label;

    // Centred on the panel's left edge: -700 / 2 gives x -350, at the panel's own height of -520.
    // It is a child of the root, so the panel's scale does not affect it.
    Engine::Object& icon = Child(root, "ToastIcon", {90, 90}, PanelAt + Engine::Vec2{-PanelSize.x / 2, 0});
    icon.rect().localScale = {0, 0, 1};
    QuietImage(icon, {1, 0.85f, 0.9f, 1});
    icon.SetActive(false);
    toast.toastIcon = &icon.rect();

    Engine::Object& particle = Child(root, "ToastParticle", {10, 10}, PanelAt);
    Engine::ParticleEmitter& emitter = particle.AddComponent<Engine::ParticleEmitter>();
    emitter.color = {1, 0.9f, 0.5f, 1};
    emitter.lifetime = 0.6f;
    toast.toastParticle = &emitter;
  };
}
