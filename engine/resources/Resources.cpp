/*
 * Turns slash-separated resource paths into files under one content root and loads text, JSON,
 * sprites and audio clips from them. Resolve logs what ResolveQuiet refuses, and ResolveQuiet
 * checks the path text first and then where symbolic links lead. Listings and loaders build on
 * these two, and file contents come through ReadFileBounded or the media header readers. The
 * canonical root and the folder cache are filled on demand, even by const calls. The sprite and
 * clip caches hold successful loads only, so a failed load is tried and logged again on the next
 * request.
 */
#include "engine/resources/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "engine/resources/FileText.h"
#include "engine/resources/MediaHeaders.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

// A path as it may appear in a log line: control bytes (a NUL above all) are escaped.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, the bytes of a UTF-8 letter are negative and would pass the `< 0x20`
    // test. As unsigned they stay above it and are kept, while a tab becomes \x09.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += fmt::format("\\x{:02X}", byte);
    } else {
      out += c;
    }
  }
  return out;
}

// Why the text of a resource path is refused, or empty when it is acceptable.
std::string_view PathProblem(std::string_view path) {
  // The empty path names the root folder, and returning here also keeps `front()` below from being
  // called on an empty view.
  if (path.empty()) return {};
  if (path.find('\0') != std::string_view::npos) return "contains a NUL byte";
  if (path.find('\\') != std::string_view::npos) return "contains a backslash (separate with '/')";
  if (path.front() == '/') return "is absolute";
  // Walks the segments between slashes. "a/../b" yields "a", then "..", and is refused; "a/" is
  // refused too, because the segment after its last slash is empty.
  for (size_t start = 0;;) {
    size_t end = path.find('/', start);
    std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (segment.empty()) return "has an empty segment";
    if (segment == "..") return "climbs out with '..'";
    if (segment == ".") return "has a '.' segment";
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
}

// Compares whole path components, not characters, so /data/content2 does not count as inside
// /data/content. The root itself counts as inside.
bool IsWithin(const fs::path& path, const fs::path& root) {
  auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return mismatch.first == root.end();
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The text must be longer than the suffix: a bare ".png" does not count as having the extension,
  // so at least one character is left for a name.
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The last segment of a resource path without its extension.
std::string BaseName(std::string_view path, size_t extensionSize) {
  // The caller must know that the name ends in an extension of `extensionSize` characters:
  // "Room/door.png" with 4 gives "door".
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name.substr(0, name.size() - extensionSize));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  return folder.empty() ? std::string(name) : fmt::format("{}/{}", folder, name);
}

// Views a sprite border as a record for ReadRecord.
struct BorderFields {
  Sprite::Border& border;
  template <class V> void Fields(V& v) {
    v("left", border.left);
    v("bottom", border.bottom);
    v("right", border.right);
    v("top", border.top);
  }
};

}  // namespace

Resources::Resources(fs::path root) : root_(std::move(root)) {}

bool Resources::CanonicalRoot() const {
  // Only success is remembered, so a root folder that appears later is still picked up by the next
  // call.
  if (!canonicalRoot_.empty()) return true;
  std::error_code ec;
  fs::path canonical = fs::canonical(root_, ec);
  if (ec || !fs::is_directory(canonical, ec)) return false;
  canonicalRoot_ = std::move(canonical);
  return true;
}

