#pragma once
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/flowchart/Command.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "game/shared/LoveMeter.h"

namespace Engine {
class CanvasGroup;
class Object;
class ParticleEmitter;
class SayDialog;
class Stage;
class StoryCamera;
}  // namespace Engine

enum class RotateZoomType { SetCharacterToDefault = 0, None = 1 };

// Zooms, moves, flips or rotates a character's portrait on the stage, or puts it back.
class CharacterZoom : public Engine::Command {
 public:
  RotateZoomType status = RotateZoomType::None;
  Engine::Stage* stage = nullptr;
  // The story character, by name on the stage.
  std::string character;
  Engine::Vec3 scaleCharacterUI{1, 1, 1};
  bool flipCharacter = false;
  bool enableScale = true;
  bool enableMove = false;
  bool enableRotate = false;
  Engine::Vec3 moveCharacterUI{0, 0, 0};
  float rotateAngle = 0;
  float scaleMoveDuration = 0.3f;
  Engine::EaseType easeType = Engine::EaseType::OutQuad;
  bool isCompleted = false;
  bool rotIsTru = false;
  bool waitUntilFinished = true;

  void OnEnter() override;
  std::string GetSummary() const override;
  Engine::Color GetButtonColor() const override;
  virtual void SetDefaultCharScale();
  virtual Engine::Routine SetDefaultCharPosition();
  virtual void Stops();
  virtual Engine::Routine Continues();
  virtual void ZoomRotateCharacter();

 private:
  std::vector<Engine::Object*> Children() const;
  bool positionsDone_ = false;
  bool inPositionRoutine_ = false;
  bool continued_ = false;
  int scalesLeft_ = 0, rotationsLeft_ = 0;
};

// One story character shown by a skeletal figure instead of its flat portrait.
struct WorldspaceCharacter {
  std::string plotCharacter;
  Engine::Object* worldSpaceCharacter = nullptr;
  bool hidden = false;
  bool dimmed = false;
  Engine::Signal<WorldspaceCharacter&> displayCharacterEvent, hideCharacterEvent, dimCharacterEvent,
      undimCharacterEvent;
};

// Puts each character's figure in place of its portrait on the stage and keeps the figure's
// visibility and dimming in step with the stage and the portrait.
class StageHijackManager : public Engine::Component {
 public:
  Engine::Stage* stage = nullptr;
  Engine::CanvasGroup* canvasGroup = nullptr;
  std::list<WorldspaceCharacter> worldspaceCharacters;
  bool hideCharactersOnStageHide = true;
  bool dimUndimActive = true;
  bool showAndHideActive = true;
  std::map<std::string, WorldspaceCharacter*> characterDict;
  std::vector<std::string> hijackedCharacters;
  bool updateHijackedList = true;
  bool stageIsHidden = false;

  void ShowCharacter(const std::string& character);
  void HideCharacter(const std::string& character);
  void DimCharacter(const std::string& character);
  void UndimCharacter(const std::string& character);
  bool IsCharacterHidden(const std::string& character) const;
  bool IsCharacterDimmed(const std::string& character) const;
  WorldspaceCharacter* GetWorldspaceCharacter(const std::string& character) const;

  void Start() override;
  void Update() override;

 private:
  void Hijack();
};

// The seven named views the camera system moves between.
struct ViewComponent {
  std::string dynamicView = "dynamic", zoomIn = "zoomin", zoomOut = "zoomout";
  std::string left1 = "left1", left2 = "left2", right1 = "right1", right2 = "right2";
};

// Zooms and moves the story camera between named views and fades the screen.
class StoryCameraSystem : public Engine::Component {
 public:
  Engine::StoryCamera* mainCamera = nullptr;
  Engine::Object* zoomParent = nullptr;
  ViewComponent viewComponent;
  Engine::SayDialog* dialogInput = nullptr;
  float baseAnimationDuration = 0.25f;

  void ZoomIn(float toViewDuration, const std::string& toView, const std::string& posTweenTarget,
              const std::string& sizeTweenTarget, const std::string& rotTweenTarget);
  void ZoomOut(float toViewDuration, const std::string& toView, const std::string& posTweenTarget,
               const std::string& sizeTweenTarget, const std::string& rotTweenTarget);
  void SetDynamicViewParameter(float toViewDuration, float xOffsets, float yOffsets, float sizeView,
                               const std::string& posTweenTarget, const std::string& sizeTweenTarget,
                               const std::string& rotTweenTarget);
  void DynamicZoom(float toViewDuration, const std::string& posTweenTarget, const std::string& sizeTweenTarget,
                   const std::string& rotTweenTarget);
  void SetCameraPosition();
  void MoveToView(const std::string& targetView, int toViewDuration);
  void FadeToView(const std::string& targetView, int toViewDuration);
  void FadeScreen(float alphaTarget);
  void SetcharacterPosition() {}
  void SetDialogPosition() {}

  void Awake() override;

 private:
  void Move(const std::string& view, float duration, const std::string& pos, const std::string& size);
  Engine::Sequence sequence_;
};

// Particle effects of a story scene, by name.
class ParticleStorySystem : public Engine::Component {
 public:
  std::vector<Engine::ParticleEmitter*> Particle;
  void ShowOrStopParticle(bool show, const std::string& particleTarget);
};

// A small like / very-like / dislike reaction: a heart, or two broken halves, pops and shrinks.
class CustomParticle : public Engine::Component, public LoveMeter {
 public:
  float baseAnimationDuration = 0.5f;
  float totalAnimationDuration = 0;
  Engine::Object* Love = nullptr;
  Engine::Object* heartLeft = nullptr;
  Engine::Object* heartRight = nullptr;
  Engine::ParticleEmitter* loveParticle1 = nullptr;
  Engine::ParticleEmitter* loveParticle2 = nullptr;

  void like() override;
  void Verylike() override;
  void Dislike() override;
  void Start() override;

 private:
  void React(bool love, Engine::ParticleEmitter* particles);
  Engine::Sequence sequence_;
};

// Implemented by the in-story chat: the say dialog whose input it drives.
class SayDialogUser {
 public:
  virtual ~SayDialogUser() = default;
  virtual void SetCurrentDialog(Engine::Object* dialog) = 0;
};

// Hands the say dialog's input to the camera system and to the in-story chat.
class DialogCaller : public Engine::Component {
 public:
  Engine::SayDialog* dialogInput = nullptr;
  StoryCameraSystem* storyCameraSystem = nullptr;
  SayDialogUser* chattingManager = nullptr;

  void OnEnable() override;
  void Start() override;
};
