// Preference files found by fuzzing the SQLite backend (fuzz/PrefsFileFuzzer.cpp), kept as tests.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsBackend.h"
#include "engine/resources/FileText.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::Prefs;
using Engine::SqlitePrefsBackend;

std::string ReadBytes(const fs::path& file) { return Engine::ReadFileText(file).value_or(""); }

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void Patch(const fs::path& file, size_t offset, const std::string& bytes) {
  std::string content = ReadBytes(file);
  ASSERT_LE(offset + bytes.size(), content.size());
  content.replace(offset, bytes.size(), bytes);
  WriteBytes(file, content);
}

// Runs SQL on its own connection, as another program would.
void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A store written by the backend itself.
void WriteStore(const fs::path& file) {
  Prefs prefs(std::make_unique<SqlitePrefsBackend>(file));
  prefs.SetInt("Coins", 150);
  prefs.SetString("Blob", "x");
  prefs.SetInt("Diamonds", 3);
  prefs.SetString("LangPref", "en");
}

// A file whose schema is empty, as a new store's is, but with a page used once.
void WriteEmptySchema(const fs::path& file) { RunSql(file, "CREATE TABLE x (a); DROP TABLE x;"); }

class PrefsFileFuzzRegression : public ::testing::Test {
 public:
  PrefsFileFuzzRegression() {
    std::string pattern = (fs::temp_directory_path() / "swoonix-prefs-fuzz-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    file = dir / "prefs.db";
  }
  ~PrefsFileFuzzRegression() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir;
  fs::path file;
};

// Each of these files opened before as a store that could not save (read-only for the run, or
// every commit failing, or an upsert adding a second row whose old value won), and stayed in
// place, so the game never saved again. Now each is moved aside and the game starts fresh.
TEST_F(PrefsFileFuzzRegression, FilesTheStoreCannotWriteAreMovedAsideAndTheGameSavesAgain) {
  struct Case {
    const char* kind;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const char* notOurs = "not a preferences store (the prefs table is not the one this game creates";
  const std::vector<Case> cases = {
      {"view named prefs",
       [](const fs::path& f) {
         RunSql(f, "CREATE TABLE t (k, ty, v); CREATE VIEW prefs AS SELECT k AS key, ty AS type, v AS value FROM t;"
                   "PRAGMA user_version = 1;");
       },
       notOurs},
      {"prefs without its key constraint",
       [](const fs::path& f) { RunSql(f, "CREATE TABLE prefs (key TEXT, type TEXT, value); PRAGMA user_version = 1;"); },
       notOurs},
      {"extra index",
       [](const fs::path& f) {
         WriteStore(f);
         RunSql(f, "CREATE INDEX by_type ON prefs (type);");
       },
       notOurs},
      {"trigger refusing writes",
       [](const fs::path& f) {
         WriteStore(f);
         RunSql(f, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
       },
       notOurs},
      {"keys out of order",
       [](const fs::path& f) {
         WriteStore(f);
         std::string bytes = ReadBytes(f);
         size_t at = bytes.find("Blob");
         ASSERT_NE(at, std::string::npos);
         Patch(f, at, "blob");
       },
       "failed the integrity check: row not in PRIMARY KEY order for prefs"},
      {"empty schema over a damaged free list",
       [](const fs::path& f) {
         WriteEmptySchema(f);
         Patch(f, 32, std::string("\0\0\0\x60", 4));
       },
       "failed the integrity check: *** in database main *** Main freelist: invalid page number 96"},
      {"newer write format",
       [](const fs::path& f) {
         WriteEmptySchema(f);
         Patch(f, 18, "\x03");
       },
       "a file format this SQLite cannot write"},
      {"unknown schema format",
       [](const fs::path& f) {
         WriteStore(f);
         Patch(f, 44, std::string("\0\0\0\x05", 4));
       },
       "unsupported file format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(file);
    const std::string original = ReadBytes(file);

    LogCapture log;
    auto backend = std::make_unique<SqlitePrefsBackend>(file);
    ASSERT_TRUE(backend->movedAside().has_value()) << log.text();
    EXPECT_FALSE(backend->readOnly());
    EXPECT_TRUE(ReadBytes(*backend->movedAside()) == original);
    EXPECT_TRUE(log.Contains(c.reason)) << log.text();

    auto prefs = std::make_unique<Prefs>(std::move(backend));
    EXPECT_FALSE(prefs->HasKey("Diamonds"));
    prefs->SetInt("Coins", 1234);
    prefs.reset();
    log.Clear();
    auto reopened = std::make_unique<SqlitePrefsBackend>(file);
    EXPECT_FALSE(reopened->movedAside().has_value());
    EXPECT_EQ(Prefs(std::move(reopened)).GetInt("Coins"), 1234);
    EXPECT_EQ(log.text(), "");
  }
}

// A schema record claiming an absurd size makes SQLite answer "out of memory", which the store
// cannot tell from a real shortage: it opens read-only for the run and leaves the file alone.
TEST_F(PrefsFileFuzzRegression, FileThatExhaustsSqliteMemoryOpensReadOnlyAndIsKept) {
  WriteStore(file);
  // With small pages the size is taken as an allocation request rather than as a broken page.
  RunSql(file, "PRAGMA journal_mode = DELETE; PRAGMA page_size = 512; VACUUM;");
  // Page 1 is a leaf holding the one schema row: its first cell begins with the payload size.
  std::string bytes = ReadBytes(file);
  ASSERT_EQ(static_cast<unsigned char>(bytes[100]), 0x0D);
  size_t cell = (static_cast<unsigned char>(bytes[108]) << 8) | static_cast<unsigned char>(bytes[109]);
  Patch(file, cell, std::string(9, '\xFF'));
  const std::string original = ReadBytes(file);

  LogCapture log;
  auto backend = std::make_unique<SqlitePrefsBackend>(file);
  EXPECT_TRUE(backend->readOnly());
  EXPECT_FALSE(backend->movedAside().has_value());
  EXPECT_TRUE(log.Contains("out of memory")) << log.text();
  Prefs prefs(std::move(backend));
  prefs.SetInt("Coins", 1234);
  prefs.Save();
  EXPECT_EQ(prefs.GetInt("Coins"), 1234);
  EXPECT_TRUE(ReadBytes(file) == original);
}

}  // namespace
