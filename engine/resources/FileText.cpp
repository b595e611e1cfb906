/*
 * Reads files and streams into memory under a byte limit. ReadFileBounded does the main work: it
 * checks the type and size before opening, reads what the stat promised, then hands the open
 * stream to ReadStreamBounded for anything beyond that. Its result carries a status that Problem
 * turns into log text, while ReadFileText reduces it to the text or nothing. ReadFileStart stands
 * apart and cuts a longer file short instead of refusing it.
 */
#include "engine/resources/FileText.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace Engine {

std::string FileRead::Problem(size_t maxBytes) const {
  switch (status) {
    case Status::Read: return {};
    case Status::Missing: return "does not exist";
    case Status::NotAFile: return "is not a regular file";
    case Status::TooBig: return fmt::format("is {} bytes, more than the {} allowed; not read", size, maxBytes);
    case Status::Unreadable: return "cannot be read";
  }
  return {};
}

bool ReadStreamBounded(std::istream& in, size_t maxBytes, std::string& text) {
  // One byte past the limit tells a stream that is too long from one that fits.
  const size_t room = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  char buffer[64 * 1024];
  // Bytes already in `text` count towards the limit. With maxBytes 10 and 4 bytes present, at most
  // 7 more are read: 11 in total means too long, 10 or fewer fits.
  while (text.size() < room && in) {
    size_t want = std::min(sizeof buffer, room - text.size());
    in.read(buffer, static_cast<std::streamsize>(want));
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  return text.size() <= maxBytes;
}

FileRead ReadFileBounded(const std::filesystem::path& file, size_t maxBytes, bool streams) {
  FileRead out;
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  // FileRead starts out as Missing, so returning it untouched reports that.
  if (ec || !std::filesystem::exists(status)) return out;
  const bool regular = std::filesystem::is_regular_file(status);
  // A folder reads as empty and a pipe may never end: content is neither.
  if (!regular && (!streams || std::filesystem::is_directory(status))) {
    out.status = FileRead::Status::NotAFile;
    return out;
  }
  uintmax_t size = 0;
  if (regular) {
    size = std::filesystem::file_size(file, ec);
    if (ec) {
      out.status = FileRead::Status::Unreadable;
      return out;
    }
    out.size = size;
    if (size > maxBytes) {
      out.status = FileRead::Status::TooBig;
      return out;
    }
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out.status = FileRead::Status::Unreadable;
    return out;
  }
  // One read of the size the stat gave, then on to the end in case the file grew meanwhile.
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  // End of file here means the file was shorter than its stat, so nothing is left to read. A bad
  // stream passes as fitting so that the next check reports Unreadable, not TooBig.
  bool fits = in.bad() || in.eof() || ReadStreamBounded(in, maxBytes, text);
  if (in.bad()) {
    out.status = FileRead::Status::Unreadable;
    return out;
  }
  if (!fits) {
    out.status = FileRead::Status::TooBig;
    out.size = std::max<uintmax_t>(out.size, text.size());
    return out;
  }
  out.size = text.size();
  out.text = std::move(text);
  out.status = FileRead::Status::Read;
  return out;
}

std::string ReadFileStart(const std::filesystem::path& file, size_t maxBytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text(maxBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file that did not open gives a count of 0, hence an empty result.
  text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return text;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& file, size_t maxBytes) {
  FileRead read = ReadFileBounded(file, maxBytes);
  if (!read.ok()) return std::nullopt;
  // A member is not moved implicitly on return; without std::move the text would be copied.
  return std::move(read.text);
}

}  // namespace Engine
