/*
 * Builds what a run of the game needs from the parsed options: the content root, the save file and
 * the runtime configuration. The two checks return a message instead of throwing, so a caller can
 * refuse a bad path before a runtime exists. Once it does, StartGame applies the settings,
 * registers the scenes and loads the first one, in that order.
 */
#include "app/GameSetup.h"

#include <fmt/format.h>

#include <string_view>

#include "app/TimeHostSetting.h"
#include "engine/audio/AudioBackend.h"
#include "engine/net/HttpTransport.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsBackend.h"
#include "engine/resources/Resources.h"
#include "engine/ui/text/FontLibrary.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/StoryScene.h"

std::filesystem::path ContentRoot(const AppOptions& options) {
  return options.content.empty() ? std::filesystem::path(SWOONIX_CONTENT_DIR) : options.content;
}

std::string ContentProblem(const std::filesystem::path& root) {
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return fmt::format("'{}' does not exist", root.string());
  if (!std::filesystem::is_directory(root, ec)) return fmt::format("'{}' is not a folder", root.string());
  std::string missing;
  // A trailing slash marks a part that must be a folder; the others must be regular files. The
  // slash is cut off before the lookup, so "Localization/" is looked up as "Localization". Missing
  // parts are gathered so that one message names them all.
  for (std::string_view part : {"Config/GameConfig.json", "Localization/", "Room/SwoonixChat/"}) {
    bool folder = part.ends_with('/');
    std::filesystem::path at = root / (folder ? part.substr(0, part.size() - 1) : part);
    bool there = folder ? std::filesystem::is_directory(at, ec) : std::filesystem::is_regular_file(at, ec);
    if (!there) missing += fmt::format("{}{}", missing.empty() ? "" : ", ", part);
  }
  if (!missing.empty()) return fmt::format("'{}' holds no content pack (missing {})", root.string(), missing);
  return {};
}

std::filesystem::path SaveFile(const AppOptions& options) {
  return options.save ? *options.save : Engine::Prefs::DefaultFile();
}

std::string SaveFileRefusal(const AppOptions& options) {
  if (!options.save) return "";
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(*options.save, ec);
  // A file that does not exist yet is fine, as a first run has none. status follows links, so a
  // link to a regular file is accepted as well.
  if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return "";
  return "the save file '" + options.save->string() + "' is " +
         (std::filesystem::is_directory(status) ? "a folder" : "not a regular file") + "; give --save a file";
}

Engine::RuntimeConfig GameConfig(const AppOptions& options, std::unique_ptr<Engine::PrefsBackend> prefs,
                                 std::unique_ptr<Engine::AudioBackend> audio) {
  Engine::RuntimeConfig config;
  config.contentRoot = ContentRoot(options);
  config.seed = options.seed;
  config.prefsBackend = std::move(prefs);
  config.audioBackend = std::move(audio);
  // A time service named on the command line is reached over real HTTP, also headless.
  if (!options.timeHost.empty()) config.httpTransport = Engine::MakeNetworkTransport();
  return config;
}

void StartGame(Engine::Runtime& runtime, const AppOptions& options) {
  // Set before the first scene is loaded, so the host is in place by the time the game runs.
  if (!options.timeHost.empty()) UseTimeServiceHost(options.timeHost);
  StartGame(runtime);
}

void StartGame(Engine::Runtime& runtime) {
  // A content pack may bring its own fonts; the bundled ones serve otherwise.
  std::error_code ec;
  std::filesystem::path fonts = runtime.resources().root() / "Fonts";
  if (std::filesystem::is_directory(fonts, ec)) Engine::FontLibrary::Shared().SetOverrideDirectory(fonts);
  RegisterScenes(runtime.scenes());
  // Story scenes come with the content: the registry learns them by name at start-up.
  RegisterStoryScenes(runtime);
  // Loading comes last because the scene is looked up by name, and the names are known only after
  // both registrations.
  runtime.LoadSceneImmediate(FirstScene);
}
