/*
 * Picks a story subcommand by its first word. For check and steps the exit code is 0 on success, 1
 * when the episodes themselves have problems and 2 for a bad path or usage. Findings and JSON go
 * to stdout, summaries and errors to stderr, so the output can be piped.
 */
#include "app/StoryTool.h"

#include <cstdio>
#include <filesystem>

#include "app/StoryPlay.h"
#include "game/scenes/StoryLint.h"

namespace {

constexpr const char* Usage =
    "usage: swoonix story check PATH...   check story scenes (a content root, its Story folder, a scene folder or an "
    "episode file)\n"
    "       swoonix story steps FILE      print an episode's commands as JSON, with their lines\n"
    "       swoonix story play [--episode NAME] [--lang id|en]   a bot plays every episode through every branch\n";

int Check(const std::vector<std::string>& paths) {
  std::vector<std::filesystem::path> files(paths.begin(), paths.end());
  // Every path must exist before any is linted: the first missing one ends the command, so a
  // mistyped name can't pass as a check without problems.
  for (auto& p : files) {
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) {
      std::fprintf(stderr, "swoonix story check: '%s' does not exist\n", p.string().c_str());
      return 2;
    }
  }
  StoryLintReport report = LintStories(files);
  if (!report.ok()) {
    std::fputs(report.ToString().c_str(), stdout);
    std::fprintf(stderr, "%zu problem(s) in %d story scene(s) checked\n", report.messages.size(),
                 report.scenesChecked);
    return 1;
  }
  std::fprintf(stderr, "story check: %d story scene(s), no problems\n", report.scenesChecked);
  return 0;
}

}  // namespace

int RunStoryCommand(const std::vector<std::string>& args) {
  // The subcommand's own name is dropped from what is passed on. Play may have no further words;
  // empty args fall through to the usage text.
  if (!args.empty() && args[0] == "play") return RunStoryPlayCommand({args.begin() + 1, args.end()});
  if (args.size() >= 2 && args[0] == "check") return Check({args.begin() + 1, args.end()});
  if (args.size() == 2 && args[0] == "steps") {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(args[1], ec)) {
      std::fprintf(stderr, "swoonix story steps: '%s' is not a file\n", args[1].c_str());
      return 2;
    }
    bool whole = true;
    std::printf("%s\n", StoryStepsJson(args[1], &whole).c_str());
    // The JSON is then only part of the file: a script reading it must not take it for the episode.
    return whole ? 0 : 1;
  }
  std::fputs(Usage, stderr);
  return 2;
}
