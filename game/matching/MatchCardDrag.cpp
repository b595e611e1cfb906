/*
 * Takes a card through press, drag, release and exit. The pointer handlers end in Release, which
 * compares the card's world x with the thresholds and either snaps back or calls the deck's
 * ButtonLike or ButtonDislike. Release starts no exit itself: SwipeLiked and SwipeDisLiked do, and
 * their timed sequence ends in FinishExit, which reports to the deck. Three flags keep this in
 * order: pressed_ allows one release per press, canSwipe lets the card be dragged, and leaving_
 * blocks a second decision until ResetCard.
 */
#include "game/matching/MatchCardDrag.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiQuery.h"
#include "game/shared/Sound.h"
#include "game/matching/MatchKeys.h"
#include "game/matching/MatchSwoonix.h"

void MatchCardDrag::Start() { Prepare(); }

void MatchCardDrag::Prepare() {
  if (prepared_) return;
  // Set before the work, so the set-up runs once; threshold markers that move later are not read
  // again.
  prepared_ = true;
  if (!objectRect) objectRect = &rect();
  if (nameAgeText) nameAgeText->SetText(nameID + ", " + std::to_string(age));
  if (profieDescriptionText) profieDescriptionText->SetText(descriptionProfile);
  if (!matchSwoonixManager) matchSwoonixManager = gameObject().GetComponentInParent<MatchSwoonix>();
  // Fallback for a card that is not parented under the deck.
  if (!matchSwoonixManager) matchSwoonixManager = runtime().FindFirst<MatchSwoonix>(true);
  deck_ = matchSwoonixManager;
  if (matchSwoonixManager) {
    // Without a marker the threshold keeps its extreme default, so no ordinary position on that
    // side counts as a swipe.
    if (matchSwoonixManager->xMin) xMin = matchSwoonixManager->xMin->rect().worldPosition().x;
    if (matchSwoonixManager->xMax) xMax = matchSwoonixManager->xMax->rect().worldPosition().x;
    if (!canvasParent) canvasParent = matchSwoonixManager->canvasParent;
  }
  if (!canvasGroup) canvasGroup = GetComponent<Engine::CanvasGroup>();
  if (!canvasParent) canvasParent = gameObject().GetComponentInParent<Engine::Canvas>();
  // A non-zero value set beforehand wins; the stored preference is consulted just for 0.
  if (unlocked == 0) unlocked = runtime().prefs().GetInt(MatchKeys::Characters(nameID), 0);
  SetProfileButton(unlocked != 0);
}

void MatchCardDrag::OnPointerDown(Engine::PointerEventData&) {
  isTouched = true;
  pressed_ = true;
}

void MatchCardDrag::OnDrag(Engine::PointerEventData& data) {
  isTouched = true;
  // Set here as well because a drag that began on a child may not have sent this card a
  // pointer-down, and OnEndDrag ignores an unpressed card.
  pressed_ = true;
  Prepare();
  if (!canSwipe || leaving_) return;
  // The card's centre follows the finger in both axes.
  Engine::Vec2 canvasPoint;
  if (canvasParent) {
    Engine::Object& canvas = canvasParent->gameObject();
    // The screen point becomes canvas-local and then world, because SetWorldPosition below expects
    // world coordinates.
    canvasPoint = canvas.rect().WorldMatrix().Apply(Engine::ScreenToLocal(canvas, data.position));
  } else {
    canvasPoint = Engine::ScreenToCanvas(runtime(), data.position);
  }
  objectRect->SetWorldPosition(canvasPoint);
  objectRect->z = 0;
}

void MatchCardDrag::OnPointerUp(Engine::PointerEventData&) {
  if (!pressed_) return;
  // Pointer-up and end of drag can both arrive for one gesture; whichever comes first clears the
  // flag, and the other returns early.
  pressed_ = false;
  Release();
}

void MatchCardDrag::OnEndDrag(Engine::PointerEventData&) {
  if (!pressed_) return;
  pressed_ = false;
  Release();
}

void MatchCardDrag::Release() {
  isTouched = false;
  if (!swipe) return;
  // Only the top card decides, and only once: a release during the exit is not a new swipe.
  if (!canSwipe || leaving_) return;
  Prepare();
  MatchSwoonix* deck = deck_.Get();
  float x = objectRect->worldPosition().x;
  // With thresholds of -320 and 320, a card let go at 100 snaps back, one at 400 goes on to the
  // like branch and one at -400 to the dislike branch.
  if (x >= xMin && x <= xMax) {
    Engine::Log::Info("Fail to Swiped");
    objectRect->anchoredPosition = StartPos.xy();
    FadeCard(1, baseAnimationDuration);
  }
  if (x <= xMin) {
    Engine::Log::Info("Swiped Disliked");
    if (deck) deck->ButtonDislike();
  } else if (x >= xMax) {
    Engine::Log::Info("swiped Liked");
    if (deck) {
      // A right swipe on a character who is not available is passed to the deck as a dislike.
      if (unlocked != 0)
        deck->ButtonLike();
      else
        deck->ButtonDislike();
    }
  }
}

