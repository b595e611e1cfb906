/*
 * Drives the portraits, camera, particles and reaction hearts of a story scene, mostly through
 * tweens. A CharacterZoom enter tweens the portrait's children to set targets or back to their
 * defaults, and its flags and counters let the flow go on once, however many tweens report back.
 * StageHijackManager parents figures to portraits, then compares the stage with its stored flags
 * each frame and fires an event only when one changes. StoryCameraSystem sends its moves through
 * one sequence, so a new move replaces the one before, while fades go straight to the camera.
 * DialogCaller gives the say dialog to the camera system and the chat whenever it is enabled.
 */
#include "game/story/StoryStaging.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/flowchart/Stage.h"
#include "engine/flowchart/StoryCamera.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ParticleEmitter.h"

// ---- CharacterZoom ---------------------------------------------------------------------

std::string CharacterZoom::GetSummary() const {
  return character.empty() ? "Error: No character selected" : character;
}

Engine::Color CharacterZoom::GetButtonColor() const { return {0.84705883f, 0.89411765f, 0.6666667f, 1}; }

// Empty when there is no stage or the character has no portrait on it, which OnEnter takes as
// nothing to do. With three children the loop yields indexes 2, 1, 0; testing before the decrement
// keeps the unsigned index from wrapping inside the body.
std::vector<Engine::Object*> CharacterZoom::Children() const {
  std::vector<Engine::Object*> out;
  Engine::Object* holder = stage ? stage->PortraitOf(character) : nullptr;
  if (!holder) return out;
  // From the last child to the first, as the holder lists them.
  for (size_t i = holder->childCount(); i-- > 0;) out.push_back(holder->child(i));
  return out;
}

void CharacterZoom::OnEnter() {
  continued_ = false;
  // Each enter starts its own reset: the flags of an earlier one do not count.
  isCompleted = rotIsTru = positionsDone_ = false;
  std::vector<Engine::Object*> children = character.empty() ? std::vector<Engine::Object*>{} : Children();
  if (children.empty()) {
    // No character, or none on stage: nothing to wait for.
    if (!character.empty()) Engine::Log::Warn("CharacterZoom: '{}' has no portrait on the stage", character);
    Continue();
    return;
  }
  // None means no reset: the portrait goes to the targets set on the command. The other status
  // eases position, size, scale and rotation back.
  if (status == RotateZoomType::None) {
    ZoomRotateCharacter();
  } else {
    StartRoutine(SetDefaultCharPosition());
    SetDefaultCharScale();
  }
  if (!waitUntilFinished) {
    // Set before Continue so that Continues and Stops, which run later when the tweens end, do not
    // continue a second time.
    continued_ = true;
    Continue();
  }
}

void CharacterZoom::ZoomRotateCharacter() {
  for (Engine::Object* child : Children()) {
    Engine::RectTransform& rect = child->rect();
    if (enableScale) Engine::Tweens::Scale(rect, scaleCharacterUI, scaleMoveDuration).SetEase(easeType);
    // Only x and y of moveCharacterUI count, since the move happens in the plane of the canvas.
    if (enableMove)
      Engine::Tweens::Move(rect, {moveCharacterUI.x, moveCharacterUI.y}, scaleMoveDuration).SetEase(easeType);
    // Mirrors by a negative x scale: a target of (1.2, 1.2, 1) becomes (-1.2, 1.2, 1). It is built
    // from scaleCharacterUI, not from the current scale, so a second enter does not turn the
    // portrait back.
    if (flipCharacter)
      Engine::Tweens::Scale(rect, Engine::Vec3{-scaleCharacterUI.x, scaleCharacterUI.y, scaleCharacterUI.z},
                            scaleMoveDuration)
          .SetEase(easeType);
    // The angle is added to the current rotation: at 30 with rotateAngle 45 the child turns to 75,
    // and a further enter takes it on to 120. Scale and move have fixed targets instead.
    if (enableRotate)
      Engine::Tweens::Rotate(rect, rect.localRotation + rotateAngle, scaleMoveDuration).SetEase(easeType);
  }
  // One continue for the enter, however many children the portrait has.
  StartRoutine(Continues());
}

Engine::Routine CharacterZoom::Continues() {
  // The extra 0.1 leaves the tweens time to reach their end: the default 0.3 waits 0.4.
  co_await Engine::Wait(scaleMoveDuration + 0.1f);
  if (waitUntilFinished && !continued_) {
    continued_ = true;
    Continue();
  }
}

