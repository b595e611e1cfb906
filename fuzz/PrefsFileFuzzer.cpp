// The preferences file: arbitrary bytes as prefs.db (and, after a "SWOONIXWAL" marker, as its
// write-ahead log), opened through Prefs with the SQLite backend, changed, saved and reopened.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include <sqlite3.h>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsBackend.h"
#include "engine/resources/FileText.h"
#include "fuzz/FuzzSupport.h"

namespace {
namespace fs = std::filesystem;

constexpr std::string_view WalMarker = "SWOONIXWAL";

std::string ReadAll(const fs::path& file) { return Engine::ReadFileText(file).value_or(""); }

const fs::path& Folder() {
  static const fs::path folder = Fuzz::ScratchFolder() / "prefs";
  return folder;
}

// SQLite answers "out of memory" for a file whose records claim absurd sizes. The store cannot
// tell that from a real shortage, so it opens read-only and leaves the file alone (reported).
bool ExhaustsSqliteMemory(const fs::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc == SQLITE_NOMEM;
}

void ClearFolder() {
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder(), ec);
  FUZZ_CHECK(!ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view database = bytes, wal;
  if (size_t at = bytes.find(WalMarker); at != std::string_view::npos) {
    database = bytes.substr(0, at);
    wal = bytes.substr(at + WalMarker.size());
  }
  ClearFolder();
  const fs::path file = Folder() / "prefs.db";
  Fuzz::WriteFile(file, database);
  if (!wal.empty()) Fuzz::WriteFile(fs::path(file.string() + "-wal"), wal);
  Fuzz::ResetLog();

  {
    auto backend = std::make_unique<Engine::SqlitePrefsBackend>(file);
    Engine::SqlitePrefsBackend* opened = backend.get();
    std::optional<fs::path> movedAside = opened->movedAside();
    if (opened->readOnly() && !movedAside && ExhaustsSqliteMemory(file)) {
      FUZZ_CHECK(ReadAll(file) == database);
      return 0;
    }
    // A writable folder never leaves the store read-only: a bad file is moved aside instead.
    FUZZ_CHECK(!opened->readOnly());
    if (movedAside) {
      // Nothing the player had is deleted: the unusable file is kept byte for byte (with a log,
      // closing the connection may first have checkpointed it into the file).
      FUZZ_CHECK(fs::exists(*movedAside));
      if (wal.empty()) FUZZ_CHECK(ReadAll(*movedAside) == database);
      FUZZ_CHECK(movedAside->parent_path() == Folder());
      FUZZ_CHECK(movedAside->filename().string().starts_with("prefs.db.corrupt-"));
    }

    Engine::Prefs prefs(std::move(backend));
    std::string dump = prefs.ToJson();
    FUZZ_CHECK(!dump.empty());
    // Whatever was read, the store takes new values, replaces types and deletes.
    prefs.GetInt("Coins");
    prefs.GetFloat("Volume", 0.5f);
    prefs.GetString("LangPref", "id");
    prefs.SetInt("Coins", 1234);
    prefs.SetFloat("Volume", 0.25f);
    prefs.SetString("LangPref", "en");
    prefs.SetString("Aira_Swoonix_Episode_Selected", "Episode 2");
    prefs.SetInt("Aira_Swoonix_Episode_Selected", 3);
    prefs.DeleteKey("Volume");
    prefs.Save();
    prefs.SetString("Pending", "committed by the destructor");
    FUZZ_CHECK(!prefs.readOnly());
  }

  // Reopened, the file is a store of its own holding exactly what was saved.
  {
    auto backend = std::make_unique<Engine::SqlitePrefsBackend>(file);
    FUZZ_CHECK(!backend->movedAside().has_value());
    FUZZ_CHECK(!backend->readOnly());
    Engine::Prefs prefs(std::move(backend));
    FUZZ_CHECK(prefs.GetInt("Coins") == 1234);
    FUZZ_CHECK(!prefs.HasKey("Volume"));
    FUZZ_CHECK(prefs.GetString("LangPref") == "en");
    FUZZ_CHECK(prefs.GetInt("Aira_Swoonix_Episode_Selected") == 3);
    FUZZ_CHECK(prefs.GetString("Aira_Swoonix_Episode_Selected", "none") == "none");
    FUZZ_CHECK(prefs.GetString("Pending") == "committed by the destructor");
    prefs.DeleteAll();
    prefs.Save();
  }
  FUZZ_CHECK(Fuzz::Logged().bytes <= Fuzz::OutputBound(size));
  return 0;
}
