#pragma once
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/flowchart/Episode.h"
#include "engine/flowchart/EpisodeReader.h"

namespace Engine {

class MethodRegistry;

/// What a story scene holds, for checking an episode against it. An empty set means "not
/// known": its names are not checked.
struct StoryWorld {
  std::set<std::string> views, positions, music, scenes;
  /// Character -> its portrait names.
  std::map<std::string, std::set<std::string>> characters;
  /// Object -> the component types on it (as the method registry names them).
  std::map<std::string, std::set<std::string>> objects;
  /// Objects that carry a story command (`enter`).
  std::set<std::string> commandObjects;
  /// Blocks started from outside the episode (by the game), besides the first block.
  std::vector<std::string> entryBlocks;
  /// The scene the episode plays in (empty: not known). A `loadscene` of it starts the episode
  /// again from where the scene starts.
  std::string sceneName;
};

/// One language's line table and where it came from.
struct LanguageLines {
  std::string language;
  std::string file;
  const LineTable* table = nullptr;
  /// Line of each id in `file` (optional).
  const std::unordered_map<std::string, int>* lines = nullptr;
};

/// Checks an episode that was read: blocks called or jumped to that do not exist, variables
/// not declared or of the wrong type, invokes of methods (or argument types) the registry
/// does not know, views, positions, characters, portraits, music, scenes and objects the world
/// does not have, lines without a tag or without text in a language (and table lines that
/// belong to no line), blocks nothing reaches from the first block or an entry block, a
/// `call`/`jump` by a variable whose literal values name no block, and a `loadscene` of the
/// episode's own scene reached from where the scene starts with no line for the player between
/// (the scene would load itself for ever).
std::vector<EpisodeDiagnostic> CheckEpisode(const Episode& episode, const StoryWorld& world,
                                            const MethodRegistry* methods, const std::vector<LanguageLines>& languages);

}  // namespace Engine
