/*
 * Runs the swoonix executable for tests through a shell command and hands back its exit code and
 * output. RunScript writes its script to a file and goes through RunApp, which keeps the three
 * standard streams as files in a ScratchDir of its own. That folder goes away when RunApp returns,
 * so both outputs are read into AppRun first.
 */
#include "tests/app/AppProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "engine/resources/FileText.h"

namespace {

// A quote inside the text closes the string, adds an escaped quote and opens a new string: it's
// becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
  // The process id keeps parallel test processes apart, the counter the folders of one process.
  path_ = std::filesystem::temp_directory_path() /
          ("swoonix-app-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& file) { return Engine::ReadFileText(file).value_or(""); }

AppRun RunApp(const std::vector<std::string>& args, const std::string& input, const std::vector<std::string>& env) {
  ScratchDir io;
  std::ofstream(io / "stdin", std::ios::binary) << input;
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  // Settings come after the -u options, so a test can set DISPLAY again through env.
  for (const std::string& e : env) cmd += " " + ShellQuote(e);
  cmd += " " + ShellQuote(SWOONIX_EXE);
  for (const std::string& a : args) cmd += " " + ShellQuote(a);
  cmd += " <" + ShellQuote((io / "stdin").string()) + " >" + ShellQuote((io / "stdout").string()) + " 2>" +
         ShellQuote((io / "stderr").string());
  int status = std::system(cmd.c_str());
  AppRun run;
  // -1 means the shell did not exit normally or could not be started.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(io / "stdout");
  run.err = ReadFile(io / "stderr");
  return run;
}

AppRun RunScript(const ScratchDir& dir, const std::string& script, const std::vector<std::string>& extra,
                 const std::vector<std::string>& env) {
  std::filesystem::path file = dir / "script.swx";
  std::ofstream(file, std::ios::binary) << script;
  std::vector<std::string> args = {"--headless", "--quiet", "--script", file.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunApp(args, "", env);
}
