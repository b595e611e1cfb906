/*
 * Checks the room content of each folder named after `check`, printing findings to standard output
 * and their total to standard error.
 */
#include "app/RoomTool.h"

#include <cstdio>
#include <filesystem>

#include "engine/resources/Resources.h"
#include "game/room/RoomCheck.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage =
    "usage: swoonix room check PATH...\n"
    "           check the room of content folders: characters, costume items, texts, deck cards;\n"
    "           prints file:line: message, exits 1 if any\n";

}  // namespace

int RunRoomCommand(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[0] != "check") {
    std::fputs(Usage, stderr);
    return 2;
  }
  size_t problems = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    fs::path root = args[i];
    std::error_code ec;
    // A folder without Room/ ends the run at once with 2, even when earlier folders have already
    // printed findings.
    if (!fs::is_directory(root / "Room", ec)) {
      std::fprintf(stderr, "swoonix room check: '%s' is not a content folder (no Room/ in it)\n", args[i].c_str());
      return 2;
    }
    Engine::Resources content(root);
    for (const RoomFinding& f : CheckRoom(content)) {
      // The finding's file is joined to the root so the printed path can be opened from where the
      // tool was started.
      std::printf("%s\n", ((root / f.file).string() + ":" + std::to_string(f.line) + ": " + f.message).c_str());
      ++problems;
    }
  }
  std::fprintf(stderr, "room check: %zu problem(s)\n", problems);
  return problems ? 1 : 0;
}
