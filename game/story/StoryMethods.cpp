/*
 * Builds the table that ties the component and method names used by the episodes' data to C++
 * member functions, and lists the objects a story scene offers. Build fills the table on the first
 * call of StoryMethods, and every later caller shares it. The story checker uses both halves: the
 * table tells it which methods exist, and StorySceneObjects, extended by WorldOf with the
 * characters' objects, tells it where the components sit. The strings are separate from the C++
 * names, so renaming a function here does not rename it in the data.
 */
#include "game/story/StoryMethods.h"

#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/flowchart/StoryMusic.h"
#include "game/shared/Toast.h"
#include "game/infra/UITransition.h"
#include "game/shared/ToastType.h"
#include "game/story/ChattingManager.h"
#include "game/story/GameController.h"
#include "game/story/PlayRigAnim.h"
#include "game/story/StoryStaging.h"
#include "game/story/StoryBackdrop.h"
#include "game/story/ImageConversation.h"
#include "game/story/StoryHandOver.h"

namespace {

// The setters and operations both rig commands share, under the command's own name.
template <class C> void RegisterRig(Engine::MethodRegistry& r, const std::string& name) {
  // C is named explicitly because, for a member inherited from a base, &C::SetLoop has the base's
  // pointer type: C could not be deduced from it, and the method would be tied to the base. A
  // setter added here becomes available under both rig commands, so both classes must have it or
  // the template will not compile.
  r.RegisterInherited<C>(name, "SetAnimationName", &C::SetAnimationName);
  r.RegisterInherited<C>(name, "SetBrowName", &C::SetBrowName);
  r.RegisterInherited<C>(name, "SetEyeName", &C::SetEyeName);
  r.RegisterInherited<C>(name, "SetMouthName", &C::SetMouthName);
  r.RegisterInherited<C>(name, "SetLoop", &C::SetLoop);
  r.RegisterInherited<C>(name, "SetOutfitSkin", &C::SetOutfitSkin);
  r.RegisterInherited<C>(name, "SetPantsSkin", &C::SetPantsSkin);
  r.RegisterInherited<C>(name, "SetJacketSkin", &C::SetJacketSkin);
  r.RegisterInherited<C>(name, "SetHatSkin", &C::SetHatSkin);
  r.RegisterInherited<C>(name, "SetLipstickSkin", &C::SetLipstickSkin);
  r.RegisterInherited<C>(name, "SetMakeupSkin", &C::SetMakeupSkin);
  r.RegisterInherited<C>(name, "SetAccHatSkin", &C::SetAccHatSkin);
  r.RegisterInherited<C>(name, "SetAccEarringsSkin", &C::SetAccEarringsSkin);
  r.RegisterInherited<C>(name, "SetAccGlassesSkin", &C::SetAccGlassesSkin);
  r.RegisterInherited<C>(name, "SetAccNecklaceSkin", &C::SetAccNecklaceSkin);
  r.RegisterInherited<C>(name, "SetEyeSkin", &C::SetEyeSkin);
  r.RegisterInherited<C>(name, "SetHairSkin", &C::SetHairSkin);
  r.RegisterInherited<C>(name, "SetBaseSkin", &C::SetBaseSkin);
  r.RegisterInherited<C>(name, "SetBlinkAnimationName", &C::SetBlinkAnimationName);
  r.RegisterInherited<C>(name, "SetScale", &C::SetScale);
  r.RegisterInherited<C>(name, "Equip", &C::Equip);
  r.RegisterInherited<C>(name, "StopBlinkAnimation", &C::StopBlinkAnimation);
  r.RegisterInherited<C>(name, "StartActionAnimation", &C::StartActionAnimation);
  r.RegisterInherited<C>(name, "StopActionAnimation", &C::StopActionAnimation);
}

// Returns a finished registry by value. A component method that episodes are to call needs a line
// here with the component's name, the method's name and the pointer; the strings must match the
// data letter for letter.
Engine::MethodRegistry Build() {
  Engine::MethodRegistry r;
  // Lets the data write a toast's type by name: "toast_Diamond" stands for 2. The numbers are
  // written out here and not taken from ToastType, so a change to that enum has to be repeated in
  // this list.
  r.RegisterEnum<ToastType>("ToastType", {{"toast_Default", 0},
                                           {"toast_Coin", 1},
                                           {"toast_Diamond", 2},
                                           {"toast_Costume", 3},
                                           {"toast_Red", 4},
                                           {"toast_Yellow", 5},
                                           {"toast_Green", 6}});
  // These six go through RegisterInherited, with GameController named as the class, for the same
  // reason as the rig setters. The three below use plain Register, which takes the class from the
  // pointer itself.
  r.RegisterInherited<GameController>("GameController", "CoinUse", &GameController::CoinUse);
  r.RegisterInherited<GameController>("GameController", "DiamondUse", &GameController::DiamondUse);
  r.RegisterInherited<GameController>("GameController", "KeyUse", &GameController::KeyUse);
  r.RegisterInherited<GameController>("GameController", "ToastMsg", &GameController::ToastMsg);
  r.RegisterInherited<GameController>("GameController", "ShowInterstitial", &GameController::ShowInterstitial);
  r.RegisterInherited<GameController>("GameController", "RequestBanner", &GameController::RequestBanner);
  r.Register("GameController", "CurrentEpisode", &GameController::CurrentEpisode);
  r.Register("GameController", "LevelsPerEpisode", &GameController::LevelsPerEpisode);
  r.Register("GameController", "MaxUnlockedWorld", &GameController::MaxUnlockedWorld);
  // A block can start, look up or stop blocks through the flowchart by these names. StopAll is
  // also what StoryMenu calls directly when the player leaves.
  r.Register("Flowchart", "ExecuteBlock", &Engine::Flowchart::ExecuteBlock);
  r.Register("Flowchart", "HasBlock", &Engine::Flowchart::HasBlock);
  r.Register("Flowchart", "StopAll", &Engine::Flowchart::StopAll);
  // A tagged invoke translates its last text: how a reply offered in the chat gets the wording
  // the player's choice is compared with.
  r.Register("Flowchart", "SetStringVariable", &Engine::Flowchart::SetStringVariable);
  r.Register("SayDialog", "RaiseNextLine", &Engine::SayDialog::RaiseNextLine);
  // A method name belongs to its component, so short names such as "Play", "Stop" or "Show" can be
  // used again by another one.
  r.Register("StoryMusic", "Play", &Engine::StoryMusic::Play);
  r.Register("StoryMusic", "Stop", &Engine::StoryMusic::Stop);
  r.Register("Toast", "ShowMessage", &Toast::ShowMessage);
  // The same FadeOut that StoryMenu uses to reach the main menu; here an episode can call it to
  // change scene by itself.
  r.Register("UITransition", "FadeOut", &UITransition::FadeOut);
  r.Register("UITransition", "FadeOutToSceneBefore", &UITransition::FadeOutToSceneBefore);
  // Runs from Outfit 0 to Hat 5. As with the toast types, the numbers are literals that must
  // follow the enum.
  r.RegisterEnum<ItemType>("ItemType",
                           {{"Outfit", 0}, {"Pants", 1}, {"Jacket", 2}, {"Shoe", 3}, {"Bag", 4}, {"Hat", 5}});
  // The shared list is registered twice, once for each class, and the string passed is the
  // component name the data uses. Neither command can be called by the other's name.
  RegisterRig<PlayRigAnim>(r, "PlayRigAnim");
  RegisterRig<PlayRigAnimGraphics>(r, "PlayRigAnimGraphics");
  // What follows is written out for each class, since the two do not offer the same set:
  // SetBlushSkin and SetBrowSkin are registered for PlayRigAnim alone, RotateTo for
  // PlayRigAnimGraphics alone.
  r.Register("PlayRigAnim", "SetBlushSkin", &PlayRigAnim::SetBlushSkin);
  r.Register("PlayRigAnim", "SetBrowSkin", &PlayRigAnim::SetBrowSkin);
  r.Register("PlayRigAnim", "SetSideCut", &PlayRigAnim::SetSideCut);
  r.Register("PlayRigAnim", "SetFrontCut", &PlayRigAnim::SetFrontCut);
  r.Register("PlayRigAnim", "SetSide", &PlayRigAnim::SetSide);
  r.Register("PlayRigAnim", "SetFront", &PlayRigAnim::SetFront);
  r.Register("PlayRigAnim", "StartBlinkAnimation", &PlayRigAnim::StartBlinkAnimation);
  r.Register("PlayRigAnim", "StopBlinkAnimation", &PlayRigAnim::StopBlinkAnimation);
  r.Register("PlayRigAnimGraphics", "StartBlinkAnimation", &PlayRigAnimGraphics::StartBlinkAnimation);
  r.Register("PlayRigAnimGraphics", "SetSideCut", &PlayRigAnimGraphics::SetSideCut);
  r.Register("PlayRigAnimGraphics", "SetFrontCut", &PlayRigAnimGraphics::SetFrontCut);
  r.Register("PlayRigAnimGraphics", "SetSide", &PlayRigAnimGraphics::SetSide);
  r.Register("PlayRigAnimGraphics", "SetFront", &PlayRigAnimGraphics::SetFront);
  r.Register("PlayRigAnimGraphics", "RotateTo", &PlayRigAnimGraphics::RotateTo);
  r.Register("CharacterThumbnail", "SetPosition", &CharacterThumbnail::SetPosition);
  r.Register("CharacterThumbnail", "HideShowCharacters", &CharacterThumbnail::HideShowCharacters);
  r.Register("CharacterThumbnail", "Setup", &CharacterThumbnail::Setup);
  // The component is called "StoryCameraSystem", but the object that carries it is "StoryCamera",
  // as the list at the end of the file shows.
  r.Register("StoryCameraSystem", "ZoomIn", &StoryCameraSystem::ZoomIn);
  r.Register("StoryCameraSystem", "ZoomOut", &StoryCameraSystem::ZoomOut);
  r.Register("StoryCameraSystem", "SetDynamicViewParameter", &StoryCameraSystem::SetDynamicViewParameter);
  r.Register("StoryCameraSystem", "DynamicZoom", &StoryCameraSystem::DynamicZoom);
  r.Register("StoryCameraSystem", "SetCameraPosition", &StoryCameraSystem::SetCameraPosition);
  r.Register("StoryCameraSystem", "MoveToView", &StoryCameraSystem::MoveToView);
  r.Register("StoryCameraSystem", "FadeToView", &StoryCameraSystem::FadeToView);
  r.Register("StoryCameraSystem", "FadeScreen", &StoryCameraSystem::FadeScreen);
  r.Register("ParticleStorySystem", "ShowOrStopParticle", &ParticleStorySystem::ShowOrStopParticle);
  // The mixed capitals of "like", "Verylike" and "Dislike" are part of the names and have to stay
  // as they are.
  r.Register("CustomParticle", "like", &CustomParticle::like);
  r.Register("CustomParticle", "Verylike", &CustomParticle::Verylike);
  r.Register("CustomParticle", "Dislike", &CustomParticle::Dislike);

  r.Register("StoryBackdrop", "Show", &StoryBackdrop::Show);

  // The in-story chat.
  r.Register("ChattingManager", "SetChat", &ChattingManager::SetChat);
  r.Register("ChattingManager", "SetSenderFrom", &ChattingManager::SetSenderFrom);
  r.Register("ChattingManager", "SpawnChat", &ChattingManager::SpawnChat);
  r.Register("ChattingManager", "SpawnChatImage", &ChattingManager::SpawnChatImage);
  r.Register("ChattingManager", "SetChoice", &ChattingManager::SetChoice);
  r.Register("ChattingManager", "SpawnChoice", &ChattingManager::SpawnChoice);
  // A priced choice has a name of its own beside SpawnChoice, so the data states which of the two
  // it wants.
  r.Register("ChattingManager", "SpawnPricedChoice", &ChattingManager::SpawnPricedChoice);
  r.Register("ChattingManager", "SelectChoice", &ChattingManager::SelectChoice);
  r.Register("ChattingManager", "ClearChoiceList", &ChattingManager::ClearChoiceList);
  r.Register("ChattingManager", "NextStep", &ChattingManager::NextStep);
  r.Register("ChattingManager", "SetDialogInvisible", &ChattingManager::SetDialogInvisible);
  r.Register("ChattingManager", "SetReplyPanel", &ChattingManager::SetReplyPanel);
  r.Register("ChattingManager", "SetClickHere", &ChattingManager::SetClickHere);
  r.Register("ChattingManager", "ClickHereToContinue", &ChattingManager::ClickHereToContinue);
  r.Register("ChattingManager", "SetFullScreen", &ChattingManager::SetFullScreen);
  r.Register("ChattingManager", "SetFullScreenAfter", &ChattingManager::SetFullScreenAfter);
  // The spelling of this string is the name the data has to use, and it differs from
  // SetInsufficient below; correcting it here alone would break the calls that use it.
  r.Register("ChattingManager", "SetInsuficientPanel", &ChattingManager::SetInsuficientPanel);
  r.Register("ChattingManager", "SetInsufficient", &ChattingManager::SetInsufficient);
  r.Register("ChattingManager", "TopUp", &ChattingManager::TopUp);
  r.Register("ChattingManager", "PlayMatch3", &ChattingManager::PlayMatch3);

  // The phone screen.
  using IC = ImageConversation;
  // Two values only: "none" is 0 and "scaleObject" is 1.
  r.RegisterEnum<IC::AnimationState>("AnimationState", {{"none", 0}, {"scaleObject", 1}});
  // SpawnAndChangeObject is overloaded, so its bare address is ambiguous and the cast picks one
  // version. This one takes ten parameters: after two strings and a bool come five floats, a
  // string and a last float.
  r.Register("ImageConversation", "SpawnAndChangeObject",
             static_cast<void (IC::*)(const std::string&, const std::string&, bool, float, float, float, float, float,
                                      const std::string&, float)>(&IC::SpawnAndChangeObject));
  // The second overload, with nine parameters: four floats and then a bool where the first has a
  // fifth float and a string. It gets its own name, so the data chooses between them by name and
  // not by argument types.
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
  // Registered beside Begin so that the episode itself can close the hand-over at the end of its
  // block.
  r.Register("StoryHandOver", "Finish", &StoryHandOver::Finish);
  return r;
}

}  // namespace

// The static is built on the first call, which C++ guarantees to happen once even with several
// threads, and not during program start-up. The reference stays valid until the program ends, so
// callers may keep a pointer to it, as the checker's calls do for their duration.
const Engine::MethodRegistry& StoryMethods() {
  static const Engine::MethodRegistry registry = Build();
  return registry;
}

// Maps each object's name to the component types on it; the two often differ, as with "Reaction",
// which carries CustomParticle. Keep it in step with what a story scene builds, because the
// checker accepts objects from this list. Some types, such as VariableManager and ChatTemplate,
// are listed though no method of theirs is registered above. Each call returns a new map, so
// WorldOf can add the characters' figures and zooms without changing it for others.
std::map<std::string, std::set<std::string>> StorySceneObjects() {
  return {{"GameController", {"GameController"}},
          {"Backdrop", {"StoryBackdrop"}},
          {"Flowchart", {"Flowchart", "VariableManager"}},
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
          {"UITransition", {"UITransition"}},
          {"StoryCamera", {"StoryCameraSystem"}},
          {"Particles", {"ParticleStorySystem"}},
          {"Reaction", {"CustomParticle"}}};
}
