/*
 * Tests the SQLite preferences backend on real files, in a temporary folder made anew for each
 * test. A typical test writes through Prefs, lets the store go and opens the file again, while
 * helpers read or edit it from outside over their own connection or as raw bytes. The cases cover
 * what persists, when other connections see it, and how broken, foreign, read-only or oversized
 * contents are met. The store uses WAL mode, where recent data can sit in a side file, so it has
 * to be closed before a test reads or overwrites the main file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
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

// A file that cannot be read comes back as an empty string, so this does not tell a missing file
// from an empty one.
std::string ReadBytes(const fs::path& file) { return Engine::ReadFileText(file).value_or(""); }

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the function returns.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on its own connection, as another process would.
void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // sqlite3_free accepts null, which is what `error` holds after success.
  sqlite3_free(error);
  sqlite3_close(db);
}

using Row = std::tuple<std::string, std::string, std::string>;
std::vector<Row> Rows(const fs::path& file) {
  std::vector<Row> rows;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  // quote() shows the storage class as well as the value: a number prints as 120 but text as
  // '120', so a value stored in the wrong form would differ.
  sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM prefs ORDER BY key", -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    // Copied at once, because SQLite's text pointer is valid only until the next step or finalize.
    auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))); };
    rows.emplace_back(text(0), text(1), text(2));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

class SqlitePrefs : public ::testing::Test {
 public:
  SqlitePrefs() {
    // mkdtemp fills in the X's in place, so it needs a writable string and not a literal.
    std::string pattern = (fs::temp_directory_path() / "swoonix-prefs-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    file = dir / "prefs.db";
  }
  ~SqlitePrefs() override {
    // The error_code form reports failure without throwing, which matters in a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Every call makes a separate store with its own connection. Dropping the result commits what is
  // pending and closes the file.
  std::unique_ptr<Prefs> Open() { return std::make_unique<Prefs>(std::make_unique<SqlitePrefsBackend>(file)); }
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      // A prefix match, so journal files moved along under such a name would be found too.
      if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) found.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the result comparable.
    std::sort(found.begin(), found.end());
    return found;
  }
  // A real store with enough data to span several pages.
  void WriteBigStore() {
    auto prefs = Open();
    // 400 values of 200 bytes are 80,000 bytes, more than 19 pages of 4096, so cutting the file or
    // damaging one page hits real data.
    for (int i = 0; i < 400; ++i) prefs->SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
    prefs->Save();
  }

  fs::path dir;
  fs::path file;
};

TEST_F(SqlitePrefs, ValuesAndTheirTypesSurviveReopening) {
  // The length is given because building from the literal alone would stop at the NUL: 3 + 1 + 7
  // characters and the 2 bytes of the last letter make 13.
  const std::string binary("nul\0inside \xC3\xA9", 13);
  {
    auto prefs = Open();
    prefs->SetInt("min", INT_MIN);
    prefs->SetInt("max", INT_MAX);
    prefs->SetFloat("volume", 0.1f);
    prefs->SetString("name", binary);
    prefs->SetString("", "empty key");
    prefs->SetInt("deleted", 1);
    prefs->Save();
    // Deleted after Save, so only the commit on destruction can carry it to the file.
    prefs->DeleteKey("deleted");
  }  // the store commits what is pending when it goes away
  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("min"), INT_MIN);
  EXPECT_EQ(prefs->GetInt("max"), INT_MAX);
  // Compared without tolerance: the stored number must turn back into the very same float.
  EXPECT_EQ(prefs->GetFloat("volume"), 0.1f);
  EXPECT_EQ(prefs->GetInt("volume", -1), -1);
  EXPECT_EQ(prefs->GetString("name"), binary);
  EXPECT_EQ(prefs->GetString(""), "empty key");
  EXPECT_FALSE(prefs->HasKey("deleted"));
  EXPECT_FALSE(prefs->readOnly());
}

TEST_F(SqlitePrefs, StoresOneTableInWalModeWithTheSchemaVersion) {
  {
    auto prefs = Open();
    prefs->SetInt("SwoonixCoins", 120);
    prefs->SetFloat("MusicVolume", 0.5f);
    prefs->SetString("PlayerName", "Kai");
    prefs->Save();

    // A second connection while the store is still open. Journal mode and user version are kept in
    // the file itself, so it sees what the store has set.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), SqlitePrefsBackend::SchemaVersion);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
  EXPECT_EQ(Rows(file),
            (std::vector<Row>{
                {"MusicVolume", "float", "0.5"}, {"PlayerName", "string", "'Kai'"}, {"SwoonixCoins", "int", "120"}}));
}

TEST_F(SqlitePrefs, AnotherConnectionSeesChangesOnlyAfterTheFrameEnds) {
  auto prefs = Open();
  prefs->SetInt("coins", 5);
  // Stands in for another process: each Load reads the file again, so it shows what has been
  // committed and not what the first store has in memory.
  SqlitePrefsBackend other(file);
  EXPECT_TRUE(other.Load().values.empty());
  prefs->FrameEnd();
  EXPECT_EQ(other.Load().values, (decltype(Engine::PrefsSnapshot::values){{"coins", 5}}));

  prefs->SetInt("gems", 2);
  prefs->DeleteKey("coins");
  // The store has already dropped "coins" in memory, but the file must still hold it until the
  // frame ends.
  EXPECT_EQ(other.Load().values.count("coins"), 1u);
  prefs->FrameEnd();
  EXPECT_EQ(other.Load().values, (decltype(Engine::PrefsSnapshot::values){{"gems", 2}}));

  prefs->DeleteAll();
  prefs->FrameEnd();
  EXPECT_TRUE(other.Load().values.empty());
}

TEST_F(SqlitePrefs, CreatesTheFolderOfTheFile) {
  // Neither folder exists yet; the backend has to create both levels.
  file = dir / "nested" / "deeper" / "prefs.db";
  {
    auto prefs = Open();
    prefs->SetInt("a", 1);
  }
  EXPECT_EQ(Open()->GetInt("a"), 1);
}

TEST_F(SqlitePrefs, ZeroLengthFileIsANewStore) {
  // To SQLite an empty file is a valid empty database, so nothing may be moved aside and nothing
  // logged.
  WriteBytes(file, "");
  LogCapture log;
  {
    SqlitePrefsBackend backend(file);
    EXPECT_FALSE(backend.movedAside());
    EXPECT_FALSE(backend.readOnly());
  }
  {
    auto prefs = Open();
    prefs->SetInt("a", 1);
  }
  EXPECT_EQ(Open()->GetInt("a"), 1);
  EXPECT_EQ(log.text(), "");
  EXPECT_TRUE(Aside().empty());
}

TEST_F(SqlitePrefs, UnusableFileIsMovedAsideAndTheGameStartsFresh) {
  struct Case {
    const char* kind;
    // Builds the unusable file; `reason` is the part of the log line that must name the cause.
    std::function<void(SqlitePrefs&)> make;
    const char* reason;
  };
  // Some of these files SQLite itself finds broken. The others are sound databases with the wrong
  // tables or version, which the backend has to recognise on its own.
  const std::vector<Case> cases = {
      {"garbled", [](SqlitePrefs& t) { WriteBytes(t.file, std::string(3000, 'x') + "not a database"); },
       "file is not a database"},
      {"zero-filled", [](SqlitePrefs& t) { WriteBytes(t.file, std::string(4096, '\0')); }, "file is not a database"},
      {"header only",
       [](SqlitePrefs& t) {
         t.WriteBigStore();
         // The first 100 bytes are the SQLite file header, so the file still looks like a database
         // but has no pages to go with it.
         WriteBytes(t.file, ReadBytes(t.file).substr(0, 100));
       },
       "malformed"},
      {"truncated",
       [](SqlitePrefs& t) {
         t.WriteBigStore();
         std::string bytes = ReadBytes(t.file);
         WriteBytes(t.file, bytes.substr(0, bytes.size() / 2));
       },
       "malformed"},
      {"damaged page",
       [](SqlitePrefs& t) {
         t.WriteBigStore();
         std::string bytes = ReadBytes(t.file);
         // Pages count from 1, so offset 4096 * 3 = 12,288 is where page 4 begins, the page named
         // in the expected message. This relies on pages of 4096 bytes.
         bytes.replace(4096 * 3, 4096, std::string(4096, '\xA5'));
         WriteBytes(t.file, bytes);
       },
       "failed the integrity check: *** in database main *** Page 4:"},
      {"foreign", [](SqlitePrefs& t) { RunSql(t.file, "CREATE TABLE scores (player TEXT, points INTEGER);"); },
       "not a preferences store (foreign schema)"},
      {"newer schema",
       [](SqlitePrefs& t) {
         t.WriteBigStore();
         RunSql(t.file, "PRAGMA user_version = 2;");
       },
       "schema version 2, expected 1"},
      {"wrong table", [](SqlitePrefs& t) { RunSql(t.file, "CREATE TABLE settings (k, v); PRAGMA user_version = 1;"); },
       "not a preferences store (no prefs table with key, type and value)"},
      {"wrong columns",
       [](SqlitePrefs& t) { RunSql(t.file, "CREATE TABLE prefs (key, value); PRAGMA user_version = 1;"); },
       "not a preferences store (no prefs table with key, type and value)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each case needs an empty folder; a file set aside by the case before would break the check
    // for exactly one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(*this);
    // Read before the backend opens the file, to show below that the move kept every byte.
    const std::string original = ReadBytes(file);

    LogCapture log;
    auto backend = std::make_unique<SqlitePrefsBackend>(file);
    // Has to stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(backend->movedAside().has_value()) << log.text();
    EXPECT_TRUE(
        std::regex_match(backend->movedAside()->filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
        << backend->movedAside()->string();
    EXPECT_EQ(Aside(), std::vector<fs::path>{*backend->movedAside()});
    EXPECT_EQ(ReadBytes(*backend->movedAside()), original);
    EXPECT_TRUE(log.Contains("error: preferences file " + file.string() + " is unusable (")) << log.text();
    EXPECT_TRUE(log.Contains(c.reason)) << log.text();
    EXPECT_TRUE(log.Contains("moved it to " + backend->movedAside()->string() + " and starting fresh"));

    // Goes on with the very backend that moved the file, to show that it works on the fresh one
    // without being reopened.
    auto prefs = std::make_unique<Prefs>(std::move(backend));
    EXPECT_FALSE(prefs->HasKey("key1"));
    prefs->SetInt("fresh", 1);
    // Commits "fresh" and closes the file. With the log cleared next, the reopening must find a
    // healthy store and say nothing.
    prefs.reset();
    log.Clear();
    EXPECT_EQ(Open()->GetInt("fresh"), 1);
    EXPECT_EQ(log.text(), "");
  }
}

TEST_F(SqlitePrefs, StaleJournalFilesOfABrokenFileDoNotReachTheFreshStore) {
  WriteBytes(file, std::string(5000, 'x'));
  // SQLite looks for these side files by the database's name, so leaving them in place would pair
  // them with the new file.
  WriteBytes(dir / "prefs.db-wal", std::string(4096, 'w'));
  WriteBytes(dir / "prefs.db-shm", std::string(4096, 's'));
  {
    LogCapture log;
    auto prefs = Open();
    // Committed when the block ends; the second opening then has to find it and log nothing.
    prefs->SetInt("fresh", 1);
  }
  LogCapture log;
  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("fresh"), 1);
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(Aside().size() % 3, 1u);  // the file, maybe with its journal files
}

TEST_F(SqlitePrefs, EachBrokenFileGetsItsOwnAsideName) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    WriteBytes(file, "broken " + std::to_string(i) + std::string(600, '!'));
    // The rounds follow one another at once and break the same file, so each move must find a free
    // name and not overwrite an earlier file.
    SqlitePrefsBackend backend(file);
  }
  std::vector<fs::path> aside = Aside();
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> contents;
  // "broken 0" is 8 characters long, enough to tell the three files apart without the padding.
  for (const auto& path : aside) contents.insert(ReadBytes(path).substr(0, 8));
  EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

// Root ignores file permissions, so the read-only check runs in a child that gives root up.
[[noreturn]] void OpenReadOnlyStoreAndExit(const fs::path& file) {
  // The group goes first: after setuid the process would no longer be allowed to change it. Exit
  // code 10 means that root could not be given up.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(10);
  // Code 11 means the file is still writable for this user, so the checks below would prove
  // nothing.
  if (::access(file.c_str(), W_OK) == 0) std::_Exit(11);
  // Each check has its own number, so the exit code says which one failed; if several fail, the
  // last one wins. 0 is a pass.
  int failed = 0;
  {
    LogCapture log;
    Prefs prefs(std::make_unique<SqlitePrefsBackend>(file));
    if (!prefs.readOnly()) failed = 2;
    if (prefs.GetInt("coins") != 7) failed = 3;
    prefs.SetInt("coins", 9);
    prefs.FrameEnd();
    prefs.SetInt("gems", 1);
    prefs.FrameEnd();
    if (prefs.GetInt("coins") != 9 || prefs.GetInt("gems") != 1) failed = 4;
    if (!log.Contains("warning: preferences file " + file.string() + " has no write permission")) failed = 5;
    // Two frames with changes must give a single warning, so its occurrences are counted.
    size_t skipped = 0;
    for (size_t at = log.text().find("preferences are read-only"); at != std::string::npos;
         at = log.text().find("preferences are read-only", at + 1)) {
      ++skipped;
    }
    if (skipped != 1) failed = 6;
    if (log.Contains("error:")) failed = 7;
    if (failed) std::fprintf(stderr, "%s", log.text().c_str());
  }
  // Ends the child without running the fixture's destructor, which would remove the folder the
  // parent still needs. The block above has closed the store by now.
  std::_Exit(failed);
}

TEST_F(SqlitePrefs, FileWithoutWritePermissionOpensReadOnly) {
  {
    auto prefs = Open();
    prefs->SetInt("coins", 7);
  }
  // Read once the store is closed and so holds the committed value; the comparison at the end
  // shows that the read-only run changed nothing.
  const std::string original = ReadBytes(file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The unprivileged child may enter the folder but not write to it.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  // The function runs in a child process, so giving up root there does not affect the tests that
  // follow.
  EXPECT_EXIT(OpenReadOnlyStoreAndExit(file), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadBytes(file), original);
  EXPECT_TRUE(Aside().empty());
}

}  // namespace

namespace {

// A damaged or edited file may hold a string of any size: one over the limit reads as absent, is
// said once with a count, and everything else loads.
TEST_F(SqlitePrefs, AStoredStringOverTheLimitIsIgnoredAndSaidOnce) {
  {
    auto prefs = Open();
    prefs->SetString("fits", std::string(256 * 1024, 'a'));
    prefs->SetInt("coins", 7);
    prefs->Save();
  }
  // Written by SQL because the point is data that did not come through the store: a 50 MiB blob
  // labelled as a string, and a text one byte over the limit whose key contains a line break.
  RunSql(file, "INSERT INTO prefs (key, type, value) VALUES ('LangPref', 'string', zeroblob(50 * 1024 * 1024));"
               "INSERT INTO prefs (key, type, value) VALUES ('Big\nKey', 'string', '" + std::string(256 * 1024 + 1, 'b') +
                   "');");
  LogCapture log;
  auto prefs = Open();
  EXPECT_FALSE(prefs->HasKey("LangPref"));
  EXPECT_FALSE(prefs->HasKey("Big\nKey"));
  // Exactly at the limit, 262,144 bytes, so it must be kept.
  EXPECT_EQ(prefs->GetString("fits").size(), 256u * 1024);
  EXPECT_EQ(prefs->GetInt("coins"), 7);
  EXPECT_TRUE(log.Contains("2 stored string(s) longer than 262144 bytes ignored")) << log.text().substr(0, 500);
  // The short log shows that the ignored values themselves are not printed.
  EXPECT_LT(log.text().size(), 1000u);
}

}  // namespace
