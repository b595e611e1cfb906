#pragma once
#include "engine/core/Scene.h"
#include "game/chat/ChatPanelPrefab.h"

// The chat app "SwoonixMainmenu" (object names in quotes). The root "SwoonixMainmenu" carries the
// SwoonixMainmenuController. The canvas "Canvas" holds, bottom to top:
//   "Deck"          the swipe deck (SwipeDeckPrefab.h), its two tabs moved under
//                   "Deck/MatchAndProfile"; the matched cards go in "Deck/MatchPanel/Viewport/Content"
//   "ChatList"      the chat list, its buttons (one per character, named by her) in
//                   "ChatList/Viewport/Content"
//   "Header"        "HomeButton" (back to the main menu), "Title", "Energy" ("Count", "Timer"),
//                   "CoinButton" and "DiamondButton" with their balances ("CoinBalance",
//                   "DiamondBalance"; a tap opens the shop)
//   "BottomBar"     "DeckTab" and "ChatTab" with their marks "Mark" and the chat tab's new-message
//                   badge "Badge" with "Count"
//   "Panels"        one chat panel per character (ChatPanelPrefab.h), named by her
//   "MatchedPanel"  the match celebration (ChatHubPrefab.h)
//   "Viewer"        the full-screen picture with "Picture" and "CloseButton"
//   "Notifications" the return banners, newest last
//   "ChatPool"      the bubble pool
//   "ChatHub"       the SwoonixChattingManager with the shared voice player
//   "EnergyManager" the energy manager, which also holds the server clock of the time away
// The hub is built after the deck, so it starts after the deck has dealt its cards. The scene
// services of SceneParts complete it.
// The registered scene has the default bubble pool; tests of the pool build it with other sizes.
void BuildSwoonixMainmenu(Engine::Scene& scene, ChatPoolAmounts poolAmounts = {});
