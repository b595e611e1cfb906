#pragma once
#include "engine/core/Object.h"

// Builders of the swipe deck's scene parts (object names in quotes), laid out for the
// 1080 x 1920 reference canvas. Sprites are taken from content/UI/ when present;
// without them every part is a plain coloured rectangle.

// A deck card: "Card" (MatchCardDrag, its own CanvasGroup) with "Photo", "NameAge",
// "Description", the round "ProfileButton" (see her in the room) and the "ClickReminder" hint
// whose Animator plays "Idle", "Reminder", "SwipeLeft" and "SwipeRight".
Engine::Prefab MakeCard();

// A matched profile's card for the matched tab: "MatchedCard" (MatchedSwoonixCards; tapping it
// visits her in the room) with "Picture", "Name", "Description" and "ChatButton" (opens her chat).
Engine::Prefab MakeMatchedCard();

// The deck screen, stretched over its parent: MatchSwoonix on the root, wired to
//   "GirlsButton", "MatchButton"      the two tabs (deck, matched profiles)
//   "CardContainer"                   the cards, later ones on top (built from `cardTemplate`)
//   "XMin", "XMax"                    the swipe threshold markers, 320 left and right of the centre
//   "LikeDislike"/"DislikeButton", "LikeButton"
//   "ProfilesOut"/"Title", "Offers"   the out-of-profiles view
//   "ResetButton"                     deals the skipped profiles again
//   "MatchPanel"/"Viewport"/"Content" the matched tab; the hub puts the matched cards in "Content"
Engine::Prefab MakeSwipeDeck(Engine::Prefab cardTemplate = MakeCard());
