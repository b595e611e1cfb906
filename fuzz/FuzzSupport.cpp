/*
 * Keeps the log counters and the scratch folder path in function-local statics, each built on
 * first use, and offers the fuzz targets functions around them. The sink set by QuietLog adds to
 * the same counters that ResetLog zeroes and Logged returns. A file that cannot be written and a
 * failed check both end in abort.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace Fuzz {
namespace {

LogCount& Count() {
  static LogCount count;
  return count;
}

std::filesystem::path& Scratch() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveScratch() {
  std::error_code ec;
  if (!Scratch().empty()) std::filesystem::remove_all(Scratch(), ec);
}

}  // namespace

void QuietLog() {
  // Read once per process; any value turns printing on, even an empty one.
  static const bool print = std::getenv("SWOONIX_FUZZ_LOG") != nullptr;
  Engine::Log::SetSink([](Engine::LogLevel level, std::string_view text) {
    Count().bytes += text.size();
    ++Count().lines;
    if (!print) return;
    const char* tag = level == Engine::LogLevel::Error ? "error: " : level == Engine::LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
  });
}

void ResetLog() { Count() = {}; }

const LogCount& Logged() { return Count(); }

const std::filesystem::path& ScratchFolder() {
  if (!Scratch().empty()) return Scratch();
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the six X in place, so the pattern must be
  // a writable string.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/swoonix-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  Scratch() = pattern;
  // Registered after Scratch() was first used, so the path is still alive when RemoveScratch runs.
  // abort skips this handler, which leaves the folder behind.
  std::atexit(RemoveScratch);
  return Scratch();
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close, because buffered bytes may only fail to reach the disk there. A folder
  // that could not be created shows up here too, as a failed open.
  if (!out) {
    std::fprintf(stderr, "fuzz harness: cannot write %s\n", file.c_str());
    std::abort();
  }
}

void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace Fuzz
