#include "app/GameSetup.h"

#include "app/TimeHostSetting.h"
#include "engine/audio/AudioBackend.h"
#include "engine/net/CurlTransport.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsBackend.h"
#include "engine/resources/Resources.h"
#include "engine/ui/text/FontLibrary.h"
#include "game/scenes/Scenes.h"

std::filesystem::path ContentRoot(const AppOptions& options) {
  return options.content.empty() ? std::filesystem::path(SWOONIX_CONTENT_DIR) : options.content;
}

std::string ContentProblem(const std::filesystem::path& root) {
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return "'" + root.string() + "' does not exist";
  if (!std::filesystem::is_directory(root, ec)) return "'" + root.string() + "' is not a folder";
  std::string missing;
  for (const char* part : {"Config/GameConfig.json", "Localization/", "Room/SwoonixChat/"}) {
    std::string_view p = part;
    bool folder = p.ends_with('/');
    std::filesystem::path at = root / std::string(folder ? p.substr(0, p.size() - 1) : p);
    bool there = folder ? std::filesystem::is_directory(at, ec) : std::filesystem::is_regular_file(at, ec);
    if (!there) missing += (missing.empty() ? "" : ", ") + std::string(part);
  }
  if (!missing.empty()) return "'" + root.string() + "' holds no content pack (missing " + missing + ")";
  return {};
}

std::filesystem::path SaveFile(const AppOptions& options) {
  return options.save ? *options.save : Engine::Prefs::DefaultFile();
}

Engine::RuntimeConfig GameConfig(const AppOptions& options, std::unique_ptr<Engine::PrefsBackend> prefs,
                                 std::unique_ptr<Engine::AudioBackend> audio) {
  Engine::RuntimeConfig config;
  config.contentRoot = ContentRoot(options);
  config.seed = options.seed;
  config.prefsBackend = std::move(prefs);
  config.audioBackend = std::move(audio);
  // A time service named on the command line is reached over real HTTP, also headless.
  if (!options.timeHost.empty()) config.httpTransport = std::make_unique<Engine::CurlTransport>();
  return config;
}

void StartGame(Engine::Runtime& runtime, const AppOptions& options) {
  if (!options.timeHost.empty()) UseTimeServiceHost(options.timeHost);
  StartGame(runtime);
}

void StartGame(Engine::Runtime& runtime) {
  // A content pack may bring its own fonts; the bundled ones serve otherwise.
  std::error_code ec;
  std::filesystem::path fonts = runtime.resources().root() / "Fonts";
  if (std::filesystem::is_directory(fonts, ec)) Engine::FontLibrary::Shared().SetOverrideDirectory(fonts);
  RegisterScenes(runtime.scenes());
  runtime.LoadSceneImmediate(FirstScene);
}
