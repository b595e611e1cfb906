#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/flowchart/Episode.h"

namespace Engine {

/// A finding of the episode reader or checker: `file:line:column: message`.
struct EpisodeDiagnostic {
  std::string file;
  int line = 0;
  /// 1-based; 0 when it concerns the whole line.
  int column = 0;
  std::string message;
  std::string ToString() const;
};

struct EpisodeReadResult {
  Episode episode;
  std::vector<EpisodeDiagnostic> diagnostics;
  /// True when something was over a limit (the file's size, a line's length, the blocks, commands
  /// or variables): that part was not read, so the episode is not the whole story.
  bool cut = false;
  bool ok() const { return diagnostics.empty(); }
};

/// Reads an episode written in the story format (content/README.md, "Story episodes"). A line
/// that cannot be read is reported and left out; the rest is kept, so a story with a typo still
/// plays. `fileName` names the file in diagnostics.
EpisodeReadResult ReadEpisode(std::string_view text, std::string_view fileName, const EpisodeLimits& limits = {});

/// Reads a language's line table: "id: text" per line, '#' comments and blank lines skipped.
/// Malformed lines and repeated ids are reported (the first text of an id stays).
/// `lineNumbers`, when given, receives the line of each id.
LineTable ReadLineTable(std::string_view text, std::string_view fileName, std::vector<EpisodeDiagnostic>& diagnostics,
                        const EpisodeLimits& limits = {}, std::unordered_map<std::string, int>* lineNumbers = nullptr);

/// The parsed steps as JSON, one object per step with its block, line and fields.
std::string EpisodeToJson(const Episode& episode);

}  // namespace Engine
