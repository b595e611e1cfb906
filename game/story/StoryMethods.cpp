#include "game/story/StoryMethods.h"

#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/flowchart/StoryMusic.h"
#include "game/economy/Toast.h"
#include "game/infra/UITransition.h"
#include "game/shared/ToastType.h"
#include "game/story/ChattingManager.h"
#include "game/story/ImageConversation.h"
#include "game/story/StoryHandOver.h"

namespace {

Engine::MethodRegistry Build() {
  Engine::MethodRegistry r;
  r.RegisterEnum<ToastType>("ToastType", {{"toast_Default", 0},
                                           {"toast_Coin", 1},
                                           {"toast_Diamond", 2},
                                           {"toast_Costume", 3},
                                           {"toast_Red", 4},
                                           {"toast_Yellow", 5},
                                           {"toast_Green", 6}});
  r.Register("Flowchart", "ExecuteBlock", &Engine::Flowchart::ExecuteBlock);
  r.Register("Flowchart", "HasBlock", &Engine::Flowchart::HasBlock);
  r.Register("Flowchart", "StopAll", &Engine::Flowchart::StopAll);
  r.Register("SayDialog", "RaiseNextLine", &Engine::SayDialog::RaiseNextLine);
  r.Register("StoryMusic", "Play", &Engine::StoryMusic::Play);
  r.Register("StoryMusic", "Stop", &Engine::StoryMusic::Stop);
  r.Register("Toast", "ShowMessage", &Toast::ShowMessage);
  r.Register("UITransition", "FadeOut", &UITransition::FadeOut);
  r.Register("UITransition", "FadeOutToSceneBefore", &UITransition::FadeOutToSceneBefore);

  // The in-story chat.
  r.Register("ChattingManager", "SetChat", &ChattingManager::SetChat);
  r.Register("ChattingManager", "SetSenderFrom", &ChattingManager::SetSenderFrom);
  r.Register("ChattingManager", "SpawnChat", &ChattingManager::SpawnChat);
  r.Register("ChattingManager", "SpawnChatImage", &ChattingManager::SpawnChatImage);
  r.Register("ChattingManager", "SetChoice", &ChattingManager::SetChoice);
  r.Register("ChattingManager", "SpawnChoice", &ChattingManager::SpawnChoice);
  r.Register("ChattingManager", "SelectChoice", &ChattingManager::SelectChoice);
  r.Register("ChattingManager", "ClearChoiceList", &ChattingManager::ClearChoiceList);
  r.Register("ChattingManager", "NextStep", &ChattingManager::NextStep);
  r.Register("ChattingManager", "SetDialogInvisible", &ChattingManager::SetDialogInvisible);
  r.Register("ChattingManager", "SetReplyPanel", &ChattingManager::SetReplyPanel);
  r.Register("ChattingManager", "SetClickHere", &ChattingManager::SetClickHere);
  r.Register("ChattingManager", "ClickHereToContinue", &ChattingManager::ClickHereToContinue);
  r.Register("ChattingManager", "SetFullScreen", &ChattingManager::SetFullScreen);
  r.Register("ChattingManager", "SetInsuficientPanel", &ChattingManager::SetInsuficientPanel);
  r.Register("ChattingManager", "SetInsufficient", &ChattingManager::SetInsufficient);
  r.Register("ChattingManager", "TopUp", &ChattingManager::TopUp);
  r.Register("ChattingManager", "PlayMatch3", &ChattingManager::PlayMatch3);

  // The phone screen.
  using IC = ImageConversation;
  r.RegisterEnum<IC::AnimationState>("AnimationState", {{"none", 0}, {"scaleObject", 1}});
  r.Register("ImageConversation", "SpawnAndChangeObject",
             static_cast<void (IC::*)(const std::string&, const std::string&, bool, float, float, float, float, float,
                                      const std::string&, float)>(&IC::SpawnAndChangeObject));
  r.Register("ImageConversation", "SpawnAndChangeObjectUnlock",
             static_cast<void (IC::*)(const std::string&, const std::string&, bool, float, float, float, float, bool,
                                      float)>(&IC::SpawnAndChangeObject));
  r.Register("ImageConversation", "SpawnPaidObject", &IC::SpawnPaidObject);
  r.Register("ImageConversation", "FadeObject", &IC::FadeObject);
  r.Register("ImageConversation", "MoveObject", &IC::MoveObject);
  r.Register("ImageConversation", "ZoomObject", &IC::ZoomObject);
  r.Register("ImageConversation", "AnswerCall", &IC::AnswerCall);
  r.Register("ImageConversation", "CloseCall", &IC::CloseCall);
  r.Register("ImageConversation", "ResetImage", &IC::ResetImage);
  r.Register("ImageConversation", "SetImageAnimation", &IC::SetImageAnimation);

  // The hand-over with the chat app.
  r.Register("StoryHandOver", "Begin", &StoryHandOver::Begin);
  r.Register("StoryHandOver", "Finish", &StoryHandOver::Finish);
  return r;
}

}  // namespace

const Engine::MethodRegistry& StoryMethods() {
  static const Engine::MethodRegistry registry = Build();
  return registry;
}

std::map<std::string, std::set<std::string>> StorySceneObjects() {
  return {{"Flowchart", {"Flowchart", "VariableManager"}},
          {"SayDialog", {"SayDialog", "DialogCaller"}},
          {"ChattingManager", {"ChattingManager"}},
          {"LeftChat", {"ChatTemplate"}},
          {"RightChat", {"ChatTemplate"}},
          {"ChoiceChat", {"ChatTemplate"}},
          {"ImageChat", {"ChatTemplate"}},
          {"ImageConversation", {"ImageConversation"}},
          {"StoryHandOver", {"StoryHandOver"}},
          {"StoryMusic", {"StoryMusic"}},
          {"Toast", {"Toast"}},
          {"UITransition", {"UITransition"}}};
}
