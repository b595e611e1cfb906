#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

/// The bytes of a file on disk, or nullopt when it cannot be opened. Logs nothing: callers say
/// which file failed in their own terms.
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

}  // namespace Engine
