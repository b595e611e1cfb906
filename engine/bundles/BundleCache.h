#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/bundles/Bundle.h"

namespace Engine {

/// Where a bundle comes from and what it must be. None is built in: a game configures them.
struct BundleSettings {
  std::string name;    // the manifest's name; also the cache folder
  std::string url;     // https only
  int version = 0;     // the manifest's version
  std::string sha256;  // of the whole file, 64 hex digits
  double timeoutSeconds = 120;
  size_t maxBytes = 64 * 1024 * 1024;
};

/// Empty when `settings` can be used; otherwise why not ("url is not https").
std::string SettingsProblem(const BundleSettings& settings);

/// Bundles kept in a folder of the user data, one file per name and version
/// (`<root>/<name>/<version>.bundle`). A copy is written aside, read back and verified, and only
/// then renamed into place; every read verifies it again against the settings, and a copy that
/// fails is deleted so that it is downloaded anew.
class BundleCache {
 public:
  explicit BundleCache(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }

  /// The verified copy for `settings`, or nullopt (a failing copy is logged and deleted).
  std::optional<Bundle> Read(const BundleSettings& settings) const;
  /// Verifies `bytes` against `settings` and keeps them; older versions of the name go. On a
  /// fault nothing is kept and `error` says why.
  std::optional<Bundle> Store(const BundleSettings& settings, std::string bytes, std::string* error = nullptr) const;
  std::filesystem::path PathFor(const BundleSettings& settings) const;

 private:
  std::filesystem::path root_;
};

/// Reads `bytes` as the bundle `settings` describe: the whole file's hash first, then the
/// bundle itself, then its name and version.
std::optional<Bundle> VerifyBundle(const BundleSettings& settings, std::string bytes, std::string_view label,
                                   std::string* error);

}  // namespace Engine
