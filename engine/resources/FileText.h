#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "engine/core/Limits.h"

namespace Engine {

/// What reading a file came to. Every file the game and its tools read goes through
/// ReadFileBounded: the size is looked at first (stat) and at most `maxBytes` + 1 bytes are read,
/// so a file that is too big costs no memory, and one that grows or lies about its size while it
/// is read is still refused.
struct FileRead {
  enum class Status { Read, Missing, NotAFile, TooBig, Unreadable };
  Status status = Status::Missing;
  std::string text;
  /// Bytes on disk as far as known: the stat's figure, or at least what was read.
  uintmax_t size = 0;
  bool ok() const { return status == Status::Read; }
  /// Why the file was not read, for a log line after its name ("is 1610612736 bytes, more than
  /// the 4194304 allowed"); empty when it was.
  std::string Problem(size_t maxBytes) const;
};

/// `streams`: also read a pipe or a device (a file named on a tool's command line may be one),
/// to its end or one byte past `maxBytes`. Content never is.
FileRead ReadFileBounded(const std::filesystem::path& file, size_t maxBytes, bool streams = false);

/// Appends what `in` holds to `text` until its end, or until `text` holds more than `maxBytes`
/// (then false).
bool ReadStreamBounded(std::istream& in, size_t maxBytes, std::string& text);

/// The first `maxBytes` bytes of a regular file (all of a smaller one); empty when it cannot be
/// read. For telling a file's kind by its start.
std::string ReadFileStart(const std::filesystem::path& file, size_t maxBytes);

/// The bytes of a file of at most `maxBytes`, or nullopt when it is missing, not a regular file,
/// bigger or unreadable. Logs nothing: callers say which file failed in their own terms.
std::optional<std::string> ReadFileText(const std::filesystem::path& file,
                                        size_t maxBytes = Limits::MaxReadFileBytes);

}  // namespace Engine