void CharacterZoom::SetDefaultCharScale() {
  std::vector<Engine::Object*> children = Children();
  // One count per child, set before any tween exists because the callbacks below count down. With
  // two children the first callback leaves 1 and the second reaches 0, which marks that part as
  // done.
  scalesLeft_ = rotationsLeft_ = static_cast<int>(children.size());
  // The tweens can outlive this command, so the callbacks hold a checked reference and do nothing
  // once it is gone.
  Engine::Ref<CharacterZoom> self = this;
  for (Engine::Object* child : children) {
    Engine::RectTransform& rect = child->rect();
    // Counting in OnKill also covers a tween that is cut short; otherwise its count would stay
    // open and a waiting command would never continue.
    Engine::Tweens::Scale(rect, Engine::Vec3{1, 1, 1}, scaleMoveDuration).SetEase(easeType).OnKill([self] {
      if (self && --self->scalesLeft_ <= 0) {
        self->isCompleted = true;
        self->Stops();
      }
    });
    Engine::Ref<Engine::Object> target = child;
    Engine::Tweens::Rotate(rect, 0, scaleMoveDuration).SetEase(Engine::EaseType::OutQuad).OnKill([self, target] {
      // A rotation tween stopped halfway would leave a tilt, so the angle is set to exactly 0
      // here.
      if (target) target->rect().localRotation = 0;
      if (self && --self->rotationsLeft_ <= 0) {
        self->rotIsTru = true;
        self->Stops();
      }
    });
  }
}

Engine::Routine CharacterZoom::SetDefaultCharPosition() {
  for (Engine::Object* child : Children()) {
    // The four edge offsets back to 0 (no offset from the holder, no extra size), frame by frame.
    Engine::Ref<Engine::Object> target = child;
    // Each frame is worked out from these start values, not from the last frame, so the path stays
    // linear: from x 80, a quarter of the way gives 60.
    const Engine::Vec2 fromPosition = child->rect().anchoredPosition, fromSize = child->rect().sizeDelta;
    // A negative duration counts as 0. The loop is then skipped, so the division by duration below
    // never sees 0.
    const float duration = std::max(scaleMoveDuration, 0.f);
    float elapsed = 0;
    while (elapsed < duration) {
      co_await Engine::NextFrame();
      // The child may have been destroyed during the wait. Only its own easing ends, and the reset
      // still counts as having moved on.
      if (!target) break;
      elapsed += time().deltaTime();
      // Capped at 1 so that a long last frame lands on 0 instead of overshooting: 0.32 of 0.3
      // gives 1.
      float k = std::min(elapsed / duration, 1.f);
      target->rect().anchoredPosition = fromPosition * (1 - k);
      target->rect().sizeDelta = fromSize * (1 - k);
    }
    // After each child the reset may be over (the rest snap back in Stops).
    positionsDone_ = true;
    // This routine ends right after: Stops must not tear down the frame it is running in.
    inPositionRoutine_ = true;
    Stops();
    inPositionRoutine_ = false;
    // Once the flow has moved on there is nothing left to wait for. This is also how the routine
    // ends itself after a Stops that could not stop it from inside.
    if (continued_) co_return;
  }
}

// Called by the scale callbacks, the rotation callbacks and the position routine, which may finish
// in any order. The calls before the last part is done return at the first test.
void CharacterZoom::Stops() {
  // Done when the scale, the rotation and the positions are all back.
  if (!rotIsTru || !isCompleted || !positionsDone_) return;
  for (Engine::Object* child : Children()) child->rect().anchoredPosition = {0, 0};
  if (waitUntilFinished && !continued_) {
    continued_ = true;
    Continue();
  }
  // If a tween finishes last, the position routine may still be easing a later child and would
  // pull it away from the 0 just set, so it is stopped here.
  if (!inPositionRoutine_) StopAllRoutines();
}

// ---- StageHijackManager ----------------------------------------------------------------

void StageHijackManager::Start() {
  if (!stage) stage = GetComponent<Engine::Stage>();
  // The group on the portrait root supplies the alpha that Update reads to tell whether the stage
  // is hidden.
  if (stage && stage->portraitRoot && !canvasGroup) canvasGroup = stage->portraitRoot->GetComponent<Engine::CanvasGroup>();
  // The map points into worldspaceCharacters. A std::list keeps its elements in place when others
  // are added, but removing one must also remove its map entry. Entries added after this point are
  // not found by name.
  for (WorldspaceCharacter& w : worldspaceCharacters) characterDict[w.plotCharacter] = &w;
}

