/*
 * Dispatches the script subcommands: playing is handed on with its arguments, checking lints the
 * given paths, and the steps command prints one file's steps as JSON. For the last two, results go
 * to stdout and summaries or errors to stderr, so the output can be piped. Bad arguments or
 * missing paths give 2, and a failed lint gives 1.
 */
#include "app/ScriptTool.h"

#include <cstdio>
#include <filesystem>

#include "app/Playthrough.h"
#include "game/chat/ChatScriptLinter.h"

namespace {

constexpr const char* Usage =
    "usage: swoonix script check PATH...   lint chat scripts (a content root, a character folder or files)\n"
    "       swoonix script steps FILE      print a script's steps as JSON, as the player reads them\n"
    "       swoonix script play [OPTIONS]  play every chat through in the chat app (script play --help)\n";

int Check(const std::vector<std::string>& paths) {
  std::vector<std::filesystem::path> files(paths.begin(), paths.end());
  // Every path is tested before linting starts, so one mistyped path ends the run with 2 instead
  // of a partial report.
  for (auto& p : files) {
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) {
      std::fprintf(stderr, "swoonix script check: '%s' does not exist\n", p.string().c_str());
      return 2;
    }
  }
  LintReport report = LintScripts(files);
  std::fputs(report.ToString().c_str(), stdout);
  if (!report.ok()) {
    std::fprintf(stderr, "%d problem(s), %d warning(s) in %d file(s) checked\n", report.Problems(), report.Warnings(),
                 report.filesChecked);
    return 1;
  }
  std::fprintf(stderr, "script check: %d file(s), no problems, %d warning(s)\n", report.filesChecked,
               report.Warnings());
  return 0;
}

}  // namespace

int RunScriptCommand(const std::vector<std::string>& args) {
  // Playing works without further arguments, while a bare "check" falls through to the usage text
  // because it needs at least one path.
  if (!args.empty() && args[0] == "play") return RunPlaythroughCommand({args.begin() + 1, args.end()});
  if (args.size() >= 2 && args[0] == "check") return Check({args.begin() + 1, args.end()});
  if (args.size() == 2 && args[0] == "steps") {
    std::error_code ec;
    // Unlike check, this takes exactly one file; a folder is refused.
    if (!std::filesystem::is_regular_file(args[1], ec)) {
      std::fprintf(stderr, "swoonix script steps: '%s' is not a file\n", args[1].c_str());
      return 2;
    }
    std::printf("%s\n", StepsToJson(args[1]).c_str());
    return 0;
  }
  std::fputs(Usage, stderr);
  return 2;
}
