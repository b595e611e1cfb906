// The swoonix executable: a window, the headless runner, or a dump of the saved preferences.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef __EMSCRIPTEN__
#include "app/BundleTool.h"
#endif
#include "app/CommandLine.h"
#include "app/ContentTool.h"
#include "app/GameSetup.h"
#include "app/HeadlessRunner.h"
#include "app/Match3Tool.h"
#include "app/RigTool.h"
#include "app/RoomTool.h"
#include "app/ScriptTool.h"
#include "app/StoryTool.h"
#include "app/TimeServer.h"
#include "app/WindowApp.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsBackend.h"

namespace {

// Takes a snapshot of the save file and prints it as JSON on stdout. When Peek gives nothing, the
// reason goes to stderr and the exit code is 1, so stdout stays empty for a caller that pipes it.
int PrintPrefs(const AppOptions& options) {
  std::filesystem::path file = SaveFile(options);
  // Looking only reads: nothing is created, moved or written, a damaged file included.
  std::string error;
  std::optional<Engine::PrefsSnapshot> stored = Engine::SqlitePrefsBackend::Peek(file, error);
  if (!stored) {
    std::fprintf(stderr, "swoonix: %s: %s\n", file.string().c_str(), error.c_str());
    return 1;
  }
  // The snapshot moves into a memory backend, so Prefs can format it without holding the save file
  // open.
  Engine::Prefs prefs(std::make_unique<Engine::MemoryPrefsBackend>(std::move(*stored)));
  std::printf("%s\n", prefs.ToJson().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // SDL_MAIN_HANDLED keeps SDL from replacing main, so SDL has to be told that the program did its
  // own setup before anything initialises it.
  SDL_SetMainReady();
  std::vector<std::string> args(argv + 1, argv + argc);
  // Development commands parse their own options.
  if (!args.empty() && args[0] == "time-server") return RunTimeServerCommand({args.begin() + 1, args.end()});
  // The command word counts only as the first argument and is dropped before the rest is passed
  // on: `script play --seed 3` hands over `play --seed 3`. Anywhere else it reaches
  // ParseCommandLine as an ordinary argument.
  if (!args.empty() && args[0] == "script") return RunScriptCommand({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "story") return RunStoryCommand({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "rig") return RunRigCommand({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "content") return RunContentCommand({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "room") return RunRoomCommand({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "match3") return RunMatch3Command({args.begin() + 1, args.end()});
#ifndef __EMSCRIPTEN__
  if (!args.empty() && args[0] == "bundle") return RunBundleCommand({args.begin() + 1, args.end()});
#endif
  // Exit code 2 means a command line that could not be parsed; the checks after it return 1.
  ParsedCommandLine parsed = ParseCommandLine(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "swoonix: %s\n\n%s", parsed.error.c_str(), UsageText().c_str());
    return 2;
  }
  const AppOptions& options = parsed.options;
  if (!options.content.empty()) {
    if (std::string problem = ContentProblem(options.content); !problem.empty()) {
      std::fprintf(stderr, "swoonix: --content: %s\n", problem.c_str());
      return 1;
    }
  }
  // Help needs no save file and Prefs just peeks at one, so a refusal must not block either of
  // them.
  if (options.mode != AppOptions::Mode::Help && options.mode != AppOptions::Mode::Prefs) {
    if (std::string refusal = SaveFileRefusal(options); !refusal.empty()) {
      std::fprintf(stderr, "swoonix: %s\n", refusal.c_str());
      return 1;
    }
  }
  switch (options.mode) {
    case AppOptions::Mode::Help:
      std::printf("%s", UsageText().c_str());
      return 0;
    case AppOptions::Mode::Prefs:
      return PrintPrefs(options);
    case AppOptions::Mode::Headless:
      return RunHeadless(options);
    case AppOptions::Mode::Window:
      return RunWindow(options);
  }
  // Reached only if mode holds a value outside the four cases.
  return 0;
}
