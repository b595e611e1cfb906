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
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace Engine
