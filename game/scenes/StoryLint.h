#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/flowchart/EpisodeReader.h"

struct StoryLintReport {
  std::vector<Engine::EpisodeDiagnostic> messages;
  int scenesChecked = 0;
  bool ok() const { return messages.empty(); }
  // One finding per line: file:line[:column]: message.
  std::string ToString() const;
};

// Checks story scenes. Each path is a content root (holding Story/), its Story folder, one
// scene's folder, or an episode file; a file outside ".../Story/<scene>/" is checked alone
// (its grammar, blocks and variables). A scene is checked whole: the episode's grammar and
// every rule of CheckEpisode against its layout, the game's scenes and the method registry;
// the layout record (names, colours, images and clips in the content); and its "en" lines.
StoryLintReport LintStories(const std::vector<std::filesystem::path>& paths);

// The steps of an episode file as JSON (EpisodeToJson); reading problems go to the log.
// `whole`, when given, is false when the file could not be read or was over a limit.
std::string StoryStepsJson(const std::filesystem::path& file, bool* whole = nullptr);
