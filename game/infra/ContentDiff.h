#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {
struct Episode;
}

// What an edit of the content does to players who already have saves: every stored position it
// moves or breaks, between two content folders (two checkouts of content/, say).
struct ContentDiffFinding {
  // Moves: the game finds the save's place again by itself. Breaks: a player on that save
  // resumes elsewhere, sees something stale, or is stuck.
  enum class Severity { Moves, Breaks };
  Severity severity = Severity::Breaks;
  // "chat", "story", "kept", "pref", "text".
  std::string area;
  // The chat file ("Sekar/id/Episode 1"), the scene, or the text table.
  std::string subject;
  // What the edit did, in a few words.
  std::string what;
  // "file:line" in the old and the new content; empty where there is none.
  std::string oldWhere;
  std::string newWhere;
  // What a player on that save sees.
  std::string player;
};

struct ContentDiffReport {
  std::vector<ContentDiffFinding> findings;
  int chatFiles = 0;
  int storyScenes = 0;
  bool breaks() const;
  // One finding a line: "oldWhere -> newWhere: breaks|moves: subject: what; player".
  std::string ToText() const;
  std::string ToJson() const;
};

// Compares the content folders `oldRoot` and `newRoot` (content roots, as --content takes).
ContentDiffReport DiffContent(const std::filesystem::path& oldRoot, const std::filesystem::path& newRoot);

// Variables an episode keeps in the store (read from it or written to it) that the new episode
// dropped or gave another type: a player's stored value then reads wrong or is never read.
void DiffKeptVariables(const std::string& scene, const Engine::Episode& oldEpisode, const std::string& oldFile,
                       const Engine::Episode& newEpisode, const std::string& newFile,
                       std::vector<ContentDiffFinding>& out);