namespace {
// A leaving card stays solid while it still covers the next one (two bios over each other read
// as neither) and goes see-through as it clears the deck.
Engine::TweenHandle ExitFade(Engine::CanvasGroup& group, float duration) {
  // InCubic holds the fade back: halfway through, progress is 0.5^3 = 0.125, so a card that
  // started opaque is still at 0.875.
  return Engine::Tweens::Fade(group, 0, duration).SetEase(Engine::EaseType::InCubic);
}
}  // namespace

void MatchCardDrag::SwipeLiked(Engine::Vec3) {
  Prepare();
  if (leaving_) return;
  leaving_ = true;
  canSwipe = false;
  // The match is stored as the exit starts, so it is already in the preferences when FinishExit
  // tells the deck. An unavailable character still flies right but stores nothing.
  if (unlocked != 0) {
    matched = 1;
    if (!test) runtime().prefs().SetInt(MatchKeys::Matched(nameID), 1);
    Sound::Cue(Sound::Effect::Match);
  }
  const float duration = 4 * baseAnimationDuration;
  exit_.Kill();
  // Stops a snap-back fade or earlier move that would otherwise work against the exit on the same
  // targets.
  runtime().tweens().KillAll(*objectRect);
  if (canvasGroup) runtime().tweens().KillAll(*canvasGroup);
  exit_ = runtime().tweens().CreateSequence();
  if (canvasGroup) exit_.Insert(0, ExitFade(*canvasGroup, duration));
  exit_.Insert(0, Engine::Tweens::MoveX(*objectRect, objectRect->anchoredPosition.x + xExitOffsets, duration));
  Engine::Ref<MatchCardDrag> self = this;
  // Placed at the end of the move and fade, which both start at 0 and last `duration`: 1 second
  // with the default 0.25.
  exit_.InsertCallback(duration, [self] {
    if (self) self->FinishExit(true);
  });
}

void MatchCardDrag::SwipeDisLiked(Engine::Vec3) {
  Prepare();
  if (leaving_) return;
  leaving_ = true;
  canSwipe = false;
  const float duration = 4 * baseAnimationDuration;
  exit_.Kill();
  runtime().tweens().KillAll(*objectRect);
  if (canvasGroup) runtime().tweens().KillAll(*canvasGroup);
  exit_ = runtime().tweens().CreateSequence();
  if (canvasGroup) exit_.Insert(0, ExitFade(*canvasGroup, duration));
  // Relative to where the card was let go: from x = -400 with the default offset it ends at -1800.
  exit_.Insert(0, Engine::Tweens::MoveX(*objectRect, objectRect->anchoredPosition.x - xExitOffsets, duration));
  Engine::Ref<MatchCardDrag> self = this;
  exit_.InsertCallback(duration, [self] {
    if (self) self->FinishExit(false);
  });
}

void MatchCardDrag::FinishExit(bool liked) {
  if (alreadyMatchedCard) return;
  MatchSwoonix* deck = deck_.Get();
  if (!deck) return;
  // Checked again because SwipeLiked also plays for an unavailable character, whose exit must end
  // as a dislike.
  if (liked && unlocked != 0)
    deck->SwipeLiked(this, nameID);
  else
    deck->SwipeDisliked(this);
}

void MatchCardDrag::ResetCard() {
  Prepare();
  // Killed first so that a pending FinishExit cannot report a card that is back in place, and so
  // that no running move overrides the position set below.
  exit_.Kill();
  runtime().tweens().KillAll(*objectRect);
  // canSwipe is left as it is: a card that has left stays undraggable until it is set to true
  // again.
  leaving_ = false;
  objectRect->anchoredPosition = StartPos.xy();
  FadeCard(1, baseAnimationDuration);
}

void MatchCardDrag::FadeCard(float fadeValue, float fadeDuration) {
  if (!canvasGroup) return;
  // One fade at a time: a running one would compete for the same alpha.
  runtime().tweens().KillAll(*canvasGroup);
  Engine::Tweens::Fade(*canvasGroup, fadeValue, fadeDuration);
}

void MatchCardDrag::SeeProfile() {
  Engine::Prefs& prefs = runtime().prefs();
  prefs.SetString(MatchKeys::GirlsCharacterSelected, nameID);
  prefs.SetString(MatchKeys::GirlsCharacterSelectedTemp, nameID);
  // 0 marks a visit from the swipe deck; a matched card stores 1 under this key. The keys are
  // written before the fade to the room begins.
  prefs.SetInt(MatchKeys::GirlsCharacterSelectedMatched, 0);
  MatchSwoonix::FadeOutToScene(runtime(), MatchSwoonix::RoomScene);
}

void MatchCardDrag::SetProfileButton(bool set) {
  if (profileButton) profileButton->SetActive(set);
}

void MatchCardDrag::PlayHint(const std::string& state) {
  if (!clickReminder) return;
  auto* animator = clickReminder->GetComponent<Engine::Animator>();
  // Repeated calls with the same state leave the running animation alone.
  if (!animator || animator->IsPlaying(state)) return;
  animator->Play(state);
}
