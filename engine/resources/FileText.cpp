#include "engine/resources/FileText.h"

#include <fstream>
#include <iterator>

namespace Engine {

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
  // A folder opens as a stream that reads as empty.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // One read of the whole file where its size is known (a rig is near a megabyte); a file
  // that grows meanwhile is read on to its end.
  std::string text;
  auto size = std::filesystem::file_size(file, ec);
  if (!ec && size < (size_t{1} << 30)) {
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    if (!in.eof()) {
      in.clear();
      text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  } else {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace Engine
