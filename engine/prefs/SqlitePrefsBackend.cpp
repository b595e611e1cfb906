#include "engine/prefs/SqlitePrefsBackend.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace Engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* TypeInt = "int";
constexpr const char* TypeFloat = "float";
constexpr const char* TypeString = "string";

// The one object of a store, as SQLite keeps its text in sqlite_schema.
constexpr const char* TableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";
constexpr const char* SelectSql = "SELECT key, type, value FROM prefs";
constexpr const char* UpsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* DeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* DeleteAllSql = "DELETE FROM prefs";

bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string LocalTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  return fs::path(path.string() + std::string(suffix));
}

bool PathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// SQLite URIs take the path percent-encoded.
std::string FileUri(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  std::string uri = "file:";
  for (unsigned char c : (ec ? path : absolute).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Steps a one-row statement that yields an integer.
int QueryInt(sqlite3* db, const char* sql, int& value) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      value = sqlite3_column_int(stmt, 0);
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

}  // namespace

SqlitePrefsBackend::SqlitePrefsBackend(fs::path file) : file_(std::move(file)) { Open(); }

SqlitePrefsBackend::~SqlitePrefsBackend() { Close(); }

void SqlitePrefsBackend::Open() {
  std::error_code ec;
  if (file_.has_parent_path()) {
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
      Log::Error("preferences: cannot create folder {}: {}; changes will not be saved", file_.parent_path().string(),
                 ec.message());
      readOnly_ = true;
      return;
    }
  }
  fs::file_status status = fs::status(file_, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A folder or a device is someone's, not a damaged store: leave it where it is.
    Log::Error("preferences: {} is {}, not a file; changes will not be saved", file_.string(),
               fs::is_directory(status) ? "a folder" : "not a regular file");
    readOnly_ = true;
    return;
  }
  bool readOnlyFile = PathExists(file_) && ::access(file_.c_str(), W_OK) != 0;

  std::string reason;
  Probe probe = OpenConnection(readOnlyFile, false) ? Inspect(reason) : Probe::Failed;
  if ((probe == Probe::Fresh || probe == Probe::Valid) && !readOnlyFile && sqlite3_db_readonly(db_, "main") == 1) {
    // A header naming a newer write format opens without an error but refuses every write.
    probe = Probe::Broken;
    reason = "a file format this SQLite cannot write";
  }
  if (probe == Probe::Failed && readOnlyFile) {
    // A WAL file in a folder we cannot write has no shared-memory file to read through;
    // the file cannot change under us, so read it as immutable.
    Close();
    std::string immutableReason;
    if (OpenConnection(true, true)) {
      Probe retry = Inspect(immutableReason);
      if (retry != Probe::Failed) {
        probe = retry;
        reason = immutableReason;
      }
    }
  }
  if (probe == Probe::Broken) {
    Close();
    if (!MoveAside(reason)) {
      readOnly_ = true;
      return;
    }
    readOnlyFile = false;
    probe = OpenConnection(false, false) ? Inspect(reason) : Probe::Failed;
  }
  if (probe == Probe::Failed) {
    if (reason.empty()) reason = ErrorText();
    Log::Error("preferences: cannot open {}: {}; changes will not be saved", file_.string(), reason);
    Close();
    readOnly_ = true;
    return;
  }

  readOnly_ = readOnlyFile;
  hasTable_ = probe == Probe::Valid;
  if (readOnly_) {
    Log::Warn("preferences file {} has no write permission: opened read-only, changes will not be saved",
              file_.string());
    if (hasTable_ &&
        sqlite3_prepare_v2(db_, SelectSql, -1, &select_, nullptr) != SQLITE_OK) {
      hasTable_ = false;
    }
    return;
  }

  sqlite3_stmt* mode = nullptr;
  std::string journal;
  if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &mode, nullptr) == SQLITE_OK &&
      sqlite3_step(mode) == SQLITE_ROW) {
    journal = ColumnText(mode, 0);
  }
  sqlite3_finalize(mode);
  if (journal != "wal") Log::Warn("preferences: {} could not use the WAL journal ({})", file_.string(), journal);
  Exec("PRAGMA synchronous = NORMAL");

  if ((probe == Probe::Fresh && !CreateSchema()) || !Prepare()) {
    Log::Error("preferences: cannot set up {}: {}; changes will not be saved", file_.string(), ErrorText());
    Close();
    readOnly_ = true;
    hasTable_ = false;
    return;
  }
  hasTable_ = true;
}

bool SqlitePrefsBackend::OpenConnection(bool readOnlyFile, bool immutable) {
  int flags = readOnlyFile ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  std::string name = file_.string();
  if (immutable) {
    flags |= SQLITE_OPEN_URI;
    name = FileUri(file_) + "?immutable=1";
  }
  if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) return false;
  sqlite3_extended_result_codes(db_, 1);
  // Another process holding the file should cost a frame little, not hang it.
  sqlite3_busy_timeout(db_, 100);
  return true;
}

