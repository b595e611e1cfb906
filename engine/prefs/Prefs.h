#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/FrameSystem.h"
#include "engine/core/Limits.h"
#include "engine/prefs/PrefsBackend.h"

namespace Engine {

/// The preferences store: ints, floats and strings by key. Sets land in memory at once; the
/// changes of a frame commit to the backend in one transaction at the frame's end, on `Save()`
/// and on quit. A stored string longer than Limits::MaxStoredStringBytes reads as absent. A key holds one type: setting another type replaces it, and reading it as
/// another type gives the default.
/// How much the store takes (the game's figures are in Limits.h; tests may set smaller ones).
struct PrefsLimits {
  size_t maxKeys = Limits::MaxStoredKeys;
  size_t maxBytes = Limits::MaxStoredBytes;
};

class Prefs : public FrameSystem {
 public:
  /// A null backend keeps everything in memory.
  explicit Prefs(std::unique_ptr<PrefsBackend> backend, PrefsLimits limits = {});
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
  const PrefsLimits& limits() const { return limits_; }
  /// `{"ints":{...},"floats":{...},"strings":{...}}`, keys sorted byte-wise.
  std::string ToJson() const;

  /// Keys held, and their bytes as the store's limits count them (Limits::MaxStoredKeys, MaxStoredBytes).
  size_t keyCount() const { return values_.size(); }
  size_t storedBytes() const { return bytes_; }
  /// New keys and bytes the store still takes before its limits.
  size_t roomKeys() const { return values_.size() < limits_.maxKeys ? limits_.maxKeys - values_.size() : 0; }
  size_t roomBytes() const { return bytes_ < limits_.maxBytes ? limits_.maxBytes - bytes_ : 0; }
  /// What `key` holding `value` counts towards MaxStoredBytes: the key's bytes plus the string's, or 4.
  static size_t Cost(const std::string& key, const PrefsValue& value);
  /// What `key` counts now (0 when absent).
  size_t CostOf(const std::string& key) const;

  /// `$XDG_DATA_HOME/swoonix/prefs.db`, else `~/.local/share/swoonix/prefs.db`.
  static std::filesystem::path DefaultFile();

  void FrameEnd() override { Commit(); }
  int64_t IdleFrames(int64_t, int64_t, int64_t limit) const override { return hasPendingChanges() ? 0 : limit; }
  void ApplicationQuit() override { Commit(); }

 private:
  void Set(const std::string& key, PrefsValue value);
  void Commit();
  void DropOversizedStrings();
  void Refuse(const std::string& key, const std::string& why);

  std::unique_ptr<PrefsBackend> backend_;
  // Hashed: game keys share long prefixes, which make ordered comparisons slow.
  std::unordered_map<std::string, PrefsValue> values_;
  std::unordered_set<std::string> dirty_;
  bool deleteAllPending_ = false;
  bool readOnlyReported_ = false;
  bool commitFailing_ = false;
  PrefsLimits limits_;
  size_t bytes_ = 0;
  bool limitReported_ = false;
};

}  // namespace Engine
