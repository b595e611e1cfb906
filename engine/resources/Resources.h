#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/Sprite.h"

namespace Engine {

/// Loads content by resource path ("Room/SwoonixChat/Aira/en/1.txt") from a content root.
/// A resource path is relative, separated by '/', and confined to the root: absolute paths,
/// "." and "..", empty segments, backslashes, NUL and symbolic links leading outside the root
/// are logged and refused. The empty path names the root folder. Listings are sorted byte-wise.
class Resources {
 public:
  explicit Resources(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  /// The file system path of a resource (it need not exist), or nullopt for a refused path.
  std::optional<std::filesystem::path> Resolve(std::string_view path) const;
  bool Exists(std::string_view path) const;
  /// File names (with extension) in `folder`, files only, hidden ones skipped; `extension`
  /// (".json" or "json") filters by the end of the name.
  std::vector<std::string> List(std::string_view folder, std::string_view extension = "") const;
  /// Folder names in `folder`, hidden ones skipped.
  std::vector<std::string> ListFolders(std::string_view folder) const;

  /// A file bigger than `maxBytes` (each kind of file has its limit in Limits.h) is logged with
  /// its size and not read: the size is looked at first.
  std::optional<std::string> LoadText(std::string_view path, size_t maxBytes) const;
  /// Parse errors are logged as `<path>:line:column: message`.
  std::optional<nlohmann::json> LoadJson(std::string_view path, size_t maxBytes = Limits::MaxRecordFileBytes) const;

  /// Every `*.json` in `folder` read with ReadRecord, named by file name without extension, in
  /// listing order. Unreadable files and files that are not an object are logged and skipped.
  template <JsonRecord T> std::vector<std::pair<std::string, T>> LoadRecords(std::string_view folder) const {
    std::vector<std::pair<std::string, T>> records;
    std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
    for (const std::string& name : List(folder, ".json")) {
      std::string path = prefix + name;
      std::optional<nlohmann::json> json = LoadJson(path);
      if (!json) continue;
      if (!json->is_object()) {
        Log::Error("{}: expected an object at the top level; skipped", path);
        continue;
      }
      T record{};
      ReadRecord(*json, record, path);
      records.emplace_back(name.substr(0, name.size() - 5), std::move(record));
    }
    return records;
  }

  /// A PNG by path, with or without ".png"; cached by path. Null (logged) when missing or broken.
  std::shared_ptr<const Sprite> LoadSprite(std::string_view path);
  /// Many sprites at once, each as LoadSprite gives it (same checks, same cache, same log), in
  /// the order asked. Each folder is listed once, so a plain file costs only its header read;
  /// anything the listing cannot vouch for (a link, a missing file) takes LoadSprite's own path.
  std::vector<std::shared_ptr<const Sprite>> LoadSprites(std::span<const std::string> paths);
  /// A WAV or Ogg Vorbis clip by path, with or without ".wav"/".ogg"; cached by path. Null
  /// (logged) when missing or broken.
  std::shared_ptr<const AudioClip> LoadAudioClip(std::string_view path);
  /// Forgets cached sprites, clips and resolved folders (holders keep theirs).
  void ClearCache();

 private:
  bool CanonicalRoot() const;
  std::optional<std::filesystem::path> ResolveQuiet(std::string_view path, std::string& error) const;
  bool EntryConfined(const std::filesystem::path& entry, std::string_view resourcePath) const;
  bool ReadBorder(const std::string& spritePath, Sprite& sprite) const;
  std::shared_ptr<const Sprite> ReadSprite(const std::string& key, const std::filesystem::path& file,
                                           bool hasSidecar);

  std::filesystem::path root_;
  mutable std::filesystem::path canonicalRoot_;
  // Resource folder → its resolved path inside the root (content does not change while running).
  mutable std::unordered_map<std::string, std::filesystem::path> folders_;
  std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace Engine
