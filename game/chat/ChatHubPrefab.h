#pragma once
#include "engine/core/Object.h"

// The hub's own parts of the chat app (object names in quotes), in the look of ChatPanelPrefab.

// A return banner (a SwoonixNotificationBehavior sized like a text bubble): "Card" behind
// "Avatar", "Sender" and "Bubble" with "Text" and "Typing". Its height follows its text; it takes
// no taps, so whatever lies under it stays usable while it shows.
Engine::Prefab MakeNotificationBanner();

// The match celebration, stretched over its parent and inactive: a dim backdrop that takes every
// tap, "Title" (scaled in by the hub), "Frame" with "Preview" (her profile photo) and "LikesYou".
Engine::Prefab MakeMatchCelebration();
