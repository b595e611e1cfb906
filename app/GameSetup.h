#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "engine/core/Runtime.h"

/// The content root to play: `--content`, else the repository's content folder.
std::filesystem::path ContentRoot(const AppOptions& options);

/// What keeps `root` from being played as a content pack ("" when nothing): not a folder, or
/// the parts every pack has missing.
std::string ContentProblem(const std::filesystem::path& root);

/// The preferences file: `--save`, else the user's default file.
std::filesystem::path SaveFile(const AppOptions& options);

/// Why the save file cannot be played from (a folder or a device in its place); empty when it
/// can. The game refuses such a path rather than moving someone's folder aside.
std::string SaveFileRefusal(const AppOptions& options);

/// A runtime configuration for the game: content root, seed and the given backends (null
/// backends are the engine's headless defaults).
Engine::RuntimeConfig GameConfig(const AppOptions& options, std::unique_ptr<Engine::PrefsBackend> prefs,
                                 std::unique_ptr<Engine::AudioBackend> audio);

/// Registers the game's scenes and loads the first one, as the game does at launch.
void StartGame(Engine::Runtime& runtime);
/// The same, with the command line's settings applied first (`--time-host`).
void StartGame(Engine::Runtime& runtime, const AppOptions& options);

/// The scene the game starts in.
inline constexpr const char* FirstScene = "splash";
