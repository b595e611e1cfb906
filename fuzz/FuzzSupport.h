#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Shared by the libFuzzer targets: a quiet log, a scratch folder and a check that aborts, so
// that libFuzzer records the input that broke an expectation as a crash.
namespace Fuzz {

// What the code under test logged since the last ResetLog().
struct LogCount {
  size_t bytes = 0;
  size_t lines = 0;
};

// Replaces the log with a counting sink. The lines are printed only when SWOONIX_FUZZ_LOG is
// set (when reproducing a finding): printing every line would slow the search a hundredfold.
void QuietLog();
void ResetLog();
const LogCount& Logged();

// A folder of this process under $TMPDIR (else /tmp), created on first use, removed at exit.
const std::filesystem::path& ScratchFolder();
// Creates the parent folders; aborts when the file cannot be written (the harness is broken).
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

[[noreturn]] void Fail(const char* what, const char* file, int line);

// Output must stay proportional to the input: a few hundred bytes of message per input byte.
inline size_t OutputBound(size_t inputSize) { return 256 * inputSize + 64 * 1024; }

}  // namespace Fuzz

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : ::Fuzz::Fail(#condition, __FILE__, __LINE__))
