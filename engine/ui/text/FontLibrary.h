#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/ui/text/Font.h"

namespace Engine {

/// The fonts text is drawn with: a regular and a bold face, loaded on first use from the
/// bundled defaults or from an override directory holding "Regular.ttf" / "Bold.ttf".
class FontLibrary {
 public:
  /// The library every label uses.
  static FontLibrary& Shared();

  FontLibrary();
  /// A library with its own default files (tests).
  FontLibrary(std::filesystem::path regularPath, std::filesystem::path boldPath);

  /// The regular face. If no file can be loaded (error logged once), a placeholder with
  /// plausible metrics stands in so text still lays out.
  Font& Regular();
  /// The bold face; falls back to the regular one when no bold file can be loaded.
  Font& Bold();
  Font& Get(bool bold) { return bold ? Bold() : Regular(); }

  /// Fonts in `directory` ("Regular.ttf", "Bold.ttf"; typically the content root's "Fonts"
  /// folder) replace the defaults where present; an empty path restores the defaults.
  /// Fonts already handed out stay alive, so references held elsewhere never dangle.
  void SetOverrideDirectory(std::filesystem::path directory);
  const std::filesystem::path& overrideDirectory() const { return overrideDirectory_; }

 private:
  std::shared_ptr<Font> LoadFace(const char* fileName, const std::filesystem::path& defaultPath);

  std::filesystem::path regularPath_;
  std::filesystem::path boldPath_;
  std::filesystem::path overrideDirectory_;
  std::shared_ptr<Font> regular_;
  std::shared_ptr<Font> bold_;
  std::vector<std::shared_ptr<Font>> retired_;
};

}  // namespace Engine
