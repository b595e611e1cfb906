#pragma once
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvents.h"
#include "engine/tween/Sequence.h"

namespace Engine {
class Canvas;
class CanvasGroup;
class Image;
class Label;
class Object;
class RectTransform;
}  // namespace Engine

class MatchSwoonix;

// One profile card of the swipe deck: follows the finger while it is the top card, decides on
// release whether it was swiped left (dislike), right (like) or not far enough (snap back), and
// plays the exit that ends in the deck's like or dislike handling. A like matches the character
// only when she is available (`unlocked`); otherwise it ends as a dislike. A card decides once:
// from the decision until ResetCard it can be neither dragged nor liked nor disliked again.
class MatchCardDrag : public Engine::Component,
                      public Engine::PointerDownHandler,
                      public Engine::DragHandler,
                      public Engine::PointerUpHandler,
                      public Engine::EndDragHandler {
 public:
  // Exits last 4 x this.
  float baseAnimationDuration = 0.25f;
  Engine::RectTransform* objectRect = nullptr;
  Engine::Canvas* canvasParent = nullptr;
  // False: releasing a dragged card does nothing.
  bool swipe = true;
  // World x of the deck's threshold markers, read when the card starts.
  float xMin = -std::numeric_limits<float>::max();
  float xMax = std::numeric_limits<float>::max();
  // How far the card flies out horizontally.
  float xExitOffsets = 1400;
  int matched = 0;
  int listOrder = 0;
  int age = 0;
  std::string nameID;
  std::string descriptionProfile;
  // Non-zero when the character can be matched.
  int unlocked = 0;
  Engine::Label* nameAgeText = nullptr;
  Engine::Label* profieDescriptionText = nullptr;
  Engine::Image* profileImage = nullptr;
  Engine::CanvasGroup* canvasGroup = nullptr;
  // Anchored position to snap back to.
  Engine::Vec3 StartPos;
  MatchSwoonix* matchSwoonixManager = nullptr;
  // True: the exits play without calling the deck.
  bool alreadyMatchedCard = false;
  // Only the top card can be dragged.
  bool canSwipe = false;
  Engine::Object* profileButton = nullptr;
  // Carries the Animator of the idle and swipe hint.
  Engine::Object* clickReminder = nullptr;
  bool isTouched = false;
  // True: a like plays the match but does not store it.
  bool test = false;

  void OnPointerDown(Engine::PointerEventData& data) override;
  void OnDrag(Engine::PointerEventData& data) override;
  void OnPointerUp(Engine::PointerEventData& data) override;
  // A drag that began on the profile button never sends this card its pointer-up: the end of
  // the drag releases the card instead.
  void OnEndDrag(Engine::PointerEventData& data) override;

  // The exits; the end position is not used.
  void SwipeLiked(Engine::Vec3 endpos = {});
  void SwipeDisLiked(Engine::Vec3 endpos = {});
  // Back at StartPos, fading to opaque over baseAnimationDuration, free to decide again.
  void ResetCard();
  void FadeCard(float fadeValue, float fadeDuration);
  // The profile button: shows the character in the room.
  void SeeProfile();
  void SetProfileButton(bool set);

  // From the decision until ResetCard.
  bool isLeaving() const { return leaving_; }
  // Plays `state` on the hint's animator unless it already plays.
  void PlayHint(const std::string& state);

  void Start() override;

 private:
  // What Start does, also on the first exit of a card that has not started yet (another scene's
  // hand-over may like a card in the frame the deck dealt it).
  void Prepare();
  void Release();
  void FinishExit(bool liked);

  bool prepared_ = false;
  bool leaving_ = false;
  bool pressed_ = false;
  Engine::Ref<MatchSwoonix> deck_;
  Engine::Sequence exit_;
};
