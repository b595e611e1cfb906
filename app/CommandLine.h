#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// What the command line asked for.
struct AppOptions {
  enum class Mode { Window, Headless, Prefs, Help };
  Mode mode = Mode::Window;
  /// Empty: the repository's content folder.
  std::filesystem::path content;
  /// Unset: the default file in the window and for `prefs`, memory when headless.
  std::optional<std::filesystem::path> save;
  uint64_t seed = 1;
  int fps = 60;
  /// A file, or "-" for standard input.
  std::string script;
  /// Screenshots are this fraction of the 1080 x 1920 reference size.
  float shotScale = 1;
  bool quiet = false;
  /// The time service's host (GameConfig's `timeServiceHost`); empty: the content's setting.
  std::string timeHost;
};

/// The outcome of parsing: options, or a usage error to print (exit code 2).
struct ParsedCommandLine {
  AppOptions options;
  std::string error;
  bool ok() const { return error.empty(); }
};

/// Parses `args` (without the program name).
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
