/*
 * Loads the regular and bold faces on demand and keeps them for reuse. Each face is tried in the
 * override directory first, then at its default path. Changing the directory drops the current
 * faces, so the next request loads again.
 */
#include "engine/ui/text/FontLibrary.h"

#include <system_error>

#include "engine/core/Log.h"

namespace Engine {

FontLibrary& FontLibrary::Shared() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() : FontLibrary(SWOONIX_DEFAULT_FONT, SWOONIX_DEFAULT_BOLD_FONT) {}

FontLibrary::FontLibrary(std::filesystem::path regularPath, std::filesystem::path boldPath)
    : regularPath_(std::move(regularPath)), boldPath_(std::move(boldPath)) {}

std::shared_ptr<Font> FontLibrary::LoadFace(const char* fileName, const std::filesystem::path& defaultPath) {
  if (!overrideDirectory_.empty()) {
    std::filesystem::path candidate = overrideDirectory_ / fileName;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      // An override file that fails to load falls through to the default.
      if (auto font = Font::Load(candidate)) return font;
    }
  }
  return Font::Load(defaultPath);
}

Font& FontLibrary::Regular() {
  if (!regular_) {
    regular_ = LoadFace("Regular.ttf", regularPath_);
    if (!regular_) {
      Log::Error("FontLibrary: no regular font could be loaded; text uses placeholder metrics");
      regular_ = Font::Placeholder();
    }
  }
  return *regular_;
}

Font& FontLibrary::Bold() {
  if (!bold_) {
    bold_ = LoadFace("Bold.ttf", boldPath_);
    if (!bold_) {
      // Makes sure regular_ is set, with the placeholder if need be, before bold_ shares it.
      Regular();
      bold_ = regular_;
    }
  }
  return *bold_;
}

void FontLibrary::SetOverrideDirectory(std::filesystem::path directory) {
  if (directory == overrideDirectory_) return;
  overrideDirectory_ = std::move(directory);
  // Retired fonts are kept because Regular() and Bold() hand out plain references.
  if (regular_) retired_.push_back(std::move(regular_));
  if (bold_) retired_.push_back(std::move(bold_));
  regular_.reset();
  bold_.reset();
}

}  // namespace Engine
