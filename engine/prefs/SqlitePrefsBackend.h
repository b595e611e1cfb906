#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/prefs/PrefsBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// Preferences in one SQLite file (WAL journal, synchronous=NORMAL): a crash loses at most the
/// last uncommitted frame and never corrupts the file. A corrupted or foreign file is moved aside
/// to `<file>.corrupt-<yyyyMMdd-HHmmss>` and the store starts fresh; a file without write
/// permission opens read-only. Failures are logged, never thrown.
class SqlitePrefsBackend : public PrefsBackend {
 public:
  /// Schema version kept in `PRAGMA user_version`.
  static constexpr int SchemaVersion = 1;

  /// Opens or creates `file` (and its folder).
  explicit SqlitePrefsBackend(std::filesystem::path file);
  ~SqlitePrefsBackend() override;
  SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
  SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

  /// Reads `file` and changes nothing: never creates, moves or writes a file (nor a journal).
  /// Null, with the reason in `error`, for a missing, damaged or foreign file or a folder.
  static std::optional<PrefsSnapshot> Peek(const std::filesystem::path& file, std::string& error);

  PrefsSnapshot Load() override;
  bool Commit(const PrefsChanges& changes) override;
  /// True for a file without write permission, and when no file could be opened at all.
  bool readOnly() const override { return readOnly_; }

  const std::filesystem::path& file() const { return file_; }
  /// Where an unusable file was moved on opening, if one was.
  const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

 private:
  struct PeekTag {};
  SqlitePrefsBackend(std::filesystem::path file, PeekTag);
  enum class Probe { Fresh, Valid, Broken, Failed };
  void Open();
  bool OpenConnection(bool readOnlyFile, bool immutable);
  Probe Inspect(std::string& reason);
  bool CreateSchema();
  bool Prepare();
  bool MoveAside(const std::string& reason);
  void Close();
  bool Exec(const char* sql);
  std::string ErrorText() const;

  std::filesystem::path file_;
  std::optional<std::filesystem::path> movedAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  bool readOnly_ = false;
  bool hasTable_ = false;
};

}  // namespace Engine
