/*
 * Keeps downloaded bundles on disk and hands one out only if it matches what the settings promise.
 * Reading and storing both begin by checking the settings, because the name and version become the
 * file's path, and both end in the same verification of hash, content and identity. Storing goes
 * through a side file that is renamed once its contents have been read back and verified, so an
 * interrupted write does not leave a half-written bundle under the final name.
 */
#include "engine/bundles/BundleCache.h"

#include <algorithm>
#include <fstream>
#include <vector>
#include <system_error>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/resources/FileText.h"

namespace fs = std::filesystem;

namespace Engine {

std::string SettingsProblem(const BundleSettings& s) {
  if (!IsBundleName(s.name)) return "name \"" + std::string(Limits::CutToBytes(s.name, 64)) + "\" is not a bundle name";
  std::string scheme = s.url.substr(0, 8);
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (scheme != "https://" || s.url.size() <= 8) return "url is not https";
  if (s.version < 1 || s.version > Limits::MaxBundleVersion) return "version is not from 1 to " +
                                                                    std::to_string(Limits::MaxBundleVersion);
  Sha256Digest digest;
  if (!ParseSha256Hex(s.sha256, digest)) return "sha256 is not 64 hex digits";
  // The negated form also refuses a NaN timeout, which would slip through a plain "too small or
  // too large" test.
  if (!(s.timeoutSeconds > 0 && s.timeoutSeconds <= Limits::MaxBundleDownloadSeconds))
    return "timeout is not above 0 and up to " + std::to_string(static_cast<int>(Limits::MaxBundleDownloadSeconds)) +
           " s";
  if (s.maxBytes == 0 || s.maxBytes > Limits::MaxBundleBytes)
    return "size limit is not above 0 and up to " + std::to_string(Limits::MaxBundleBytes) + " bytes";
  return "";
}

std::optional<Bundle> VerifyBundle(const BundleSettings& settings, std::string bytes, std::string_view label,
                                   std::string* error) {
  Sha256Digest expected;
  // The hash comes first, so the bundle parser only runs on bytes the settings vouch for.
  if (!ParseSha256Hex(settings.sha256, expected) || Sha256(bytes) != expected) {
    if (error) *error = std::string(label) + ": does not match the expected sha256";
    return std::nullopt;
  }
  std::optional<Bundle> bundle = ReadBundle(std::move(bytes), label, error);
  // A matching hash does not prove the settings agree with the manifest: a wrong version beside
  // the right hash is caught here.
  if (bundle && (bundle->name() != settings.name || bundle->version() != settings.version)) {
    if (error)
      *error = std::string(label) + ": is " + bundle->name() + " version " + std::to_string(bundle->version()) +
               ", not " + settings.name + " version " + std::to_string(settings.version);
    return std::nullopt;
  }
  return bundle;
}

BundleCache::BundleCache(fs::path root) : root_(std::move(root)) {}

fs::path BundleCache::PathFor(const BundleSettings& s) const {
  return root_ / s.name / (std::to_string(s.version) + ".bundle");
}

std::optional<Bundle> BundleCache::Read(const BundleSettings& settings) const {
  // Must come before PathFor: a valid bundle name has no slash or dot, so the path built from it
  // stays under the root.
  if (!SettingsProblem(settings).empty()) return std::nullopt;
  fs::path file = PathFor(settings);
  FileRead read = ReadFileBounded(file, std::min(settings.maxBytes, Limits::MaxBundleBytes));
  // A missing file is an ordinary cache miss, so it skips the warning and the deletion below.
  if (read.status == FileRead::Status::Missing) return std::nullopt;
  std::string error;
  std::optional<Bundle> bundle;
  if (read.ok())
    bundle = VerifyBundle(settings, std::move(read.text), file.string(), &error);
  else
    error = file.string() + " " + read.Problem(settings.maxBytes);
  if (!bundle) {
    Log::Warn("bundle cache: {}; the copy is deleted and fetched again", error);
    std::error_code ec;
    // A failed deletion is ignored; the caller gets nullopt either way, and the next read verifies
    // the file again.
    fs::remove(file, ec);
  }
  return bundle;
}

std::optional<Bundle> BundleCache::Store(const BundleSettings& settings, std::string bytes, std::string* error) const {
  std::string problem = SettingsProblem(settings);
  if (!problem.empty()) {
    if (error) *error = settings.name + ": " + problem;
    return std::nullopt;
  }
  if (bytes.size() > settings.maxBytes) {
    if (error) *error = settings.name + ": is larger than " + std::to_string(settings.maxBytes) + " bytes";
    return std::nullopt;
  }
  // The expected hash is checked before anything touches the disk, so a bad download leaves the
  // cache as it was; the whole bundle is verified on the copy read back, before it is renamed.
  Sha256Digest expected{};
  if (!ParseSha256Hex(settings.sha256, expected) || Sha256(bytes) != expected) {
    if (error) *error = settings.url + ": does not match the expected sha256";
    return std::nullopt;
  }
  std::string why;
  fs::path file = PathFor(settings);
  fs::path aside = file;
  // Appended to the full name, as in "3.bundle.part", so the side file shares the final file's
  // folder and the rename need not cross file systems.
  aside += ".part";
  std::error_code ec;
  // The error is not looked at here: without the folder the stream cannot open, and the write
  // check below reports it.
  fs::create_directories(file.parent_path(), ec);
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check because buffered bytes may only be written at this point, and a
    // failure then sets the stream's error state.
    out.close();
    if (!out) {
      fs::remove(aside, ec);
      if (error) *error = aside.string() + ": could not be written";
      return std::nullopt;
    }
  }
  // Only the copy read back is kept in memory from here on: a big bundle is held twice at most.
  std::string().swap(bytes);
  // What reached the disk is what gets verified: a short write or a full disk shows here.
  FileRead back = ReadFileBounded(aside, settings.maxBytes);
  std::optional<Bundle> bundle;
  if (back.ok()) bundle = VerifyBundle(settings, std::move(back.text), aside.string(), &why);
  if (!bundle) {
    fs::remove(aside, ec);
    if (error) *error = back.ok() ? why : aside.string() + ": could not be read back";
    return std::nullopt;
  }
  // Replaces a copy of the same version if there is one. Until this succeeds, earlier copies in
  // the folder are untouched.
  fs::rename(aside, file, ec);
  if (ec) {
    fs::remove(aside, ec);
    if (error) *error = file.string() + ": could not be put in place";
    return std::nullopt;
  }
  // Other versions (and leftovers of interrupted writes) of this bundle are no longer wanted.
  std::vector<fs::path> stale;
  // Paths are gathered first and removed afterwards, so the folder does not change while it is
  // being walked. Errors in this cleanup do not fail the store, as the new copy is already in
  // place.
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec))
    if (entry.path() != file) stale.push_back(entry.path());
  for (const fs::path& old : stale) fs::remove(old, ec);
  return bundle;
}

}  // namespace Engine
