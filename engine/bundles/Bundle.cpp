/*
 * Packs named files and a JSON manifest into one block of bytes, and unpacks such a block only
 * after checking all of it. The layout is a fixed header, the manifest text, then the file
 * contents back to back in manifest order; no offsets are stored, so the reader finds each file by
 * adding up the sizes before it. Manifest checks report a bare reason, to which the reader adds
 * the caller's label. The writer computes sizes and hashes itself, then runs the reader over its
 * own output, so both sides share one set of rules.
 */
#include "engine/bundles/Bundle.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <set>

#include "engine/core/Limits.h"

namespace Engine {

namespace {

constexpr char Magic[8] = {'S', 'W', 'X', 'B', 'U', 'N', 'D', 'L'};
// 16 bytes: the magic, then the format version at offset 8 and the manifest's size at offset 12.
constexpr size_t HeaderBytes = sizeof Magic + 4 + 4;

// Little-endian whatever the host's byte order, starting from the last byte: 01 02 00 00 gives
// 0x0201, or 513. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over
// the bits already gathered.
uint32_t ReadU32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(p[i]);
  return v;
}

// The inverse of ReadU32, lowest byte first: 513 is appended as 01 02 00 00.
void WriteU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool Fail(std::string* error, std::string_view label, const std::string& why) {
  if (error) *error = std::string(label) + ": " + why;
  return false;
}

// A bounded list of distinct bundle paths under `key`.
bool ReadPathList(const nlohmann::json& json, const char* key, size_t limit, std::vector<std::string>& out,
                  std::string& why) {
  if (!json.is_array()) {
    why = std::string("\"") + key + "\" is not a list";
    return false;
  }
  // Checked before the loop, so an oversized list is refused without looking at its entries.
  if (json.size() > limit) {
    why = std::string("\"") + key + "\" lists " + std::to_string(json.size()) + " entries, more than the " +
          std::to_string(limit) + " allowed";
    return false;
  }
  std::set<std::string, std::less<>> seen;
  for (const auto& entry : json) {
    if (!entry.is_string() || !IsBundlePath(entry.get_ref<const std::string&>())) {
      why = std::string("\"") + key + "\" holds a bad path";
      return false;
    }
    const std::string& path = entry.get_ref<const std::string&>();
    if (!seen.insert(path).second) {
      why = std::string("\"") + key + "\" lists \"" + path + "\" twice";
      return false;
    }
    out.push_back(path);
  }
  return true;
}

bool ReadManifest(std::string_view text, BundleManifest& m, std::string& why) {
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test turns into an ordinary refusal.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    why = "the manifest is not a JSON object";
    return false;
  }
  // Unknown members are refused, not ignored, so a new manifest member has to be added here as
  // well as in ManifestJson, or written bundles will not read back.
  for (const auto& [key, value] : json.items()) {
    if (key != "name" && key != "version" && key != "files" && key != "object" && key != "scenes") {
      why = "the manifest has an unknown member \"" + key + "\"";
      return false;
    }
  }
  auto name = json.find("name");
  if (name == json.end() || !name->is_string() || !IsBundleName(name->get_ref<const std::string&>())) {
    why = "the manifest's \"name\" is missing or not a bundle name";
    return false;
  }
  m.name = name->get<std::string>();
  auto version = json.find("version");
  // An unsigned number too large for int64_t turns negative in the conversion, so the lower bound
  // refuses it.
  if (version == json.end() || !version->is_number_integer() || version->get<int64_t>() < 1 ||
      version->get<int64_t>() > Limits::MaxBundleVersion) {
    why = "the manifest's \"version\" is missing or not a whole number from 1 to " +
          std::to_string(Limits::MaxBundleVersion);
    return false;
  }
  m.version = static_cast<int>(version->get<int64_t>());

