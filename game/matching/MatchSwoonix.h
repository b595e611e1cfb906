#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Sequence.h"
#include "game/matching/MatchSwoonixScriptable.h"

namespace Engine {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class Label;
class Runtime;
}  // namespace Engine

class MatchCardDrag;
class MatchListener;

// The swipe deck of the chat app: one card per unmatched profile, dealt from the highest
// listOrder down. A like on an available card makes a match (the hub celebrates it and opens her
// chat); a used-up deck shows the out-of-profiles view and, while someone is unmatched, the reset
// button that deals the skipped profiles again. The deck's place survives scene changes through
// "GirlsCharacter_Selected" and "GirlsCharacter_Selected_Temp".
class MatchSwoonix : public Engine::Component {
 public:
  static constexpr const char* AllMatchedTitle = "No more profiles!";
  static constexpr const char* AllMatchedOffers = "Keep checking to find new profiles";
  static constexpr const char* AllSeenTitle = "Those were all the profiles!";
  static constexpr const char* AllSeenOffers = "Sure there's no one you like? \n\n\nHave another look!";
  static constexpr const char* RoomScene = "RoomScene";

  float baseAnimationDuration = 0.25f;
  // Where the profile records are loaded from.
  std::string profilesPath = "Room/Swoonix";
  // The records as loaded, and ordered by listOrder (the hub reads the latter when it starts).
  std::vector<MatchSwoonixScriptable> girlsSwoonixComponent;
  std::vector<MatchSwoonixScriptable> girlsSwoonixComponentList;
  // The deck's cards, bottom to top; the ones above selectedCardNum have been dealt.
  std::vector<MatchCardDrag*> girlCards;
  MatchCardDrag* cardSelected = nullptr;
  // Markers whose world x are the swipe thresholds.
  Engine::Object* xMin = nullptr;
  Engine::Object* xMax = nullptr;
  // The hub; found in the scene when not set.
  MatchListener* chattingManager = nullptr;
  Engine::Object* matchPanel = nullptr;
  Engine::Button* girlsButton = nullptr;
  Engine::Button* matchButton = nullptr;
  Engine::Button* backButton = nullptr;
  Engine::CanvasGroup* profilesOutStockImages = nullptr;
  Engine::CanvasGroup* resetCardButton = nullptr;
  // Holds the like and dislike buttons.
  Engine::CanvasGroup* likeDislikeCanvasGroup = nullptr;
  Engine::Image* cardsContainerImages = nullptr;
  Engine::Label* profilesOutTittle = nullptr;
  Engine::Label* profilesOutOffers = nullptr;
  float totalGirl = 0;
  Engine::Object* cardContainer = nullptr;
  Engine::Prefab cardTemplate;
  Engine::Canvas* canvasParent = nullptr;
  // Index of the top card in girlCards; -1 when the deck is used up.
  int selectedCardNum = -1;
  float idleTime = 3;
  float idleTimeTemp = 3;
  bool isTouch = false;
  Engine::Vec2 mouseFirstTouchPosition;
  Engine::Vec2 mouseTouchPosition;
  bool left = false;
  bool right = false;

  void SetMatchPanel(bool set);
  void SpawnGirlCards();
  void SetGirlCardSelected();
  void CheckCardExisted();
  void ButtonLike();
  void ButtonDislike();
  // The end of a card's like (null: the top card) and dislike.
  void SwipeLiked(MatchCardDrag* target, const std::string& nameID);
  void SwipeDisliked(MatchCardDrag* target);
  void SetNextCard();
  void ProfilesOutStock();
  bool CheckAllCharacterMatched();
  void ResetCardList();
  void RemoveCardFromList(MatchCardDrag* card);
  bool CardAlreadyMatched(const MatchCardDrag* card) const;
  void SetGirlsCardListProfileButton();
  // One tick of the idle hint (every second).
  void CheckTutorialCards();

  // A card still in the deck, or null.
  MatchCardDrag* FindCard(const std::string& nameID) const;
  // Fades out to `sceneName` through the scene fader (loads it directly when the scene has none).
  static void FadeOutToScene(Engine::Runtime& runtime, const std::string& sceneName);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  // Acts on presses and drags only.
  bool WaitsForChange() const override { return true; }

 private:
  Engine::Routine TutorialLoop();
  void MakeTopCard(int index);
  void SetLikeDislikeButtons(bool interactable);
  void FadeGroup(Engine::CanvasGroup* group, float to, float duration, bool deactivateAfter, bool interactableAfter);
  MatchListener* Hub() const;

  Engine::Ref<Engine::Component> hub_;
  Engine::Sequence buttonsTimer_;
  bool tutorialRunning_ = false;
};
