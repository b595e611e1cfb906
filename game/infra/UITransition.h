#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Sequence.h"
#include "game/infra/BundleSceneLoader.h"

// The scene fader, one per scene: covers the screen with a wipe (horizontal scale 0 to 1) and
// a loading picture, changes scene under cover, and uncovers when the next scene starts. It
// records the scene left under "Scene_Before", saves the chat hub's cooldowns when the chat
// hub is left or the application quits there, and hands the load to the asset-bundle manager
// when the scene has one. Every tween eases out-back; d is baseAnimationDuration.
class UITransition : public Engine::Component {
 public:
  static constexpr const char* SceneBeforeKey = "Scene_Before";
  static constexpr const char* CurrentSceneNameKey = "currentSceneName";
  static constexpr const char* ChatHubScene = "SwoonixMainmenu";
  static constexpr const char* RoomScene = "RoomScene";

  float baseAnimationDuration = 0.25f;
  Engine::RectTransform* transitionImage = nullptr;
  Engine::RectTransform* loadingImage = nullptr;
  Engine::Object* girlSelectionUI = nullptr;
  Engine::Object* girlSelectedUI = nullptr;
  std::string sceneBefore;
  // Set: leaving the app does not save the chat cooldowns.
  bool reset = false;
  // Found when the scene starts.
  BundleSceneLoader* assetBundleManager = nullptr;

  // Covers, then changes to `sceneName`. An empty name, or one that is not a built-in scene
  // while no bundle manager can take it, is logged and ignored.
  void FadeOut(const std::string& sceneName);
  void FadeIn();
  void FadeOutWithoutScene();
  void FadeOutFadeIn();
  void FadeToSelectedUI(bool set);
  void FadeToSelectionUI();
  void FadeOutToSceneBefore();
  // FadeOut to "currentSceneName"; nothing (logged) when it is empty.
  void FadeOutToScenePlot();

  // The end of FadeOut: records, saves, loads.
  void ChangeScene(const std::string& sceneName);
  bool isFading() const { return sequence_.IsActive(); }

  void Start() override;
  void OnApplicationQuit() override;

 private:
  Engine::Sequence NewTimeline();
  void SaveChatCooldowns();
  void Cover(Engine::Sequence& seq, float at);
  void Uncover(Engine::Sequence& seq, float at);
  void SelectionViewAt(Engine::Sequence& seq, float at, bool active);

  BundleSceneLoader* BundleLoader() const;

  Engine::Sequence sequence_;
  // The component behind assetBundleManager, so that a destroyed manager is never called.
  Engine::Ref<Engine::Component> bundleOwner_;
  bool bundleOwnerBound_ = false;
};