  auto files = json.find("files");
  if (files == json.end() || !files->is_array()) {
    why = "the manifest has no \"files\" list";
    return false;
  }
  if (files->size() > Limits::MaxBundleFiles) {
    why = "the manifest lists " + std::to_string(files->size()) + " files, more than the " +
          std::to_string(Limits::MaxBundleFiles) + " allowed";
    return false;
  }
  // Outlives the loop on purpose: the object's children are looked up in it further down.
  std::set<std::string, std::less<>> paths;
  for (size_t i = 0; i < files->size(); ++i) {
    const auto& f = (*files)[i];
    std::string where = "file " + std::to_string(i + 1);
    // Exactly three members, with all three names present, leaves no room for an extra one.
    if (!f.is_object() || f.size() != 3 || !f.contains("path") || !f.contains("size") || !f.contains("sha256")) {
      why = where + " is not {\"path\", \"size\", \"sha256\"}";
      return false;
    }
    const auto& path = f["path"];
    if (!path.is_string() || !IsBundlePath(path.get_ref<const std::string&>())) {
      why = where + " has a path that is absolute, holds \"..\" or is otherwise not a resource path";
      return false;
    }
    BundleFile file;
    file.path = path.get<std::string>();
    if (!paths.insert(file.path).second) {
      why = "\"" + file.path + "\" is listed twice";
      return false;
    }
    const auto& size = f["size"];
    // The parser stores non-negative whole numbers as unsigned, so -1 and 1.0 both fail here. The
    // limit is tested at 64 bits, before the value is narrowed to size_t.
    if (!size.is_number_unsigned() || size.get<uint64_t>() > Limits::MaxBundleBytes) {
      why = "\"" + file.path + "\" has a size that is not a whole number up to " +
            std::to_string(Limits::MaxBundleBytes);
      return false;
    }
    file.size = static_cast<size_t>(size.get<uint64_t>());
    const auto& sha = f["sha256"];
    if (!sha.is_string() || !ParseSha256Hex(sha.get_ref<const std::string&>(), file.sha256)) {
      why = "\"" + file.path + "\" has a sha256 that is not 64 hex digits";
      return false;
    }
    m.files.push_back(std::move(file));
  }

  // The object is optional, but once present it needs both members, and its children must be files
  // this bundle carries.
  if (auto object = json.find("object"); object != json.end()) {
    if (!object->is_object() || object->size() != 2 || !object->contains("name") || !object->contains("children")) {
      why = "\"object\" is not {\"name\", \"children\"}";
      return false;
    }
    const auto& objectName = (*object)["name"];
    if (!objectName.is_string() || !IsBundleName(objectName.get_ref<const std::string&>())) {
      why = "\"object\" has a bad name";
      return false;
    }
    m.objectName = objectName.get<std::string>();
    if (!ReadPathList((*object)["children"], "children", Limits::MaxBundleChildren, m.children, why)) return false;
    for (const std::string& child : m.children) {
      if (!paths.contains(child)) {
        why = "child \"" + child + "\" is not one of the bundle's files";
        return false;
      }
    }
  }

  if (auto scenes = json.find("scenes"); scenes != json.end()) {
    if (!ReadPathList(*scenes, "scenes", Limits::MaxBundleScenes, m.scenes, why)) return false;
    // ReadPathList already refused equal paths, but different paths can still share a name:
    // "a/menu.x" and "b/menu.y" both give "menu".
    std::set<std::string> names;
    for (const std::string& scene : m.scenes) {
      std::string sceneName = SceneNameOfPath(scene);
      if (!IsBundleName(sceneName)) {
        why = "scene \"" + scene + "\" does not end in a scene name";
        return false;
      }
      if (!names.insert(sceneName).second) {
        why = "scene \"" + sceneName + "\" is listed twice";
        return false;
      }
    }
  }
  return true;
}

nlohmann::json ManifestJson(const BundleManifest& m) {
  nlohmann::json files = nlohmann::json::array();
  for (const BundleFile& f : m.files)
    files.push_back({{"path", f.path}, {"size", f.size}, {"sha256", ToHex(f.sha256)}});
  nlohmann::json json = {{"name", m.name}, {"version", m.version}, {"files", std::move(files)}};
  // Left out when the name is empty, because ReadManifest takes a missing object but refuses one
  // with an empty name.
  if (!m.objectName.empty()) json["object"] = {{"name", m.objectName}, {"children", m.children}};
  if (!m.scenes.empty()) json["scenes"] = m.scenes;
  return json;
}

}  // namespace

bool IsBundlePath(std::string_view path) {
  if (path.empty() || path.size() > Limits::MaxBundlePathBytes || path.front() == '/') return false;
  size_t start = 0;
  // The bound includes path.size() so that a trailing slash is caught: for "a/" the second round
  // starts at 2, finds an empty segment and refuses the path.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  // Without the unsigned cast, bytes of 0x80 and above would be negative where char is signed, and
  // UTF-8 paths would be refused as control characters.
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7F || c == ':') return false;
  return true;
}

