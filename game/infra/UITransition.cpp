/*
 * Builds the screen wipes as timed tween sequences and changes scene once the screen is covered.
 * Start plays the opening uncover; FadeOut and its two wrappers end in ChangeScene, which runs
 * when the shared sequence_ completes. Each fade takes a new timeline from NewTimeline, snaps the
 * images to their start scale and then adds Cover and Uncover steps at fixed offsets. ChangeScene
 * stores the name of the scene being left, and Start of the next fader reads it back for
 * FadeOutToSceneBefore.
 */
#include "game/infra/UITransition.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "game/infra/CooldownDataSaver.h"

namespace {
constexpr Engine::EaseType Ease = Engine::EaseType::OutBack;
}  // namespace

void UITransition::Start() {
  sceneBefore = runtime().prefs().GetString(SceneBeforeKey, "");
  if (!assetBundleManager) assetBundleManager = runtime().FindFirst<BundleSceneLoader>(true);
  // A Ref can tell when a component has been destroyed, which the raw loader pointer cannot, so
  // the component behind the loader is kept next to it.
  bundleOwner_ = dynamic_cast<Engine::Component*>(assetBundleManager);
  // Lets BundleLoader tell a manager that has been destroyed from one that had no component to
  // watch.
  bundleOwnerBound_ = bundleOwner_ != nullptr;
  if (runtime().activeSceneName() == RoomScene)
    FadeToSelectedUI(true);
  else
    FadeIn();
}

Engine::Sequence UITransition::NewTimeline() {
  // One timeline at a time: a new fade takes over from wherever the last one stands.
  sequence_.Kill();
  sequence_ = runtime().tweens().CreateSequence();
  sequence_.SetLink(*this);
  // The returned copy and sequence_ must stand for the same timeline: callers insert tweens
  // through the copy, while FadeOut adds its completion through sequence_.
  return sequence_;
}

// t = at: wipe X 0 -> 1; t = at + d: loading picture 0 -> 1.
void UITransition::Cover(Engine::Sequence& seq, float at) {
  // With d = 0.25 and at = 0 the wipe runs from 0 to 0.25 and the picture from 0.25 to 0.5, so the
  // screen is fully covered at 2 * d.
  const float d = baseAnimationDuration;
  if (transitionImage) seq.Insert(at, Engine::Tweens::ScaleX(*transitionImage, 1, d).SetEase(Ease));
  if (loadingImage) seq.Insert(at + d, Engine::Tweens::Scale(*loadingImage, 1.f, d).SetEase(Ease));
}

// t = at: loading picture Y 1 -> 0; t = at + d: wipe X 1 -> 0.
void UITransition::Uncover(Engine::Sequence& seq, float at) {
  const float d = baseAnimationDuration;
  if (loadingImage) seq.Insert(at, Engine::Tweens::ScaleY(*loadingImage, 0, d).SetEase(Ease));
  if (transitionImage) seq.Insert(at + d, Engine::Tweens::ScaleX(*transitionImage, 0, d).SetEase(Ease));
}

void UITransition::SelectionViewAt(Engine::Sequence& seq, float at, bool active) {
  // The callback holds its own Ref to the view, which may be destroyed before the timeline reaches
  // `at`.
  Engine::Ref<Engine::Object> view = girlSelectionUI;
  seq.InsertCallback(at, [view, active] {
    if (view) view->SetActive(active);
  });
}

void UITransition::FadeIn() {
  Engine::Sequence seq = NewTimeline();
  // Only the two axes that Uncover animates are set, so the uncover starts from full cover even
  // when an earlier fade was cut short.
  if (loadingImage) loadingImage->localScale.y = 1;
  if (transitionImage) transitionImage->localScale.x = 1;
  Uncover(seq, 0);
}

void UITransition::FadeOutWithoutScene() {
  Engine::Sequence seq = NewTimeline();
  if (transitionImage) transitionImage->localScale.x = 0;
  if (loadingImage) loadingImage->localScale = {0, 0, 1};
  Cover(seq, 0);
}

