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

FileRead ReadFileBounded(const std::filesystem::path& file, size_t maxBytes) {
  FileRead out;
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) return out;
  // A folder reads as empty, a pipe or device never ends: neither is content.
  if (!std::filesystem::is_regular_file(status)) {
    out.status = FileRead::Status::NotAFile;
    return out;
  }
  uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    out.status = FileRead::Status::Unreadable;
    return out;
  }
  out.size = size;
  if (size > maxBytes) {
    out.status = FileRead::Status::TooBig;
    return out;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out.status = FileRead::Status::Unreadable;
    return out;
  }
  // One byte past the limit tells a file that grew since the stat from one that fits.
  const size_t room = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    out.status = FileRead::Status::Unreadable;
    return out;
  }
  if (!in.eof()) {
    in.clear();
    char buffer[64 * 1024];
    while (text.size() < room) {
      size_t want = std::min(sizeof buffer, room - text.size());
      in.read(buffer, static_cast<std::streamsize>(want));
      size_t got = static_cast<size_t>(in.gcount());
      text.append(buffer, got);
      if (got < want) break;
    }
    if (in.bad()) {
      out.status = FileRead::Status::Unreadable;
      return out;
    }
  }
  if (text.size() > maxBytes) {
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
  text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return text;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& file, size_t maxBytes) {
  FileRead read = ReadFileBounded(file, maxBytes);
  if (!read.ok()) return std::nullopt;
  return std::move(read.text);
}

}  // namespace Engine