// Repeated each frame until all the figures are placed, since a character may come on stage later.
// With three entries and two placed, the flag stays on and the third is tried again in the next
// frame.
void StageHijackManager::Hijack() {
  for (WorldspaceCharacter& w : worldspaceCharacters) {
    const std::string& name = w.plotCharacter;
    if (std::find(hijackedCharacters.begin(), hijackedCharacters.end(), name) != hijackedCharacters.end()) continue;
    Engine::Object* holder = stage->PortraitOf(name);
    if (!holder || !w.worldSpaceCharacter) continue;
    w.worldSpaceCharacter->SetParent(holder);
    // Set after SetParent because the anchored position is relative to the parent: 0 puts the
    // figure on the portrait holder's anchor.
    w.worldSpaceCharacter->rect().anchoredPosition = {0, 0};
    hijackedCharacters.push_back(name);
    Engine::Log::Info("Hijacked {}", name);
  }
  if (hijackedCharacters.size() >= worldspaceCharacters.size()) {
    updateHijackedList = false;
    Engine::Log::Info("Finished hijacking all characters");
  }
}

void StageHijackManager::Update() {
  if (!stage) return;
  if (updateHijackedList) Hijack();
  // The flat portraits stay off while a figure stands in for them (a re-dressed portrait too).
  for (const std::string& name : hijackedCharacters)
    if (Engine::Object* holder = stage->PortraitOf(name))
      if (Engine::Object* look = holder->Find("Look"); look && look->activeSelf()) look->SetActive(false);
  // Without a canvas group the stage counts as visible.
  float alpha = canvasGroup ? canvasGroup->alpha : 1;
  // Only an alpha of exactly 0 means hidden; a stage still fading out keeps updating its figures.
  if (alpha == 0) {
    if (!stageIsHidden) {
      stageIsHidden = true;
      if (hideCharactersOnStageHide)
        for (const std::string& name : hijackedCharacters) HideCharacter(name);
    }
    // Leaving here keeps the loop below from showing figures again while the stage is hidden.
    return;
  }
  // All the figures are shown on the stage's return; with showAndHideActive the loop below hides
  // again, in the same frame, those whose character is not shown.
  if (stageIsHidden) {
    stageIsHidden = false;
    if (hideCharactersOnStageHide)
      for (const std::string& name : hijackedCharacters) ShowCharacter(name);
  }
  // Safe to repeat each frame, because the four methods called here fire their event only when the
  // stored flag differs.
  for (const std::string& name : hijackedCharacters) {
    if (dimUndimActive) {
      if (stage->IsDimmed(name)) DimCharacter(name);
      else UndimCharacter(name);
    }
    if (showAndHideActive) {
      if (stage->IsShown(name)) ShowCharacter(name);
      else HideCharacter(name);
    }
  }
}

// Gives null for a name not in the map, which the callers take as no action, or as not hidden and
// not dimmed.
WorldspaceCharacter* StageHijackManager::GetWorldspaceCharacter(const std::string& character) const {
  auto it = characterDict.find(character);
  return it == characterDict.end() ? nullptr : it->second;
}

void StageHijackManager::ShowCharacter(const std::string& character) {
  if (WorldspaceCharacter* w = GetWorldspaceCharacter(character); w && w->hidden) {
    // The event is raised while hidden still has its old value; the flag changes after it. The
    // other three methods keep the same order.
    w->displayCharacterEvent(*w);
    w->hidden = false;
  }
}
void StageHijackManager::HideCharacter(const std::string& character) {
  if (WorldspaceCharacter* w = GetWorldspaceCharacter(character); w && !w->hidden) {
    w->hideCharacterEvent(*w);
    w->hidden = true;
  }
}
void StageHijackManager::DimCharacter(const std::string& character) {
  if (WorldspaceCharacter* w = GetWorldspaceCharacter(character); w && !w->dimmed) {
    w->dimCharacterEvent(*w);
    w->dimmed = true;
  }
}
void StageHijackManager::UndimCharacter(const std::string& character) {
  if (WorldspaceCharacter* w = GetWorldspaceCharacter(character); w && w->dimmed) {
    w->undimCharacterEvent(*w);
    w->dimmed = false;
  }
}
bool StageHijackManager::IsCharacterHidden(const std::string& character) const {
  WorldspaceCharacter* w = GetWorldspaceCharacter(character);
  return w && w->hidden;
}
bool StageHijackManager::IsCharacterDimmed(const std::string& character) const {
  WorldspaceCharacter* w = GetWorldspaceCharacter(character);
  return w && w->dimmed;
}

