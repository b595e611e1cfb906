/*
 * Deals the profile cards, tracks the one on top and reacts when a card has left. girlCards is
 * dealt from back to front: selectedCardNum indexes the top card, and -1 means there is none, even
 * if cardSelected still points at the last one. Buttons and swipes both pass through ButtonLike or
 * ButtonDislike to the card, whose finished exit calls SwipeLiked or SwipeDisliked here, and these
 * deal the next card. Awake must load the profiles before Start spawns cards from them.
 * Preferences keep the deck's place between visits, and ResetCardList brings the unmatched cards
 * back.
 */
#include "game/matching/MatchSwoonix.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"
#include "game/matching/MatchCardDrag.h"
#include "game/matching/MatchKeys.h"
#include "game/matching/MatchListener.h"
#include "game/shared/Language.h"

void MatchSwoonix::Awake() {
  // Before any Start of the scene, so that the hub finds the ordered list when it starts.
  girlsSwoonixComponent = MatchSwoonixScriptable::LoadProfiles(runtime().resources(), profilesPath);
  girlsSwoonixComponentList = MatchSwoonixScriptable::SortedByListOrder(girlsSwoonixComponent);
}

void MatchSwoonix::Start() {
  if (!canvasParent) canvasParent = gameObject().GetComponentInParent<Engine::Canvas>();
  if (!chattingManager) chattingManager = runtime().FindFirst<MatchListener>(true);
  // The listener is a plain interface, so the component behind it is looked up to get something a
  // Ref can watch.
  hub_ = dynamic_cast<Engine::Component*>(chattingManager);
  totalGirl = static_cast<float>(girlsSwoonixComponentList.size());
  idleTimeTemp = idleTime;
  SetMatchPanel(false);
  SpawnGirlCards();
  CheckCardExisted();
  StartRoutine(TutorialLoop());
}

void MatchSwoonix::OnEnable() {
  // Deactivation stops routines; the hint clock resumes when the deck is shown again.
  if (started()) StartRoutine(TutorialLoop());
}

// Has no end of its own and runs until the routine is stopped. Each pass waits 1 and
// CheckTutorialCards takes 1 off idleTime, so the two amounts must change together.
Engine::Routine MatchSwoonix::TutorialLoop() {
  for (;;) {
    co_await Engine::Wait(1);
    CheckTutorialCards();
  }
}

// A listener that is not a component, or whose component is gone, counts as no hub.
MatchListener* MatchSwoonix::Hub() const { return hub_ ? chattingManager : nullptr; }

void MatchSwoonix::SetMatchPanel(bool set) {
  if (girlsButton) girlsButton->interactable = set;
  if (matchButton) matchButton->interactable = !set;
  if (matchPanel) matchPanel->SetActive(set);
  if (likeDislikeCanvasGroup) likeDislikeCanvasGroup->gameObject().SetActive(!set);
  // The reset button belongs to the deck view and appears only when no top card is left.
  if (resetCardButton) resetCardButton->gameObject().SetActive(!set && selectedCardNum == -1);
}

void MatchSwoonix::SpawnGirlCards() {
  Engine::Prefs& prefs = runtime().prefs();
  const std::string language = Language::Current(prefs);
  Engine::Object* container = cardContainer ? cardContainer : &gameObject();
  girlCards.clear();
  // Cards are appended in list order and dealt from the back, so the last unmatched record comes
  // up first.
  for (const MatchSwoonixScriptable& record : girlsSwoonixComponentList) {
    Engine::Object& object = runtime().Instantiate(cardTemplate, container, record.name);
    MatchCardDrag* card = object.GetComponent<MatchCardDrag>();
    if (!card) card = &object.AddComponent<MatchCardDrag>();
    card->nameID = record.name;
    if (card->profileImage && record.swoonixImagesSprite) card->profileImage->sprite = record.swoonixImagesSprite;
    // A stored value wins over the record, whose own `matched` is only the default.
    card->matched = prefs.GetInt(MatchKeys::Matched(record.name), record.matched);
    card->listOrder = record.listOrder;
    card->age = record.age;
    card->unlocked = record.unlocked;
    card->descriptionProfile = record.Description(language);
    card->alreadyMatchedCard = false;
    card->matchSwoonixManager = this;
    card->canSwipe = false;
    // Taken before the card can be dragged, so it is the place a failed swipe or a reset returns
    // to.
    card->StartPos = {object.rect().anchoredPosition.x, object.rect().anchoredPosition.y, 0};
    // A matched card still gets its object but stays out of girlCards, so neither dealing nor
    // ResetCardList can bring it up.
    if (card->matched == 1) {
      object.SetActive(false);
    } else {
      girlCards.push_back(card);
    }
  }
  SetGirlCardSelected();
}

