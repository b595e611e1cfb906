#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

/// One stored preference: an int, a float or a string.
using PrefsValue = std::variant<int, float, std::string>;

/// Everything a backend holds, as loaded at start-up.
struct PrefsSnapshot {
  std::unordered_map<std::string, PrefsValue> values;
};

/// One transaction: first delete everything (when `deleteAll`), then the deletes, then the upserts.
/// A key appears at most once across `upserts` and `deletes`.
struct PrefsChanges {
  bool deleteAll = false;
  std::vector<std::pair<std::string, PrefsValue>> upserts;
  std::vector<std::string> deletes;
  bool empty() const { return !deleteAll && upserts.empty() && deletes.empty(); }
};

/// Where preferences persist. The store calls `Load` once and `Commit` at most once a frame.
/// Implementations never throw; failures are logged and reported by return value.
class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  virtual PrefsSnapshot Load() = 0;
  /// Applies `changes` atomically; false when nothing was written.
  virtual bool Commit(const PrefsChanges& changes) = 0;
  /// A read-only backend keeps values readable; the store then skips commits.
  virtual bool readOnly() const { return false; }
};

}  // namespace Engine
