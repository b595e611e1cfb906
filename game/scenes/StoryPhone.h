#pragma once
#include <string>

namespace Engine {
class Flowchart;
class Object;
class Runtime;
class SayDialog;
}  // namespace Engine

// The phone parts of a story scene, built into its canvas above the say dialog and below the menu
// button and the screen fader (object names in quotes, all reachable from an episode):
// - "ChattingManager": the in-story chat — "ChattingPanel" (header "SenderPicture",
//   "SenderNameText"; the scroll view "ChatView" with "ChatContainer"; the tap hint "ClickHere"
//   and "ClickAnyWherePanel"), "ChoicePanel" with "ChoiceContainer", "FullscreenPanel" with
//   "SendedImage", the shortage panel "InsuficientPanel" ("ButtonPlayMatch3", "ButtonTopUpCoin",
//   "ButtonTopUpDiamond", "CloseButton"), and the bubble templates "LeftChat", "RightChat",
//   "ChoiceChat", "ImageChat" under the hidden "PhoneTemplates";
// - "ImageConversation": the phone screen whose elements the episode creates by name;
// - "StoryHandOver": the hand-over with the chat app.
// The say dialog's DialogCaller, when it has one, hands the dialog to the chat.
void BuildStoryPhone(Engine::Runtime& runtime, Engine::Object& canvas, Engine::SayDialog& dialog,
                     Engine::Flowchart& flowchart, const std::string& sceneName);