void MatchSwoonix::SetGirlCardSelected() {
  CheckCardExisted();
  if (girlCards.empty()) {
    // Nothing to deal: no card may be indexed.
    selectedCardNum = -1;
    cardSelected = nullptr;
    return;
  }
  Engine::Prefs& prefs = runtime().prefs();
  const std::string selected = prefs.GetString(MatchKeys::GirlsCharacterSelected, "");
  int top = static_cast<int>(girlCards.size()) - 1;
  if (!selected.empty()) {
    // Coming back from a matched character, the deck's own place is the _Temp name.
    const std::string wanted = prefs.GetInt(MatchKeys::GirlsCharacterSelectedMatched, 0) == 1
                                   ? prefs.GetString(MatchKeys::GirlsCharacterSelectedTemp, "")
                                   : selected;
    int found = -1;
    for (int i = top; i >= 0; --i) {
      if (girlCards[static_cast<size_t>(i)]->nameID == wanted) {
        found = i;
        break;
      }
    }
    // A name that is not in the deck keeps every card: the deck starts from its top.
    if (found >= 0) {
      // Cards above the stored one were passed on an earlier visit. With five cards and the name
      // found at index 2, cards 4 and 3 are hidden, 2 is on top, and 1 and 0 follow. The hidden
      // ones stay in girlCards for a later reset.
      for (int i = top; i > found; --i) girlCards[static_cast<size_t>(i)]->gameObject().SetActive(false);
      top = found;
    }
  }
  MakeTopCard(top);
}

// The index must be valid for girlCards. The former top card needs no clearing here, because its
// exit or ResetCardList has already set its canSwipe to false.
void MatchSwoonix::MakeTopCard(int index) {
  selectedCardNum = index;
  cardSelected = girlCards[static_cast<size_t>(index)];
  cardSelected->canSwipe = true;
}

void MatchSwoonix::CheckCardExisted() {
  if (girlCards.empty()) {
    Engine::Log::Info("Out of stock profile");
    ProfilesOutStock();
    return;
  }
  if (profilesOutStockImages) {
    // Running fades are stopped before the end state is written; otherwise they would go on
    // changing the alpha set here. The same holds for the groups below.
    runtime().tweens().KillAll(*profilesOutStockImages);
    profilesOutStockImages->alpha = 0;
    profilesOutStockImages->gameObject().SetActive(false);
  }
  if (resetCardButton) {
    runtime().tweens().KillAll(*resetCardButton);
    resetCardButton->alpha = 0;
    resetCardButton->interactable = false;
    resetCardButton->gameObject().SetActive(false);
  }
  if (cardsContainerImages) {
    runtime().tweens().KillAll(*cardsContainerImages);
    cardsContainerImages->gameObject().SetActive(true);
    cardsContainerImages->SetAlpha(1);
  }
  if (likeDislikeCanvasGroup) {
    runtime().tweens().KillAll(*likeDislikeCanvasGroup);
    likeDislikeCanvasGroup->alpha = 1;
  }
}

void MatchSwoonix::ButtonLike() {
  // One decision per card: nothing to like without a top card or while it is leaving.
  if (!cardSelected || selectedCardNum < 0 || cardSelected->isLeaving()) return;
  // Locked before the exit starts, so the buttons cannot be pressed again while the card flies
  // out.
  SetLikeDislikeButtons(false);
  cardSelected->SwipeLiked();
}

void MatchSwoonix::ButtonDislike() {
  if (!cardSelected || selectedCardNum < 0 || cardSelected->isLeaving()) return;
  SetLikeDislikeButtons(false);
  cardSelected->SwipeDisLiked();
}

void MatchSwoonix::SetLikeDislikeButtons(bool interactable) {
  if (!likeDislikeCanvasGroup) return;
  for (Engine::Button* button : likeDislikeCanvasGroup->gameObject().GetComponentsInChildren<Engine::Button>(true))
    button->interactable = interactable;
  // Only locking starts the timer; unlocking is what the timer itself does when it ends.
  if (interactable) return;
  // A new press restarts the wait rather than being cut short by an earlier one.
  buttonsTimer_.Kill();
  Engine::Ref<MatchSwoonix> self = this;
  buttonsTimer_ = runtime().tweens().CreateSequence();
  // The same 4 x formula as a card's exit: with 0.25 on both sides, the buttons return after 1
  // second, as the card finishes.
  buttonsTimer_.InsertCallback(4 * baseAnimationDuration, [self] {
    if (self) self->SetLikeDislikeButtons(true);
  });
}

