#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Engine {
class Flowchart;
class Runtime;
}  // namespace Engine

// A story scene entered from a character's chat: the episode asks it which block the chat wants
// played (`Begin`) and, at the block's end, has it record the story as finished and take the
// player back to her chat (`Finish`).
class StoryHandOver : public Engine::Component {
 public:
  static constexpr const char* ChatScene = "SwoonixMainmenu";
  // Longest finish-key name taken from the store.
  static constexpr size_t MaxKeyLength = 200;

  Engine::Flowchart* flowchart = nullptr;
  std::string sceneName;

  // The block named in id + "_SwoonixStory_Block" when this scene has it; "" (logged) otherwise.
  std::string Begin(const std::string& characterId);
  // Sets the int preference named in id + "_SwoonixFinishStory_key" and fades to her chat. Once.
  void Finish(const std::string& characterId);
  bool finished() const { return finished_; }

  // Whether `scene` is a story scene that loads and holds `block` (an empty block: any). The
  // chat checks before it leaves; `why` says what is wrong.
  static bool CanPlay(Engine::Runtime& runtime, const std::string& scene, const std::string& block, std::string& why);

 private:
  bool finished_ = false;
};