SqlitePrefsBackend::Probe SqlitePrefsBackend::Inspect(std::string& reason) {
  auto failure = [&](int rc) {
    reason = ErrorText();
    // These queries are fixed, so a plain error comes from the file ("unsupported file format");
    // busy, locked and I/O errors may pass and leave the file where it is.
    return IsCorruption(rc) || (rc & 0xff) == SQLITE_ERROR ? Probe::Broken : Probe::Failed;
  };
  int version = 0, objects = 0;
  if (int rc = QueryInt(db_, "PRAGMA user_version", version); rc != SQLITE_OK) return failure(rc);
  if (int rc = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK) return failure(rc);
  // An empty schema is only a new store when the file is sound too: writing the table into a
  // damaged file fails, and the store would stay unsaved on every start.
  bool fresh = version == 0 && objects == 0;
  if (!fresh && version != SchemaVersion) {
    reason = version == 0 ? "not a preferences store (foreign schema)"
                          : fmt::format("schema version {}, expected {}", version, SchemaVersion);
    return Probe::Broken;
  }

  sqlite3_stmt* check = nullptr;
  // The full check: quick_check misses keys out of order, after which an upsert adds a second row
  // for its key and the value read back is the old one. On a table without indexes it costs no more.
  int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
    verdict = ColumnText(check, 0);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_OK) return failure(rc);
  if (verdict != "ok") {
    // The verdict lists problems on several lines; a log line stays one line.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    reason = "failed the integrity check: " + verdict;
    return Probe::Broken;
  }
  if (fresh) return Probe::Fresh;

  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db_, SelectSql, -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK) {
    reason = IsCorruption(rc) ? ErrorText() : "not a preferences store (no prefs table with key, type and value)";
    return Probe::Broken;
  }
  // Only the table this code creates: a view, other constraints, an index or a trigger can make
  // every commit fail, and left in place the file would keep the game from saving on every start.
  int ours = 0;
  std::string sameTable = fmt::format(
      "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs' AND sql = '{}'", TableSql);
  if (int qc = QueryInt(db_, sameTable.c_str(), ours); qc != SQLITE_OK) return failure(qc);
  if (ours != 1 || objects != 1) {
    reason = "not a preferences store (the prefs table is not the one this game creates, or other objects are there)";
    return Probe::Broken;
  }
  return Probe::Valid;
}

SqlitePrefsBackend::SqlitePrefsBackend(fs::path file, PeekTag) : file_(std::move(file)) {}

std::optional<PrefsSnapshot> SqlitePrefsBackend::Peek(const fs::path& file, std::string& error) {
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) {
    error = "no such save file";
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    error = fs::is_directory(status) ? "is a folder, not a save file" : "is not a regular file";
    return std::nullopt;
  }
  SqlitePrefsBackend store(file, PeekTag{});
  // Reading through the journal needs its shared-memory file; without both, SQLite would create
  // them, so the file is read as it stands.
  bool journal = PathExists(WithSuffix(file, "-wal")) && PathExists(WithSuffix(file, "-shm"));
  std::string reason;
  Probe probe = store.OpenConnection(true, !journal) ? store.Inspect(reason) : Probe::Failed;
  if (probe == Probe::Failed && journal) {
    store.Close();
    probe = store.OpenConnection(true, true) ? store.Inspect(reason) : Probe::Failed;
  }
  if (probe == Probe::Broken || probe == Probe::Failed) {
    error = "is damaged or not a save file: " + (reason.empty() ? store.ErrorText() : reason);
    return std::nullopt;
  }
  if (probe == Probe::Fresh) return PrefsSnapshot{};
  if (sqlite3_prepare_v2(store.db_, SelectSql, -1, &store.select_, nullptr) != SQLITE_OK) {
    error = "cannot be read: " + store.ErrorText();
    return std::nullopt;
  }
  store.hasTable_ = true;
  return store.Load();
}

bool SqlitePrefsBackend::CreateSchema() {
  std::string sql = fmt::format(
      "BEGIN IMMEDIATE;"
      "{};"
      "PRAGMA user_version = {};"
      "COMMIT;",
      TableSql, SchemaVersion);
  if (Exec(sql.c_str())) return true;
  std::string error = ErrorText();
  Exec("ROLLBACK");
  Log::Error("preferences: cannot create the table in {}: {}", file_.string(), error);
  return false;
}

bool SqlitePrefsBackend::Prepare() {
  auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
    return sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK;
  };
  return prepare(SelectSql, select_) && prepare(UpsertSql, upsert_) && prepare(DeleteSql, delete_) &&
         prepare(DeleteAllSql, deleteAll_);
}

