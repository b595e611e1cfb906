#pragma once
#include "engine/core/Object.h"

// The chat app's layouts, built from plain widgets (coloured rects and labels) in the form of a
// phone chat: the character's grey bubbles on the left, the player's coloured ones on the right.
// Object names below are the paths tests and the hub address.

// Pooled item templates. Text bubbles draw their background at BubbleScale of its own units (the
// units the width estimate uses); pictures and voice notes are in canvas units.
inline constexpr float BubbleScale = 0.4f;
inline constexpr float TitleScale = 0.32f;
// The art of her bubbles, under content/UI/.
inline constexpr const char* BubbleLeftArt = "UI/Chat/bubble_left";
// A bubble drawn at `scale` gets its face, its first child "Face": the art over the whole bubble
// in canvas units (so its corners keep their radius), or a rect of `color` without the art.
void AddBubbleFace(Engine::Object& bubble, Engine::Color color, const char* art, float scale);
Engine::Prefab MakeChatBoxLeft();
Engine::Prefab MakeChatBoxRight();
// The typing bubble shown before an incoming picture or voice note.
Engine::Prefab MakeChatTyping();
Engine::Prefab MakeTittleChat();
Engine::Prefab MakeChatImageLeft();
Engine::Prefab MakeChatImageRight();
// One template for both sides (the bubble aligns itself).
Engine::Prefab MakeVoiceChat();
// "Text" (label), "Price" with "Icon", "Send"; the whole box is the button.
Engine::Prefab MakeChoiceBox();
// A chat-list button: "Picture", "OnlineStat", "Name", "Sentence", "Badge" with "Count".
Engine::Prefab MakeChatButton();

struct ChatPoolAmounts {
  int chatLeft = 20;
  int chatRight = 20;
  int imageLeft = 5;
  int imageRight = 5;
  int voice = 5;
  int wait = 2;
  int tittle = 5;
};
// A SwoonixObjectPoolManger with every template and amount, its idle items under the inactive
// child "Idle".
class SwoonixChattingManager;

Engine::Prefab MakeChatPool(ChatPoolAmounts amounts = {});

// The chat panel of one character (a SwoonixChattingSystem), built inactive and stretched over
// its parent:
//   "Header" with "BackButton", "ProfilePicture", "OnlineStat", "Name", "ToNames", "ResetButton";
//   "ChatView" (the scroll view) holding "ClickToContinue" (behind the messages) and
//   "ChatContainer"; "SetBottomButton"; "ChoiceContainer"; "Markers" (the six side markers); the overlays
//   "CooldownPanel" (with "SkipButton"), "EndChatPanel" (with "ResetButton", "NextEpisodeButton"), "ResetChatPanel"
//   (with "ResetButton", "RestartButton", "CloseButton"), "ChangeLanguagePanel" (with
//   "OkButton"), "InsufficientPanel" (with "PlayMatch3", "TopUpCoin", "TopUpDiamond",
//   "CloseButton"); and "Tutorial" with the tutorial animator.
Engine::Prefab MakeChatPanel();

// The hub's full-screen picture viewer (inactive): "Picture" and "CloseButton". The hub sets
// its fullscreenPanel to the root and imagePreview to the picture (AddFullscreenViewer does, and
// binds the close button).
Engine::Prefab MakeFullscreenViewer();
// The viewer placed under `parent` as "Viewer" and handed to the hub: its picture is the hub's
// preview and its close button closes it. The chat scene and its tests build it so.
Engine::Object& AddFullscreenViewer(Engine::Object& parent, SwoonixChattingManager& hub);
// The bubble pool placed under `parent` as "ChatPool" and handed to the hub.
Engine::Object& AddChatPool(Engine::Object& parent, SwoonixChattingManager& hub, ChatPoolAmounts amounts = {});
