#include "game/economy/ToastPanel.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "game/economy/Toast.h"

namespace {
constexpr Engine::Vec2 PanelAt{0, -520};
constexpr Engine::Vec2 PanelSize{700, 110};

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
}  // namespace

Engine::Prefab MakeToastPanel() {
  return [](Engine::Object& root) {
    root.rect().Stretch();
    Toast& toast = root.AddComponent<Toast>();

    Engine::Object& info = Child(root, "ToastInformtion", PanelSize, PanelAt);
    info.rect().localScale = {0, 0, 1};
    toast.toastInformtion = &info.rect();

    Engine::Object& background = Child(info, "Background", PanelSize, {0, 0});
    toast.toastBackBg = &QuietImage(background, {0, 0, 0, 0});
    toast.backgroundTransform = &background.rect();

    // The sprite backdrop sits inside the tinted one, whatever width the text gives it.
    Engine::Object& backSprite = Child(background, "BackSprite", {-12, -12}, {0, 0});
    backSprite.rect().anchorMin = {0, 0};
    backSprite.rect().anchorMax = {1, 1};
    toast.toastBackSprite = &QuietImage(backSprite, {1, 1, 1, 0});

    Engine::Object& message = Child(info, "Message", {PanelSize.x - 40, PanelSize.y}, {0, 0});
    toast.messageTransform = &message.rect();
    Engine::Object& text = Child(message, "Text", {PanelSize.x - 40, PanelSize.y}, {0, 0});
    Engine::Label& label = text.AddComponent<Engine::Label>();
    label.fontSize = 40;
    label.alignment = Engine::TextAnchor::MiddleCenter;
    label.wrap = false;
    label.raycastTarget = false;
    label.color = {1, 1, 1, 0};
    toast.toastText = &label;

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