void MatchSwoonix::SwipeLiked(MatchCardDrag* target, const std::string& nameID) {
  // A null target stands for the current top card.
  MatchCardDrag* card = target ? target : cardSelected;
  if (!card) return;
  // Worked out first, because SetNextCard below moves cardSelected on to another card.
  bool isTop = card == cardSelected && selectedCardNum >= 0;
  card->gameObject().SetActive(false);
  if (isTop) {
    // The liked card stays in girlCards, switched off, until ResetCardList removes it by its
    // `matched` value.
    SetNextCard();
  } else {
    // A hand-over like on a card below (or above) the top one: the top card stays on top.
    RemoveCardFromList(card);
  }
  // The hub is told last, when the deck has already dealt its next card and stored the new place.
  if (MatchListener* hub = Hub()) hub->SwipeLiked(nameID);
}

void MatchSwoonix::SwipeDisliked(MatchCardDrag* target) {
  MatchCardDrag* card = target ? target : cardSelected;
  if (!card) return;
  bool isTop = card == cardSelected && selectedCardNum >= 0;
  card->gameObject().SetActive(false);
  // A card that was not on top leaves its place; dealing skips it until the reset.
  if (isTop) SetNextCard();
}

void MatchSwoonix::SetNextCard() {
  if (selectedCardNum < 0) return;
  int next = selectedCardNum - 1;
  // Cards that left out of turn are skipped.
  while (next >= 0 && !girlCards[static_cast<size_t>(next)]->gameObject().activeSelf()) --next;
  if (next < 0) {
    // cardSelected is left pointing at the last card because ProfilesOutStock still stores its
    // name. That is why other methods test selectedCardNum as well as the pointer.
    selectedCardNum = -1;
    ProfilesOutStock();
    return;
  }
  MakeTopCard(next);
  Engine::Prefs& prefs = runtime().prefs();
  // Both names are written on each deal. A visit to a matched character is flagged separately, and
  // SetGirlCardSelected then takes the deck's place from the _Temp name.
  prefs.SetString(MatchKeys::GirlsCharacterSelected, cardSelected->nameID);
  prefs.SetString(MatchKeys::GirlsCharacterSelectedTemp, cardSelected->nameID);
}

void MatchSwoonix::ProfilesOutStock() {
  Engine::Prefs& prefs = runtime().prefs();
  if (!girlCards.empty()) {
    // Puts the stored place back to the top of the deck, so the next visit deals from the start.
    // If that card has been matched by then, its name is not found and the deck starts from its
    // top anyway.
    prefs.SetString(MatchKeys::GirlsCharacterSelected, girlCards.back()->nameID);
    if (cardSelected) prefs.SetString(MatchKeys::GirlsCharacterSelectedTemp, cardSelected->nameID);
  }
  // With everyone matched there is nothing to bring back, so the reset button is hidden; otherwise
  // it fades in.
  if (CheckAllCharacterMatched()) {
    if (resetCardButton) {
      runtime().tweens().KillAll(*resetCardButton);
      resetCardButton->interactable = false;
      resetCardButton->gameObject().SetActive(false);
    }
    // In the player's language (the English texts without a table).
    if (profilesOutTittle)
      profilesOutTittle->SetText(LocalizedText::Lookup("swoonix_all_matched_title", AllMatchedTitle));
    if (profilesOutOffers)
      profilesOutOffers->SetText(LocalizedText::Lookup("swoonix_all_matched_offers", AllMatchedOffers));
  } else {
    if (resetCardButton) {
      resetCardButton->gameObject().SetActive(true);
      // The last argument makes the button usable only once the fade has finished.
      FadeGroup(resetCardButton, 1, 4 * baseAnimationDuration, false, true);
    }
    if (profilesOutTittle) profilesOutTittle->SetText(LocalizedText::Lookup("swoonix_all_seen_title", AllSeenTitle));
    if (profilesOutOffers) profilesOutOffers->SetText(LocalizedText::Lookup("swoonix_all_seen_offers", AllSeenOffers));
  }
  if (profilesOutStockImages) {
    profilesOutStockImages->gameObject().SetActive(true);
    FadeGroup(profilesOutStockImages, 1, 4 * baseAnimationDuration, false, false);
  }
  if (cardsContainerImages) {
    runtime().tweens().KillAll(*cardsContainerImages);
    Engine::Ref<Engine::Image> image = cardsContainerImages;
    // The container is switched off after the fade, not before, so the player sees it disappear
    // gradually.
    Engine::Tweens::Fade(*cardsContainerImages, 0, 4 * baseAnimationDuration).OnComplete([image] {
      if (image) image->gameObject().SetActive(false);
    });
  }
  if (likeDislikeCanvasGroup) FadeGroup(likeDislikeCanvasGroup, 0, 4 * baseAnimationDuration, true, false);
}