PrefsSnapshot SqlitePrefsBackend::Load() {
  PrefsSnapshot snapshot;
  if (!db_ || !hasTable_ || !select_) return snapshot;
  int skipped = 0, oversized = 0, rc;
  std::string firstOversized;
  while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
    std::string key = ColumnText(select_, 0);
    std::string type = ColumnText(select_, 1);
    int storage = sqlite3_column_type(select_, 2);
    if (type == TypeInt && storage == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(select_, 2);
      if (!std::in_range<int>(v)) {
        ++skipped;
        continue;
      }
      snapshot.values.insert_or_assign(std::move(key), static_cast<int>(v));
    } else if (type == TypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      snapshot.values.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(select_, 2)));
    } else if (type == TypeFloat && storage == SQLITE_NULL) {
      // SQLite stores a NaN as NULL.
      snapshot.values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
    } else if (type == TypeString && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
      // Measured before it is copied: a damaged file may hold a string of any size.
      if (static_cast<size_t>(sqlite3_column_bytes(select_, 2)) > Limits::MaxStoredStringBytes) {
        if (oversized++ == 0) firstOversized = key;
        continue;
      }
      snapshot.values.insert_or_assign(std::move(key), ColumnText(select_, 2));
    } else {
      ++skipped;
    }
  }
  if (rc != SQLITE_DONE) Log::Error("preferences: reading {} failed: {}", file_.string(), ErrorText());
  sqlite3_reset(select_);
  if (skipped > 0) Log::Warn("preferences: skipped {} unreadable entries in {}", skipped, file_.string());
  if (oversized > 0) {
    Log::Warn("preferences: {} stored string(s) longer than {} bytes ignored in {} (the first: key {})", oversized,
              Limits::MaxStoredStringBytes, file_.string(), Log::Quote(firstOversized));
  }
  return snapshot;
}

bool SqlitePrefsBackend::Commit(const PrefsChanges& changes) {
  if (!db_ || readOnly_ || !hasTable_) return false;
  if (changes.empty()) return true;
  std::string error;
  auto run = [&](sqlite3_stmt* stmt) {
    bool done = sqlite3_step(stmt) == SQLITE_DONE;
    if (!done) error = ErrorText();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return done;
  };
  auto bindText = [](sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  };

  if (!Exec("BEGIN IMMEDIATE")) {
    Log::Error("preferences: cannot start a transaction on {}: {}", file_.string(), ErrorText());
    return false;
  }
  bool ok = !changes.deleteAll || run(deleteAll_);
  for (auto it = changes.deletes.begin(); ok && it != changes.deletes.end(); ++it) {
    bindText(delete_, 1, *it);
    ok = run(delete_);
  }
  for (auto it = changes.upserts.begin(); ok && it != changes.upserts.end(); ++it) {
    const auto& [key, value] = *it;
    bindText(upsert_, 1, key);
    if (const int* i = std::get_if<int>(&value)) {
      bindText(upsert_, 2, TypeInt);
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      bindText(upsert_, 2, TypeFloat);
      sqlite3_bind_double(upsert_, 3, *f);
    } else {
      bindText(upsert_, 2, TypeString);
      bindText(upsert_, 3, std::get<std::string>(value));
    }
    ok = run(upsert_);
  }
  if (ok && !Exec("COMMIT")) {
    ok = false;
    error = ErrorText();
  }
  if (!ok) {
    Exec("ROLLBACK");
    Log::Error("preferences: commit to {} failed: {}", file_.string(), error);
  }
  return ok;
}

bool SqlitePrefsBackend::MoveAside(const std::string& reason) {
  std::string base = file_.string() + ".corrupt-" + LocalTimestamp();
  fs::path target = base;
  for (int n = 2; PathExists(target) || PathExists(WithSuffix(target, "-wal")); ++n) {
    target = fmt::format("{}-{}", base, n);
  }
  std::error_code ec;
  fs::rename(file_, target, ec);
  if (ec) {
    Log::Error("preferences file {} is unusable ({}) and could not be moved aside: {}; changes will not be saved",
               file_.string(), reason, ec.message());
    return false;
  }
  // A stale journal next to the fresh file would be replayed into it.
  for (std::string_view suffix : {"-wal", "-shm", "-journal"}) {
    fs::path side = WithSuffix(file_, suffix);
    if (!PathExists(side)) continue;
    fs::rename(side, WithSuffix(target, suffix), ec);
    if (ec) fs::remove(side, ec);
    if (PathExists(side)) {
      Log::Error("preferences: cannot remove the stale {}; changes will not be saved", side.string());
      return false;
    }
  }
  movedAside_ = target;
  Log::Error("preferences file {} is unusable ({}); moved it to {} and starting fresh", file_.string(), reason,
             target.string());
  return true;
}

void SqlitePrefsBackend::Close() {
  for (sqlite3_stmt** stmt : {&select_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool SqlitePrefsBackend::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string SqlitePrefsBackend::ErrorText() const { return db_ ? sqlite3_errmsg(db_) : "no database connection"; }

}  // namespace Engine
