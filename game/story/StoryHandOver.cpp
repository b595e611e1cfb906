/*
 * Carries a player from a character's chat into a story block and back, with preferences as the
 * channel between the scenes. Begin reads the block name stored for the character and returns it
 * only if the flowchart has it. Finish marks the story done, leaves the character's id for the
 * chat and changes scene. CanPlay makes a similar check from the content files, before the story
 * scene is entered.
 */
#include "game/story/StoryHandOver.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/prefs/Prefs.h"
#include "game/chat/ChatKeys.h"
#include "game/infra/UITransition.h"
#include "game/story/StoryLayout.h"

namespace {
// The chat opens her panel when it is entered from the story scene it handed over to.
constexpr const char* GoToChattingSystem = "GoTo_ChattingSystem";
constexpr const char* GoToChattingSystemCharacter = "GoTo_ChattingSystem_Character";
}  // namespace

std::string StoryHandOver::Begin(const std::string& characterId) {
  Engine::Prefs& prefs = runtime().prefs();
  std::string block = prefs.GetString(ChatKeys::StoryBlock(characterId), "");
  if (block.empty()) {
    Engine::Log::Warn("{}: no story block was asked for by {}'s chat", sceneName, characterId);
    return "";
  }
  if (!flowchart || !flowchart->HasBlock(block)) {
    Engine::Log::Error("{}: {}'s chat asks for the block '{}', which this scene does not have", sceneName, characterId,
                       block);
    return "";
  }
  return block;
}

void StoryHandOver::Finish(const std::string& characterId) {
  if (finished_) return;
  // Set before any work, so a repeated call can neither write the preferences again nor start a
  // second scene change.
  finished_ = true;
  Engine::Prefs& prefs = runtime().prefs();
  // The preference holds the name of another preference: if it reads "story_done", then
  // "story_done" is what gets set to 1.
  std::string key = prefs.GetString(ChatKeys::FinishStoryKey(characterId), "");
  // An unusable key costs only the finished mark; the player is still sent back to the chat.
  if (key.empty() || key.size() > MaxKeyLength) {
    Engine::Log::Warn("{}: {}'s chat named no usable finish key; nothing is marked finished", sceneName, characterId);
  } else {
    prefs.SetInt(key, 1);
    Engine::Log::Info("{}: story finished, {} = 1", sceneName, key);
  }
  prefs.SetInt(GoToChattingSystem, 1);
  prefs.SetString(GoToChattingSystemCharacter, characterId);
  if (auto* fader = runtime().FindFirst<UITransition>()) fader->FadeOut(ChatScene);
  else runtime().LoadScene(ChatScene);
}

bool StoryHandOver::CanPlay(Engine::Runtime& runtime, const std::string& scene, const std::string& block,
                            std::string& why) {
  if (!runtime.scenes().Has(scene)) {
    why = "there is no scene \"" + scene + "\"";
    return false;
  }
  // A scene without an episode file has no block list to read here, so it is accepted whatever
  // block was asked for.
  if (!IsStorySceneName(scene) || !runtime.resources().Exists(StoryPaths::Episode(scene))) return true;  // built in
  StoryContent content = LoadStoryContent(runtime.resources(), scene);
  if (!content.loaded || !content.episode) {
    why = "the story scene \"" + scene + "\" does not load";
    return false;
  }
  if (!block.empty() && content.episode->FindBlock(block) < 0) {
    why = "the story scene \"" + scene + "\" has no block \"" + block + "\"";
    return false;
  }
  return true;
}
