#include "game/story/StoryMethods.h"

#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/flowchart/StoryMusic.h"
#include "game/economy/Toast.h"
#include "game/infra/UITransition.h"
#include "game/shared/ToastType.h"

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
  return r;
}

}  // namespace

const Engine::MethodRegistry& StoryMethods() {
  static const Engine::MethodRegistry registry = Build();
  return registry;
}

std::map<std::string, std::set<std::string>> StorySceneObjects() {
  return {{"Flowchart", {"Flowchart", "VariableManager"}},
          {"SayDialog", {"SayDialog"}},
          {"StoryMusic", {"StoryMusic"}},
          {"Toast", {"Toast"}},
          {"UITransition", {"UITransition"}}};
}