void MatchSwoonix::FadeGroup(Engine::CanvasGroup* group, float to, float duration, bool deactivateAfter,
                             bool interactableAfter) {
  runtime().tweens().KillAll(*group);
  Engine::Ref<Engine::CanvasGroup> ref = group;
  Engine::Tweens::Fade(*group, to, duration).OnComplete([ref, deactivateAfter, interactableAfter] {
    if (!ref) return;
    // A false interactableAfter leaves the flag as it is; it does not switch the group off.
    if (interactableAfter) ref->interactable = true;
    if (deactivateAfter) ref->gameObject().SetActive(false);
  });
}

bool MatchSwoonix::CheckAllCharacterMatched() {
  Engine::Prefs& prefs = runtime().prefs();
  int count = 0;
  // Goes through the records rather than girlCards, which lacks the characters that were already
  // matched when the cards were spawned.
  for (const MatchSwoonixScriptable& record : girlsSwoonixComponentList)
    if (prefs.GetInt(MatchKeys::Matched(record.name), record.matched) != 0) ++count;
  Engine::Log::Info("{} / {}", count, totalGirl);
  // With 8 records, 7 matches give false and 8 give true. An empty list gives 0 >= 0 and counts as
  // all matched.
  return static_cast<float>(count) >= totalGirl;
}

void MatchSwoonix::ResetCardList() {
  // Collected first, because RemoveCardFromList erases from girlCards and would invalidate a loop
  // running over it.
  std::vector<MatchCardDrag*> matchedCards;
  for (MatchCardDrag* card : girlCards)
    if (CardAlreadyMatched(card)) matchedCards.push_back(card);
  for (MatchCardDrag* card : matchedCards) RemoveCardFromList(card);

  const float fade = 4 * baseAnimationDuration;
  if (girlCards.empty()) {
    selectedCardNum = -1;
    cardSelected = nullptr;
    if (resetCardButton) {
      runtime().tweens().KillAll(*resetCardButton);
      resetCardButton->interactable = false;
      resetCardButton->gameObject().SetActive(false);
    }
    // With no unmatched card left, the method ends here and the out-of-stock view stays as it is.
    return;
  }
  Engine::Prefs& prefs = runtime().prefs();
  for (size_t i = 0; i < girlCards.size(); ++i) {
    MatchCardDrag* card = girlCards[i];
    card->gameObject().SetActive(true);
    // Ends a running exit, clears the card's decision and puts it back at StartPos, which also
    // revives cards passed before this visit.
    card->ResetCard();
    // Cleared on all cards, so that MakeTopCard below leaves exactly one of them draggable.
    card->canSwipe = false;
  }
  MakeTopCard(static_cast<int>(girlCards.size()) - 1);
  prefs.SetString(MatchKeys::GirlsCharacterSelected, cardSelected->nameID);
  prefs.SetString(MatchKeys::GirlsCharacterSelectedTemp, cardSelected->nameID);

  if (resetCardButton) {
    runtime().tweens().KillAll(*resetCardButton);
    // Switched off at once rather than after the fade, so a second press cannot start another
    // reset meanwhile.
    resetCardButton->interactable = false;
    Engine::Ref<Engine::CanvasGroup> ref = resetCardButton;
    Engine::Tweens::Fade(*resetCardButton, 0, fade).OnComplete([ref] {
      if (!ref) return;
      ref->interactable = false;
      ref->gameObject().SetActive(false);
    });
  }
  if (profilesOutStockImages) FadeGroup(profilesOutStockImages, 0, fade, true, false);
  if (cardsContainerImages) {
    runtime().tweens().KillAll(*cardsContainerImages);
    // ProfilesOutStock deactivates the container when its fade ends, so it has to be active again
    // before it can fade in.
    cardsContainerImages->gameObject().SetActive(true);
    Engine::Tweens::Fade(*cardsContainerImages, 1, fade);
  }
  if (likeDislikeCanvasGroup) {
    likeDislikeCanvasGroup->gameObject().SetActive(true);
    FadeGroup(likeDislikeCanvasGroup, 1, fade, false, false);
  }
}