// ---- StoryCameraSystem -----------------------------------------------------------------

void StoryCameraSystem::Awake() {
  if (!mainCamera) mainCamera = GetComponent<Engine::StoryCamera>();
}

void StoryCameraSystem::Move(const std::string& view, float duration, const std::string& pos, const std::string& size) {
  if (!mainCamera) return;
  // A name that ParseEase does not know leaves the camera's ease as it was. The eases are stored
  // on the camera, so one set here also holds for later moves that name none.
  if (auto e = Engine::ParseEase(pos)) mainCamera->moveEase = *e;
  if (auto e = Engine::ParseEase(size)) mainCamera->zoomEase = *e;
  Engine::Ref<Engine::StoryCamera> camera = mainCamera;
  // Without this an earlier sequence could still start its own move after the new one.
  sequence_.Kill();
  sequence_ = runtime().tweens().CreateSequence();
  // The view name is captured by value, since the caller's string may be gone when the callback
  // runs.
  sequence_.InsertCallback(0, [camera, view, duration] {
    if (camera) camera->MoveToView(view, duration, {});
  });
  // An empty callback at the end stretches the sequence to the length of the move; a negative
  // duration counts as 0.
  sequence_.InsertCallback(std::max(duration, 0.f), [] {});
  sequence_.SetLink(*this);
}

void StoryCameraSystem::ZoomIn(float toViewDuration, const std::string& toView, const std::string& posTweenTarget,
                               const std::string& sizeTweenTarget, const std::string&) {
  // Called before Move, while currentView still names the view being left.
  SetCameraPosition();
  Move(toView.empty() ? viewComponent.zoomIn : toView, toViewDuration, posTweenTarget, sizeTweenTarget);
}

void StoryCameraSystem::ZoomOut(float toViewDuration, const std::string& toView, const std::string& posTweenTarget,
                                const std::string& sizeTweenTarget, const std::string&) {
  SetCameraPosition();
  Move(toView.empty() ? viewComponent.zoomOut : toView, toViewDuration, posTweenTarget, sizeTweenTarget);
}

void StoryCameraSystem::SetDynamicViewParameter(float toViewDuration, float xOffsets, float yOffsets, float sizeView,
                                                const std::string& posTweenTarget, const std::string& sizeTweenTarget,
                                                const std::string& rotTweenTarget) {
  if (!mainCamera) return;
  // Creates the view on first use, so Move always finds an entry under this name.
  Engine::StoryView& dynamic = mainCamera->views[viewComponent.dynamicView];
  // Offsets add up over calls: from x 100, an offset of 50 gives 150, then 200. With both at 0 the
  // view goes back to the centre of the zoomOut view, if there is one.
  if (xOffsets != 0 || yOffsets != 0) {
    dynamic.center = {dynamic.center.x + xOffsets, dynamic.center.y + yOffsets};
  } else if (auto it = mainCamera->views.find(viewComponent.zoomOut); it != mainCamera->views.end()) {
    dynamic.center = it->second.center;
  }
  // The view's size is its zoom here: 1 shows the whole stage, 2 half of it.
  dynamic.zoom = std::clamp(sizeView, 0.25f, 8.f);
  // Comes last because Move passes on only the view's name, so the centre and zoom must already be
  // stored. The zoom is limited above: 0 becomes 0.25 and 10 becomes 8.
  DynamicZoom(toViewDuration, posTweenTarget, sizeTweenTarget, rotTweenTarget);
}

void StoryCameraSystem::DynamicZoom(float toViewDuration, const std::string& posTweenTarget,
                                    const std::string& sizeTweenTarget, const std::string&) {
  Move(viewComponent.dynamicView, toViewDuration, posTweenTarget, sizeTweenTarget);
}

void StoryCameraSystem::SetCameraPosition() {
  if (!mainCamera || !zoomParent) return;
  // Looked up with find so that an unknown current view adds no entry and leaves zoomParent where
  // it is.
  auto it = mainCamera->views.find(mainCamera->currentView());
  if (it != mainCamera->views.end()) zoomParent->rect().anchoredPosition = it->second.center;
}

