/*
 * Supplies interface pieces that scenes share: the screen transition, the tap sparkle, the
 * localization manager and the language panel. The first three are prefabs, functions that fill a
 * root object when it is instantiated, while the language panel is built at once under a given
 * parent. In each case with visible parts, the controlling component receives pointers to them and
 * drives them later.
 */
#include "game/scenes/InfraPrefabs.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleEmitter.h"
#include "game/economy/DialogLayout.h"
#include "game/infra/LocalizationManager.h"
#include "game/infra/UIClick.h"
#include "game/infra/UITransition.h"

Engine::Prefab MakeUITransition() {
  return [](Engine::Object& root) {
    root.rect().Stretch();
    UITransition& fader = root.AddComponent<UITransition>();

    Engine::Object& wipe = root.CreateChild("TransitionImage");
    wipe.rect().Stretch();
    // With the pivot on the left edge, a change of the wipe's width or horizontal scale leaves
    // that edge in place and moves the right one.
    wipe.rect().pivot = {0, 0.5f};
    wipe.AddComponent<Engine::Image>().color = {0.16f, 0.08f, 0.2f, 1};
    fader.transitionImage = &wipe.rect();

    // A rounded pill in the app's accent with the heart of the splash: the app's own look.
    Engine::Image& loading = DialogLayout::AddImage(root, "LoadingImage", DialogLayout::AccentColor, {460, 150}, {0, 0});
    loading.raycastTarget = false;
    // The accent is set again once the art is on, so the pill has the same colour with or without
    // it.
    if (DialogLayout::Skin(loading, DialogLayout::PanelArt)) loading.color = DialogLayout::AccentColor;
    Engine::Image& heart =
        DialogLayout::AddImage(loading.gameObject(), "Heart", Engine::Color::White(), {72, 72}, {-150, 0});
    heart.raycastTarget = false;
    DialogLayout::Skin(heart, "UI/Icons/heart");
    heart.preserveAspect = true;
    Engine::Label& text = DialogLayout::AddLabel(loading.gameObject(), "Label", "Memuat...", 48, {300, 100}, {40, 0},
                                                 "loading");
    text.color = Engine::Color::White();
    text.bold = true;
    fader.loadingImage = &loading.rect();
  };
}

Engine::Prefab MakeTapSparkle() {
  return [](Engine::Object& root) {
    root.rect().Stretch();
    UIClick& click = root.AddComponent<UIClick>();
    Engine::Object& effect = root.CreateChild("ParticleClick");
    Engine::ParticleEmitter& emitter = effect.AddComponent<Engine::ParticleEmitter>();
    emitter.color = {1, 0.95f, 0.6f, 1};
    // In 0.4 seconds a particle shrinks from 16 to 4, and with zero gravity it does not fall.
    emitter.lifetime = 0.4f;
    emitter.startSize = 16;
    emitter.endSize = 4;
    emitter.gravity = {0, 0};
    click.particleClick = &emitter;
  };
}

Engine::Prefab MakeLocalizationManager() {
  return [](Engine::Object& root) { root.AddComponent<LocalizationManager>(); };
}

namespace {
constexpr const char* ButtonArt = "UI/Buttons/button_primary";
}  // namespace

Engine::Object& BuildLanguagePanel(Engine::Object& parent, MultiLangManager& manager) {
  Engine::Image& face = DialogLayout::AddImage(parent, "LanguagePanel", DialogLayout::PanelColor, {820, 560}, {0, 0});
  DialogLayout::Skin(face, DialogLayout::PanelArt);
  Engine::Object& panel = face.gameObject();
  manager.languageDialog = &panel;
  manager.textChooseLanguage = &DialogLayout::AddLabel(panel, "Title", "Pilih Bahasa", 54, {740, 90}, {0, 190});
  manager.textChooseLanguage->bold = true;
  // The handlers test this reference, so a click after the manager is gone does nothing.
  Engine::Ref<MultiLangManager> m = &manager;
  Engine::Button& indonesian =
      DialogLayout::AddButton(panel, "Indonesian", "Bahasa Indonesia", {600, 120}, {0, 40}, DialogLayout::YesColor);
  indonesian.onClick.Connect([m] {
    if (m) m->SelectIndonesian();
  });
  Engine::Button& english =
      DialogLayout::AddButton(panel, "English", "English", {600, 120}, {0, -120}, DialogLayout::AccentColor);
  english.onClick.Connect([m] {
    if (m) m->SelectEnglish();
  });
  // Both in the content's button art when it has it.
  for (Engine::Button* button : {&indonesian, &english}) {
    if (auto* image = button->gameObject().GetComponent<Engine::Image>()) DialogLayout::Skin(*image, ButtonArt);
  }
  // Returned inactive; the manager holds it as languageDialog, and it must be activated before the
  // player can choose.
  panel.SetActive(false);
  return panel;
}