// Fills `error` instead of logging, so that a refusal found while resolving a parent folder is
// reported once, by the outer caller and under the full path asked for. Success does not mean that
// the file exists.
std::optional<fs::path> Resources::ResolveQuiet(std::string_view path, std::string& error) const {
  if (root_.empty()) {
    error = "no content root is set";
    return std::nullopt;
  }
  if (std::string_view problem = PathProblem(path); !problem.empty()) {
    error = fmt::format("the path {}", problem);
    return std::nullopt;
  }
  if (!CanonicalRoot()) {
    error = fmt::format("the content root {} is not a folder", root_.string());
    return std::nullopt;
  }
  std::error_code ec;
  // A file in a folder already resolved costs one look at the file itself: a rig names hundreds
  // of images in a few folders, and resolving every component of every path dominated its load.
  // A symbolic link as the last component still takes the full walk below.
  if (size_t slash = path.rfind('/'); slash != std::string_view::npos) {
    std::string folder(path.substr(0, slash));
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
      // Recurses one folder up at a time: "a/b/c.png" resolves "a/b", which resolves "a", and both
      // end up in `folders_`. The insertion must come after the recursive call, which adds entries
      // to the same map.
      std::optional<fs::path> real = ResolveQuiet(folder, error);
      if (!real) return std::nullopt;
      it = folders_.emplace(std::move(folder), std::move(*real)).first;
    }
    fs::path file = it->second / fs::path(std::string(path.substr(slash + 1)));
    // The folder is already known to lie inside the root and the last segment cannot be "..", so a
    // file that is not a link needs no further check. A missing file also returns here.
    if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
  }
  fs::path candidate = path.empty() ? canonicalRoot_ : canonicalRoot_ / fs::path(std::string(path));
  // Resolves every symbolic link along the existing part of the path.
  fs::path real = fs::weakly_canonical(candidate, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  // Must test the resolved path: `candidate` starts with the root by construction, even when a
  // link in it leads elsewhere.
  if (!IsWithin(real, canonicalRoot_)) {
    error = "a symbolic link leads outside the content root";
    return std::nullopt;
  }
  // weakly_canonical leaves a link with a missing target unresolved, so the link's own path would
  // pass the containment check above. It is refused here.
  if (fs::is_symlink(fs::symlink_status(candidate, ec)) && !fs::exists(candidate, ec)) {
    error = "a symbolic link leads nowhere";
    return std::nullopt;
  }
  return real;
}

std::optional<fs::path> Resources::Resolve(std::string_view path) const {
  std::string error;
  std::optional<fs::path> file = ResolveQuiet(path, error);
  if (!file) Log::Error("resource '{}' refused: {}", Printable(path), error);
  return file;
}

bool Resources::Exists(std::string_view path) const {
  std::optional<fs::path> file = Resolve(path);
  std::error_code ec;
  // A path that is merely missing gives false without a log line; a refused one has been logged by
  // Resolve.
  return file && fs::exists(*file, ec);
}

