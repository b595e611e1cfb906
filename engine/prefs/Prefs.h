#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/FrameSystem.h"
#include "engine/prefs/PrefsBackend.h"

namespace Engine {

/// The preferences store: ints, floats and strings by key. Sets land in memory at once; the
/// changes of a frame commit to the backend in one transaction at the frame's end, on `Save()`
/// and on quit. A stored string longer than Limits::MaxStoredStringBytes reads as absent. A key holds one type: setting another type replaces it, and reading it as
/// another type gives the default.
class Prefs : public FrameSystem {
 public:
  /// A null backend keeps everything in memory.
  explicit Prefs(std::unique_ptr<PrefsBackend> backend);
  ~Prefs() override;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  /// The stored string of `key`, or null when the key holds none; valid until the next change.
  const std::string* FindString(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Commits the pending changes now.
  void Save();

  /// True when the backend cannot write: values are readable, changes stay in memory.
  bool readOnly() const;
  /// Changes not yet committed.
  bool hasPendingChanges() const { return deleteAllPending_ || !dirty_.empty(); }
  /// `{"ints":{...},"floats":{...},"strings":{...}}`, keys sorted byte-wise.
  std::string ToJson() const;

  /// `$XDG_DATA_HOME/swoonix/prefs.db`, else `~/.local/share/swoonix/prefs.db`.
  static std::filesystem::path DefaultFile();

  void FrameEnd() override { Commit(); }
  void ApplicationQuit() override { Commit(); }

 private:
  void Set(const std::string& key, PrefsValue value);
  void Commit();
  void DropOversizedStrings();

  std::unique_ptr<PrefsBackend> backend_;
  // Hashed: game keys share long prefixes, which make ordered comparisons slow.
  std::unordered_map<std::string, PrefsValue> values_;
  std::unordered_set<std::string> dirty_;
  bool deleteAllPending_ = false;
  bool readOnlyReported_ = false;
  bool commitFailing_ = false;
};

}  // namespace Engine