// A card that is not in the list is ignored. With the top at index 3, removing index 1 moves the
// top card to 2 and the number follows; removing index 4 changes nothing. Removing the top itself
// leaves the deck without one until MakeTopCard runs.
void MatchSwoonix::RemoveCardFromList(MatchCardDrag* card) {
  auto it = std::find(girlCards.begin(), girlCards.end(), card);
  if (it == girlCards.end()) return;
  int index = static_cast<int>(it - girlCards.begin());
  girlCards.erase(it);
  // The top card keeps its place when a card below it goes.
  if (index < selectedCardNum) --selectedCardNum;
  if (card == cardSelected) {
    cardSelected = nullptr;
    selectedCardNum = -1;
  }
}

// Looks at the card's own value, which a like in test mode sets too, and not at the stored
// preference.
bool MatchSwoonix::CardAlreadyMatched(const MatchCardDrag* card) const { return card && card->matched == 1; }

void MatchSwoonix::SetGirlsCardListProfileButton() {
  for (MatchCardDrag* card : girlCards) card->SetProfileButton(true);
}

void MatchSwoonix::CheckTutorialCards() {
  // A held pointer pauses the countdown; Update restores the full time on release.
  if (runtime().input().GetPointer()) return;
  if (idleTime > 0) idleTime -= 1;
  // With idleTime at 5, four passes do nothing and the fifth plays the reminder. Later passes ask
  // again, and PlayHint ignores them while it is playing.
  if (idleTime <= 0 && cardSelected && selectedCardNum >= 0) cardSelected->PlayHint("Reminder");
}

void MatchSwoonix::Update() {
  Engine::InputSystem& input = runtime().input();
  MatchCardDrag* top = selectedCardNum >= 0 ? cardSelected : nullptr;
  // Handled before the movement below, so a press is compared with its own starting point and not
  // with that of the previous one.
  if (input.GetPointerDown()) {
    left = right = false;
    mouseFirstTouchPosition = input.pointerPosition();
  }
  if (input.GetPointer()) {
    mouseTouchPosition = input.pointerPosition();
    // Once the pointer has moved, isTouch holds until release, even if the pointer comes back to
    // where it started.
    if (!(mouseTouchPosition == mouseFirstTouchPosition)) isTouch = true;
    if (isTouch) {
      // Direction is measured from the press, not from the last frame: pressed at x = 400, a
      // pointer at 430 hints right and one at 370 hints left. A drag that crosses the start sets
      // both flags.
      if (mouseTouchPosition.x > mouseFirstTouchPosition.x) {
        right = true;
        // The card's own isTouched limits the hint to gestures that touched the card, not drags
        // elsewhere on the screen.
        if (top && top->isTouched) top->PlayHint("SwipeRight");
      } else if (mouseTouchPosition.x < mouseFirstTouchPosition.x) {
        left = true;
        if (top && top->isTouched) top->PlayHint("SwipeLeft");
      }
    }
  }
  if (input.GetPointerUp()) {
    left = right = isTouch = false;
    if (top) top->PlayHint("Idle");
    idleTime = idleTimeTemp;
  }
}

// Searches girlCards only, so a character who was already matched at spawning gives null, while a
// card passed earlier is still found.
MatchCardDrag* MatchSwoonix::FindCard(const std::string& nameID) const {
  for (MatchCardDrag* card : girlCards)
    if (card->nameID == nameID) return card;
  return nullptr;
}

void MatchSwoonix::FadeOutToScene(Engine::Runtime& runtime, const std::string& sceneName) {
  if (UITransition* fader = runtime.FindFirst<UITransition>()) {
    // The fader has the last word: if it refuses the name, no direct load follows.
    fader->FadeOut(sceneName);
    return;
  }
  Engine::Log::Warn("MatchSwoonix: no scene fader; loading '{}' directly", sceneName);
  runtime.LoadScene(sceneName);
}
