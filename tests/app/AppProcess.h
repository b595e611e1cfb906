#pragma once
#include <filesystem>
#include <string>
#include <vector>

/// The outcome of running the real swoonix executable.
struct AppRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

/// A scratch folder removed when the test ends.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Runs swoonix with `args` (no display: DISPLAY and WAYLAND_DISPLAY are unset), feeding
/// `input` on standard input, and captures both output streams.
/// `env` adds "NAME=value" settings.
AppRun RunApp(const std::vector<std::string>& args, const std::string& input = "",
              const std::vector<std::string>& env = {});

/// Runs a headless script given as text (through a file in `dir`), with extra options.
AppRun RunScript(const ScratchDir& dir, const std::string& script, const std::vector<std::string>& extra = {},
                 const std::vector<std::string>& env = {});

std::string ReadFile(const std::filesystem::path& file);