// Needs `canonicalRoot_` to be set, which the listings ensure by calling Resolve first. A link
// that leads outside drops just its own entry, and the listing goes on.
bool Resources::EntryConfined(const fs::path& entry, std::string_view resourcePath) const {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(entry, ec);
  if (!ec && IsWithin(real, canonicalRoot_)) return true;
  Log::Error("resource '{}' skipped: a symbolic link leads outside the content root", Printable(resourcePath));
  return false;
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view extension) const {
  std::vector<std::string> names;
  std::optional<fs::path> dir = Resolve(folder);
  if (!dir) return names;
  std::string suffix(extension);
  // Adding the dot makes "json" match "a.json" but not "notesjson".
  if (!suffix.empty() && suffix.front() != '.') suffix.insert(suffix.begin(), '.');
  std::error_code ec;
  // A missing folder simply has nothing in it.
  for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (!suffix.empty() && !EndsWith(name, suffix)) continue;
    std::error_code typeError;
    // The type test follows links, so a link to a file counts as a file. That is why links then
    // need the confinement check.
    if (!it->is_regular_file(typeError)) continue;
    if (it->is_symlink(typeError) && !EntryConfined(it->path(), JoinPath(folder, name))) continue;
    names.push_back(std::move(name));
  }
  // std::string compares bytes as unsigned char: "B" < "a" < "b" < "é".
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Resources::ListFolders(std::string_view folder) const {
  std::vector<std::string> names;
  std::optional<fs::path> dir = Resolve(folder);
  if (!dir) return names;
  std::error_code ec;
  for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    std::error_code typeError;
    // Follows links as well: a linked folder is listed as long as its target lies inside the root.
    if (!it->is_directory(typeError)) continue;
    if (it->is_symlink(typeError) && !EntryConfined(it->path(), JoinPath(folder, name))) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> Resources::LoadText(std::string_view path, size_t maxBytes) const {
  std::optional<fs::path> file = Resolve(path);
  if (!file) return std::nullopt;
  FileRead read = ReadFileBounded(*file, maxBytes);
  // A folder is reported as not found, just like a missing file; Problem words the remaining
  // failures, such as a file over the limit.
  if (read.status == FileRead::Status::Missing || read.status == FileRead::Status::NotAFile) {
    Log::Error("resource '{}' not found", Printable(path));
    return std::nullopt;
  }
  if (!read.ok()) {
    Log::Error("resource '{}' {}", Printable(path), read.Problem(maxBytes));
    return std::nullopt;
  }
  return std::move(read.text);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path, size_t maxBytes) const {
  std::optional<std::string> text = LoadText(path, maxBytes);
  if (!text) return std::nullopt;
  return ParseJson(*text, path);
}

bool Resources::ReadBorder(const std::string& spritePath, Sprite& sprite) const {
  std::string sidecar = spritePath + ".json";
  // The sidecar is optional: without one the sprite keeps its zero border, and that counts as
  // success.
  if (!Exists(sidecar)) return true;
  std::optional<nlohmann::json> json = LoadJson(sidecar);
  if (!json) return false;
  Sprite::Border border;
  BorderFields fields{border};
  // A false from ReadRecord ends the read only if the JSON is not an object; otherwise the border
  // goes on to the checks below.
  if (!ReadRecord(*json, fields, sidecar) && !json->is_object()) return false;
  bool finite = std::isfinite(border.left) && std::isfinite(border.right) && std::isfinite(border.bottom) &&
                std::isfinite(border.top);
  // Opposite insets may meet but not overlap: on a sprite 40 pixels wide, left 20 and right 20
  // fit, while left 30 and right 20 make 50 and are rejected.
  bool fits = finite && border.left >= 0 && border.right >= 0 && border.bottom >= 0 && border.top >= 0 &&
              border.left + border.right <= static_cast<float>(sprite.width) &&
              border.bottom + border.top <= static_cast<float>(sprite.height);
  if (!fits) {
    Log::Error("{}: border (left {}, bottom {}, right {}, top {}) does not fit a {}x{} sprite; ignored", sidecar,
               border.left, border.bottom, border.right, border.top, sprite.width, sprite.height);
    return false;
  }
  sprite.border = border;
  return true;
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) {
  std::string key(path);
  // The extension is added before the cache lookup, so "Room/door" and "Room/door.png" share one
  // entry.
  if (!EndsWith(key, ".png")) key += ".png";
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  std::optional<fs::path> file = Resolve(key);
  if (!file) return nullptr;
  std::error_code ec;
  if (!fs::is_regular_file(*file, ec)) {
    Log::Error("sprite '{}' not found", Printable(key));
    return nullptr;
  }
  return ReadSprite(key, *file, true);
}

// `file` is the confined, existing regular file of `key`; `hasSidecar` false when a listing
// showed there is no border sidecar.
std::shared_ptr<const Sprite> Resources::ReadSprite(const std::string& key, const fs::path& file, bool hasSidecar) {
  std::string error;
  std::optional<PngSize> size = ReadPngSize(file, error);
  if (!size) {
    Log::Error("sprite '{}' is broken: {}", Printable(key), error);
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = BaseName(key, 4);
  sprite->width = size->width;
  sprite->height = size->height;
  sprite->file = file;
  // The result is ignored on purpose of the flow here: a bad sidecar is logged and the sprite
  // still loads, with a zero border.
  if (hasSidecar) ReadBorder(key, *sprite);
  sprites_.emplace(key, sprite);
  return sprite;
}

std::vector<std::shared_ptr<const Sprite>> Resources::LoadSprites(std::span<const std::string> paths) {
  // One listing per folder for this call only: the names it saw and whether each is a plain
  // file (not a link, which still takes the full walk).
  struct Listing {
    fs::path dir;
    bool ok = false;
    std::unordered_map<std::string, bool> plain;
  };
  std::unordered_map<std::string, Listing> listings;
  std::vector<std::shared_ptr<const Sprite>> out;
  out.reserve(paths.size());
  // Each pass adds exactly one element, null for a failed load, so results line up with `paths`. A
  // repeated path finds the sprite cached by its first load.
  for (const std::string& path : paths) {
    std::string key(path);
    if (!EndsWith(key, ".png")) key += ".png";
    if (auto it = sprites_.find(key); it != sprites_.end()) {
      out.push_back(it->second);
      continue;
    }
    size_t slash = key.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : key.substr(0, slash);
    std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    auto [it, fresh] = listings.try_emplace(folder);
    Listing& listing = it->second;
    if (fresh && PathProblem(folder).empty()) {
      std::string error;
      std::optional<fs::path> dir = ResolveQuiet(folder, error);
      std::error_code ec;
      if (dir) {
        listing.dir = std::move(*dir);
        listing.ok = true;
        for (fs::directory_iterator e(listing.dir, ec), end; !ec && e != end; e.increment(ec)) {
          // The entry's type comes with the listing; no look at each file.
          std::error_code typeError;
          bool plain = !e->is_symlink(typeError) && !typeError && e->is_regular_file(typeError) && !typeError;
          listing.plain.emplace(e->path().filename().string(), plain);
        }
        // A listing that broke off halfway cannot show that a file or its sidecar is absent, so
        // the whole folder falls back to LoadSprite.
        if (ec) listing.ok = false;
      }
    }
    auto entry = listing.ok && PathProblem(name).empty() ? listing.plain.find(name) : listing.plain.end();
    if (entry == listing.plain.end() || !entry->second) {
      // LoadSprite resolves the path itself and logs the reason for a failure, which is why the
      // `error` from the folder lookup above can be dropped.
      out.push_back(LoadSprite(key));
      continue;
    }
    out.push_back(ReadSprite(key, listing.dir / fs::path(name), listing.plain.count(name + ".json") > 0));
  }
  return out;
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(std::string_view path) {
  std::string requested(path);
  if (auto it = clips_.find(requested); it != clips_.end()) return it->second;
  // Checks the path as given before any extension is tried, so a refused path is logged once and
  // not again for each candidate.
  if (!Resolve(requested)) return nullptr;
  std::string key = requested;
  if (!EndsWith(key, ".wav") && !EndsWith(key, ".ogg")) {
    // With both files present, .wav wins over .ogg.
    if (Exists(requested + ".wav")) {
      key = requested + ".wav";
    } else if (Exists(requested + ".ogg")) {
      key = requested + ".ogg";
    } else {
      Log::Error("audio clip '{}' not found (tried .wav and .ogg)", Printable(requested));
      return nullptr;
    }
    if (auto it = clips_.find(key); it != clips_.end()) {
      clips_.emplace(requested, it->second);
      return it->second;
    }
  }
  std::optional<fs::path> file = Resolve(key);
  if (!file) return nullptr;
  std::error_code ec;
  if (!fs::is_regular_file(*file, ec)) {
    Log::Error("audio clip '{}' not found", Printable(key));
    return nullptr;
  }
  std::string error;
  std::optional<AudioInfo> info = ReadAudioInfo(*file, error);
  if (!info) {
    Log::Error("audio clip '{}' is broken: {}", Printable(key), error);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  // Both accepted extensions are 4 characters long, dot included.
  clip->name = BaseName(key, 4);
  clip->length = info->length;
  clip->sampleRate = info->sampleRate;
  clip->channels = info->channels;
  clip->file = *file;
  clips_.emplace(key, clip);
  // A request without an extension is stored under its own spelling too, so "sfx/hit" is found at
  // once next time and shares the clip of "sfx/hit.wav".
  if (requested != key) clips_.emplace(requested, clip);
  return clip;
}

// The canonical root is kept, so the root folder is not resolved again after this call.
void Resources::ClearCache() {
  sprites_.clear();
  clips_.clear();
  folders_.clear();
}

}  // namespace Engine
