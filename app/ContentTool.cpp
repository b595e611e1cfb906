/*
 * Compares two content folders and reports what the change does to existing saves. The arguments
 * and both folders are checked first, then DiffContent does the comparison and its report is
 * printed as text or JSON.
 */
#include "app/ContentTool.h"

#include <cstdio>
#include <filesystem>

#include "game/infra/ContentDiff.h"

namespace {

constexpr const char* Usage =
    "usage: swoonix content diff OLD NEW [--json]   what the edit from content folder OLD to NEW does to saves:\n"
    "       every stored place it moves or breaks, with file:line in both; exits 1 if anything breaks\n";

}  // namespace

// Exits with 2 for bad arguments or a missing folder, 1 when the edit breaks a stored place and 0
// otherwise, so a script can act on the status alone.
int RunContentCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "diff") {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::vector<std::filesystem::path> roots;
  bool json = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--json") json = true;
    else if (args[i].starts_with("--")) {
      std::fprintf(stderr, "swoonix content diff: unknown option '%s'\n%s", args[i].c_str(), Usage);
      return 2;
    } else roots.emplace_back(args[i]);
  }
  if (roots.size() != 2) {
    std::fputs(Usage, stderr);
    return 2;
  }
  for (const auto& root : roots) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
      std::fprintf(stderr, "swoonix content diff: '%s' is not a folder\n", root.string().c_str());
      return 2;
    }
  }
  ContentDiffReport report = DiffContent(roots[0], roots[1]);
  if (json) {
    std::printf("%s\n", report.ToJson().c_str());
  } else {
    std::fputs(report.ToText().c_str(), stdout);
  }
  size_t breaking = 0;
  for (const auto& f : report.findings)
    if (f.severity == ContentDiffFinding::Severity::Breaks) ++breaking;
  // The summary goes to stderr, leaving stdout with nothing but the report, so --json output can
  // be piped onward. Findings that do not break count as moves: 5 findings with 2 breaking print
  // as 2 and 3.
  std::fprintf(stderr, "content diff: %d chat file(s), %d story scene(s); %zu place(s) break, %zu move\n",
               report.chatFiles, report.storyScenes, breaking, report.findings.size() - breaking);
  return report.breaks() ? 1 : 0;
}
