#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundles/Sha256.h"

namespace Engine {

/// One file carried by a bundle.
struct BundleFile {
  std::string path;  // a resource path, as Resources takes it
  size_t size = 0;
  Sha256Digest sha256{};
};

/// What a bundle says about itself (docs/bundle-format.md).
struct BundleManifest {
  std::string name;
  int version = 0;
  std::vector<BundleFile> files;
  /// The skeletal object's name ("BundledObject") and its children's rig paths, hero first.
  /// Empty when the bundle carries no object.
  std::string objectName;
  std::vector<std::string> children;
  /// Scene paths; a scene's name is the last segment without its extension.
  std::vector<std::string> scenes;
};

/// A bundle read whole and verified: every size, path and file hash checked.
class Bundle {
 public:
  const BundleManifest& manifest() const { return manifest_; }
  const std::string& name() const { return manifest_.name; }
  int version() const { return manifest_.version; }
  /// The bytes of the file at `path`, or nullopt when the bundle does not carry it.
  std::optional<std::string_view> File(std::string_view path) const;
  /// The scenes' bare names, in manifest order.
  std::vector<std::string> SceneNames() const;
  /// Bytes of the whole bundle file.
  size_t bytes() const { return data_.size(); }

 private:
  friend std::optional<Bundle> ReadBundle(std::string data, std::string_view label, std::string* error);
  BundleManifest manifest_;
  std::string data_;
  std::map<std::string, std::pair<size_t, size_t>, std::less<>> index_;  // path -> offset, size
};

/// The file format's version this code reads and writes.
inline constexpr uint32_t BundleFormatVersion = 1;

/// Reads and verifies a bundle file. On any fault (bad magic or version, a manifest that is not
/// well formed or breaks a limit, a path that is absolute, holds "..", or comes twice, sizes
/// that do not add up to the file, a file whose hash differs) the whole bundle is refused:
/// nullopt, with the reason in `error` prefixed by `label` ("cache/aira/3.bundle: ...").
std::optional<Bundle> ReadBundle(std::string data, std::string_view label, std::string* error = nullptr);

/// One file to pack.
struct BundleInput {
  std::string path;
  std::string bytes;
};

/// Writes a bundle of `files` (in the given order) described by `manifest`'s name, version,
/// object and scenes; sizes and hashes are computed. Returns nullopt with `error` when the
/// result would not read back (bad name, path, duplicate, limit).
std::optional<std::string> WriteBundle(const BundleManifest& manifest, const std::vector<BundleInput>& files,
                                       std::string* error = nullptr);

/// True for a path a bundle may carry: relative, '/'-separated, no empty, "." or ".." segment,
/// no backslash or control character, at most Limits::MaxBundlePathBytes.
bool IsBundlePath(std::string_view path);
/// True for a bundle or scene name: 1 to Limits::MaxBundleNameBytes of letters, digits, '_', '-'.
bool IsBundleName(std::string_view name);
/// "a/b/mainMenu.x" -> "mainMenu".
std::string SceneNameOfPath(std::string_view path);

}  // namespace Engine