void StoryCameraSystem::MoveToView(const std::string& targetView, int toViewDuration) {
  SetCameraPosition();
  // The duration is held between 0 and 60: -5 gives 0 and 90 gives 60.
  Move(targetView, static_cast<float>(std::clamp(toViewDuration, 0, 60)), "", "");
}

void StoryCameraSystem::FadeToView(const std::string& targetView, int toViewDuration) {
  if (!mainCamera) return;
  mainCamera->FadeToView(targetView, static_cast<float>(std::clamp(toViewDuration, 0, 60)), {});
}

void StoryCameraSystem::FadeScreen(float alphaTarget) {
  if (mainCamera) mainCamera->FadeScreenTo(alphaTarget, -1, {});
}

// ---- particles and reactions -----------------------------------------------------------

void ParticleStorySystem::ShowOrStopParticle(bool show, const std::string& particleTarget) {
  for (Engine::ParticleEmitter* p : Particle)
    if (p && p->gameObject().name() == particleTarget) {
      // Applies to each emitter of that name, so several can share one; a name without a match
      // does nothing.
      if (show) p->Play();
      else p->Stop();
    }
}

// Zero scale keeps the reaction out of sight while its object stays active, until React grows it.
void CustomParticle::Start() { gameObject().rect().localScale = {0, 0, 1}; }

void CustomParticle::like() { React(true, loveParticle1); }
void CustomParticle::Verylike() { React(true, loveParticle2); }
void CustomParticle::Dislike() { React(false, nullptr); }

void CustomParticle::React(bool love, Engine::ParticleEmitter* particles) {
  // The whole heart and the two halves are never on together: love picks one or the other.
  if (Love) Love->SetActive(love);
  if (heartLeft) heartLeft->SetActive(!love);
  if (heartRight) heartRight->SetActive(!love);
  // Each reaction is timed from the moment it is asked for; one still showing gives way.
  sequence_.Kill();
  Engine::RectTransform& rect = gameObject().rect();
  // A reaction cut short leaves the scale somewhere in between, so each one starts again from
  // nothing.
  rect.localScale = {0, 0, 1};
  float d = baseAnimationDuration;
  // This is the moment the shrink starts, not the end of it. With d at 0.5 the heart grows until
  // 0.5, holds until 1.0 and is gone at 1.5.
  totalAnimationDuration = 2 * d;
  // The emitter and the halves are used only when the growing ends, so they are held by references
  // that can be checked then.
  Engine::Ref<Engine::ParticleEmitter> emitter = particles;
  Engine::Ref<Engine::Object> left = heartLeft, right = heartRight;
  auto grow = Engine::Tweens::Scale(rect, Engine::Vec3{0.3f, 0.3f, 1}, d)
                  .SetEase(love ? Engine::EaseType::OutBounce : Engine::EaseType::OutBack)
                  .OnComplete([emitter, left, right, love, d] {
                    if (love) {
                      if (emitter) emitter->Play();
                      return;
                    }
                    // The halves tilt apart by 10 degrees each way during the hold, between the
                    // growing and the shrinking.
                    if (left) Engine::Tweens::Rotate(left->rect(), 10, d).SetEase(Engine::EaseType::OutBack);
                    if (right) Engine::Tweens::Rotate(right->rect(), -10, d).SetEase(Engine::EaseType::OutBack);
                  });
  auto shrink = Engine::Tweens::Scale(rect, Engine::Vec3{0, 0, 1}, d).SetEase(Engine::EaseType::InBack);
  sequence_ = runtime().tweens().CreateSequence();
  sequence_.Insert(0, grow);
  sequence_.Insert(totalAnimationDuration, shrink);
  sequence_.SetLink(*this);
}

// ---- DialogCaller ----------------------------------------------------------------------

void DialogCaller::Start() {
  if (!dialogInput) dialogInput = GetComponent<Engine::SayDialog>();
}

void DialogCaller::OnEnable() {
  // Looked up here as well, so that the dialog handed on below does not depend on Start having
  // run.
  if (!dialogInput) dialogInput = GetComponent<Engine::SayDialog>();
  if (!storyCameraSystem) storyCameraSystem = runtime().FindFirst<StoryCameraSystem>();
  // Replaces whatever dialog the camera system had, so the caller enabled last wins.
  if (storyCameraSystem) storyCameraSystem->dialogInput = dialogInput;
  if (!chattingManager) chattingManager = runtime().FindFirst<SayDialogUser>();
  // The chat receives the object this component sits on, not dialogInput.
  if (chattingManager) chattingManager->SetCurrentDialog(&gameObject());
}