bool IsBundleName(std::string_view name) {
  if (name.empty() || name.size() > Limits::MaxBundleNameBytes) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

std::string SceneNameOfPath(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last dot after the last slash counts, and a leading dot is no extension: ".x" stays
  // ".x". "menu.v2.x" gives "menu.v2", which ReadManifest then refuses because a scene name may
  // not hold a dot.
  size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

// The view points into this bundle's own bytes, so it must not be used after the bundle is
// destroyed, moved or assigned to.
std::optional<std::string_view> Bundle::File(std::string_view path) const {
  auto it = index_.find(path);
  if (it == index_.end()) return std::nullopt;
  return std::string_view(data_).substr(it->second.first, it->second.second);
}

std::vector<std::string> Bundle::SceneNames() const {
  std::vector<std::string> names;
  for (const std::string& scene : manifest_.scenes) names.push_back(SceneNameOfPath(scene));
  return names;
}

std::optional<Bundle> ReadBundle(std::string data, std::string_view label, std::string* error) {
  if (data.size() > Limits::MaxBundleBytes) {
    Fail(error, label, "is " + std::to_string(data.size()) + " bytes, more than the " +
                           std::to_string(Limits::MaxBundleBytes) + " allowed");
    return std::nullopt;
  }
  if (data.size() < HeaderBytes || std::memcmp(data.data(), Magic, sizeof Magic) != 0) {
    Fail(error, label, "is not a bundle");
    return std::nullopt;
  }
  uint32_t format = ReadU32(data.data() + 8);
  if (format != BundleFormatVersion) {
    Fail(error, label, "has bundle format " + std::to_string(format) + "; this game reads " +
                           std::to_string(BundleFormatVersion));
    return std::nullopt;
  }
  uint32_t manifestBytes = ReadU32(data.data() + 12);
  // The subtraction cannot wrap, since data is known to hold at least the header. In a 100-byte
  // file the manifest may take up to 84 bytes. Testing this before the substr matters, because
  // substr would quietly shorten a size that runs past the end.
  if (manifestBytes > Limits::MaxBundleManifestBytes || manifestBytes > data.size() - HeaderBytes) {
    Fail(error, label, "has a manifest size past its limit or the file's end");
    return std::nullopt;
  }
  Bundle bundle;
  std::string why;
  if (!ReadManifest(std::string_view(data).substr(HeaderBytes, manifestBytes), bundle.manifest_, why)) {
    Fail(error, label, why);
    return std::nullopt;
  }
  // From here on offset never exceeds data.size(), which keeps the subtraction in the loop from
  // wrapping. With 100 bytes and a 40-byte manifest, offset starts at 56 and 44 bytes remain;
  // files of 30 and 14 move it to 86 and then to 100.
  size_t offset = HeaderBytes + manifestBytes;
  for (const BundleFile& f : bundle.manifest_.files) {
    if (f.size > data.size() - offset) {
      Fail(error, label, "is cut short: \"" + f.path + "\" runs past the file's end");
      return std::nullopt;
    }
    if (Sha256(std::string_view(data).substr(offset, f.size)) != f.sha256) {
      Fail(error, label, "\"" + f.path + "\" does not match its sha256");
      return std::nullopt;
    }
    // Offsets are stored instead of views, so the index stays right when the bytes are moved into
    // the bundle below and when the bundle itself is moved.
    bundle.index_.emplace(f.path, std::make_pair(offset, f.size));
    offset += f.size;
  }
  // Content must end exactly at the last file, so bytes the manifest does not account for are
  // refused too.
  if (offset != data.size()) {
    Fail(error, label, std::to_string(data.size() - offset) + " bytes follow the last file");
    return std::nullopt;
  }
  // Moved last, because the manifest and hash checks above still read from data.
  bundle.data_ = std::move(data);
  return bundle;
}

std::optional<std::string> WriteBundle(const BundleManifest& manifest, const std::vector<BundleInput>& files,
                                       std::string* error) {
  BundleManifest m = manifest;
  // A file list in the caller's manifest is ignored; the entries are rebuilt from the actual
  // bytes.
  m.files.clear();
  size_t total = 0;
  for (const BundleInput& in : files) {
    m.files.push_back({in.path, in.bytes.size(), Sha256(in.bytes)});
    total += in.bytes.size();
  }
  std::string text = ManifestJson(m).dump();
  // Stops oversized input before the output is assembled, and before the manifest's size is cast
  // to 32 bits. The total leaves out header and manifest; ReadBundle measures the whole result
  // below.
  if (text.size() > Limits::MaxBundleManifestBytes || total > Limits::MaxBundleBytes) {
    Fail(error, m.name, "is too big for a bundle");
    return std::nullopt;
  }
  std::string out(Magic, sizeof Magic);
  WriteU32(out, BundleFormatVersion);
  WriteU32(out, static_cast<uint32_t>(text.size()));
  out += text;
  for (const BundleInput& in : files) out += in.bytes;
  // Whatever would be refused on reading is refused here, with the same reason.
  std::string why;
  // Passes a copy, since ReadBundle takes over its argument and out is still to be returned. Peak
  // memory is therefore at least twice the bundle's size.
  if (!ReadBundle(out, m.name, &why)) {
    if (error) *error = why;
    return std::nullopt;
  }
  return out;
}

}  // namespace Engine