void UITransition::FadeOut(const std::string& sceneName) {
  // Checked before the cover starts, because a fade without a scene to load would leave the screen
  // covered. With a bundle loader the name goes through without the built-in check.
  if (sceneName.empty() || (!BundleLoader() && !runtime().scenes().Has(sceneName))) {
    Engine::Log::Error("UITransition: {} is not a built-in scene; no fade", Engine::Log::Quote(sceneName));
    return;
  }
  FadeOutWithoutScene();
  Engine::Ref<UITransition> self = this;
  // Must follow FadeOutWithoutScene, which replaces sequence_. The name is captured by value
  // because the caller's string may be gone when the cover ends.
  sequence_.OnComplete([self, sceneName] {
    if (self) self->ChangeScene(sceneName);
  });
}

void UITransition::FadeOutFadeIn() {
  const float d = baseAnimationDuration;
  Engine::Sequence seq = NewTimeline();
  if (transitionImage) transitionImage->localScale.x = 0;
  if (loadingImage) loadingImage->localScale = {0, 0, 1};
  Cover(seq, 0);
  // The cover ends at 2 * d and the picture holds for 5 * d: with d = 0.25, covered at 0.5,
  // uncovering from 1.75 and clear at 2.25.
  Uncover(seq, 7 * d);
}

void UITransition::FadeToSelectedUI(bool set) {
  const float d = baseAnimationDuration;
  if (set) {
    if (girlSelectionUI) girlSelectionUI->SetActive(false);
    FadeIn();
    return;
  }
  Engine::Sequence seq = NewTimeline();
  if (transitionImage) transitionImage->localScale.x = 0;
  if (loadingImage) loadingImage->localScale = {0, 0, 1};
  Cover(seq, 0);
  // The view is switched at the moment the cover is complete, one d before the uncover starts, so
  // the player does not see it vanish.
  SelectionViewAt(seq, 2 * d, false);
  Uncover(seq, 3 * d);
}

void UITransition::FadeToSelectionUI() {
  const float d = baseAnimationDuration;
  Engine::Sequence seq = NewTimeline();
  if (transitionImage) transitionImage->localScale.x = 0;
  if (loadingImage) loadingImage->localScale = {0, 0, 1};
  Cover(seq, 0);
  SelectionViewAt(seq, 2 * d, true);
  Uncover(seq, 3 * d);
}

void UITransition::FadeOutToSceneBefore() { FadeOut(sceneBefore); }

void UITransition::FadeOutToScenePlot() {
  std::string target = runtime().prefs().GetString(CurrentSceneNameKey, "");
  if (target.empty()) {
    Engine::Log::Warn("UITransition: no \"{}\" stored; no story scene to fade to", CurrentSceneNameKey);
    return;
  }
  FadeOut(target);
}

void UITransition::ChangeScene(const std::string& sceneName) {
  Engine::Log::Info("UITransition: to scene '{}'", sceneName);
  // Read before the load, while the scene being left is still the active one; the cooldown savers
  // are searched in that scene too.
  const std::string active = runtime().activeSceneName();
  if (active == ChatHubScene) SaveChatCooldowns();
  // Reloading the active scene keeps the older record; otherwise going back would lead to the same
  // scene again.
  if (sceneName != active) runtime().prefs().SetString(SceneBeforeKey, active);
  if (BundleSceneLoader* loader = BundleLoader())
    loader->GoToScene(sceneName);
  else
    runtime().LoadScene(sceneName);
}

BundleSceneLoader* UITransition::BundleLoader() const {
  if (!assetBundleManager) return nullptr;
  // Before Start it is the builder's fresh reference; after it, only while its component lives.
  if (bundleOwnerBound_ && !bundleOwner_) return nullptr;
  return assetBundleManager;
}

void UITransition::OnApplicationQuit() {
  if (!reset && runtime().activeSceneName() == ChatHubScene) SaveChatCooldowns();
}

void UITransition::SaveChatCooldowns() {
  for (CooldownDataSaver* saver : runtime().activeScene().FindAll<CooldownDataSaver>(true)) saver->SaveCooldownData();
}
