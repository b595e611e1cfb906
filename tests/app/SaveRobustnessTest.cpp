// The real game started on a save file that is damaged, foreign or read-only: it reaches the main
// menu, says which file it set aside and why, keeps the bad bytes for recovery, and saves the
// progress made afterwards. A read-only file is played from and never written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/app/AppProcess.h"

namespace fs = std::filesystem;

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The menu shows after the three-second splash; "Swoonix" is its title.
constexpr const char* ToMenu = "until Swoonix 5\nexpect Swoonix\n";

// Progress worth keeping, saved by the game itself: the store the damage is done to.
std::string GoodStoreBytes(const ScratchDir& dir) {
  fs::path file = dir / "good.db";
  AppRun run = RunScript(dir, std::string(ToMenu) + "pref int Currency_Balance_0 4321\npref int Aira_Album_beach 1\n",
                         {"--save", file.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string bytes = ReadFile(file);
  EXPECT_GE(bytes.size(), 8192u) << "a header page and the table's page";
  return bytes;
}

// An SQLite file made by something else: `sql` run on a new database.
std::string SqliteBytes(const ScratchDir& dir, const std::string& sql) {
  fs::path file = dir / "other.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
  std::string bytes = ReadFile(file);
  fs::remove(file);
  return bytes;
}

std::vector<fs::path> AsideFiles(const fs::path& file) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
      out.push_back(entry.path());
  return out;
}

struct BadSave {
  const char* name;
  // The file's bytes, from the game's own good store.
  std::function<std::string(const ScratchDir&, const std::string& good)> bytes;
  // Empty: the file is usable as it is (an empty file is an empty store) and stays in place.
  const char* reason;
};

void PrintTo(const BadSave& c, std::ostream* os) { *os << c.name; }

const BadSave BadSaves[] = {
    {"TruncatedToHalf", [](const ScratchDir&, const std::string& good) { return good.substr(0, good.size() / 2); },
     "database disk image is malformed"},
    {"TruncatedInsideTheHeader", [](const ScratchDir&, const std::string& good) { return good.substr(0, 100); },
     "database disk image is malformed"},
    {"GarbledHeader",
     [](const ScratchDir&, const std::string& good) { return "garbage-garbage!" + good.substr(16); },
     "file is not a database"},
    {"GarbledTablePage",
     [](const ScratchDir&, const std::string& good) {
       return good.substr(0, 4096) + std::string(8, '\xff') + good.substr(4104);
     },
     "failed the integrity check"},
    {"RandomBytes",
     [](const ScratchDir&, const std::string& good) {
       std::mt19937 random(7);
       std::string bytes(good.size(), '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       return bytes;
     },
     "file is not a database"},
    {"ForeignDatabase",
     [](const ScratchDir& dir, const std::string&) {
       return SqliteBytes(dir, "CREATE TABLE users (name TEXT, coins INT); INSERT INTO users VALUES ('Aira', 4321);");
     },
     "not a preferences store (foreign schema)"},
    {"NewerSchema",
     [](const ScratchDir& dir, const std::string&) {
       return SqliteBytes(dir,
                          "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
                          "INSERT INTO prefs VALUES ('Currency_Balance_0', 'int', 4321); PRAGMA user_version = 2;");
     },
     "schema version 2, expected 1"},
    {"ZeroLength", [](const ScratchDir&, const std::string&) { return std::string(); }, ""},
};

class SaveRobustnessTest : public ::testing::TestWithParam<BadSave> {};

TEST_P(SaveRobustnessTest, StartsFreshSetsTheFileAsideByNameAndSavesLaterProgress) {
  const BadSave& c = GetParam();
  ScratchDir dir;
  const fs::path file = dir / "prefs.db";
  const std::string bad = c.bytes(dir, GoodStoreBytes(dir));
  WriteBytes(file, bad);
  const std::vector<std::string> save = {"--save", file.string()};

  // Fresh: the new player's 50 coins, not the old 4321.
  AppRun first =
      RunScript(dir, std::string(ToMenu) + "expect 50\nexpect-not 4321\npref int Currency_Balance_0 77\n", save);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_FALSE(Has(first.err, "AddressSanitizer")) << first.err;
  std::vector<fs::path> aside = AsideFiles(file);
  if (*c.reason) {
    EXPECT_TRUE(Has(first.err, "error: preferences file " + file.string() + " is unusable (" + c.reason))
        << first.err;
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(Has(first.err, "moved it to " + aside[0].string() + " and starting fresh")) << first.err;
    EXPECT_EQ(ReadFile(aside[0]), bad) << "the bad file is kept as it was";
  } else {
    EXPECT_FALSE(Has(first.err, "error:")) << first.err;
    EXPECT_TRUE(aside.empty());
  }

  AppRun stored = RunApp({"prefs", "--save", file.string()});
  EXPECT_EQ(stored.exitCode, 0) << stored.err;
  EXPECT_TRUE(Has(stored.out, "\"Currency_Balance_0\":77")) << stored.out;
  EXPECT_FALSE(Has(stored.err, "error:")) << stored.err;

  // The next start finds a sound store with the progress in it.
  AppRun second = RunScript(dir, std::string(ToMenu) + "expect 77\n", save);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_FALSE(Has(second.err, "error:")) << second.err;
  EXPECT_EQ(AsideFiles(file).size(), aside.size());
}

INSTANTIATE_TEST_SUITE_P(Files, SaveRobustnessTest, ::testing::ValuesIn(BadSaves),
                         [](const ::testing::TestParamInfo<BadSave>& row) { return std::string(row.param.name); });

// Root ignores file permissions: the game runs as the unprivileged user in a child process.
// Exit codes name the check that failed.
[[noreturn]] void PlayReadOnlyStoreAndExit(const fs::path& file) {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(10);
  if (::access(file.c_str(), W_OK) == 0) std::_Exit(11);
  int failed = 0;
  {
    ScratchDir scripts;  // the child's own, for its scripts
    const std::vector<std::string> save = {"--save", file.string()};
    AppRun run =
        RunScript(scripts, std::string(ToMenu) + "expect 4321\npref int Currency_Balance_0 77\nwait 0.5\n", save);
    if (run.exitCode != 0) failed = 2;
    if (!failed && !Has(run.err, "warning: preferences file " + file.string() + " has no write permission")) failed = 3;
    if (!failed && Has(run.err, "error:")) failed = 4;
    AppRun again = RunScript(scripts, std::string(ToMenu) + "expect 4321\nexpect-not 77\n", save);
    if (!failed && again.exitCode != 0) failed = 5;
    if (failed) std::fprintf(stderr, "%s\n%s", run.err.c_str(), again.err.c_str());
  }
  std::_Exit(failed);
}

// Whether the unprivileged user can run the game at all (the build may sit in a private folder).
bool NobodyCanRunTheGame() {
  if (geteuid() != 0) return true;
  pid_t child = fork();
  if (child == 0) {
    bool ok = setgid(65534) == 0 && setuid(65534) == 0 && ::access(SWOONIX_EXE, X_OK) == 0;
    std::_Exit(ok ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SaveRobustness, AReadOnlyStoreIsPlayedFromAndNeverWritten) {
  if (!NobodyCanRunTheGame()) GTEST_SKIP() << "the game cannot run as an unprivileged user here";
  ScratchDir dir;
  const fs::path file = dir / "prefs.db";
  WriteBytes(file, GoodStoreBytes(dir));
  fs::remove(dir / "good.db");
  const std::string original = ReadFile(file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The player may enter the folder but not write to it (no journal can be made beside the file).
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EXIT(PlayReadOnlyStoreAndExit(file), ::testing::ExitedWithCode(0), "");
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadFile(file), original);
  EXPECT_TRUE(AsideFiles(file).empty());
  AppRun stored = RunApp({"prefs", "--save", file.string()});
  EXPECT_TRUE(Has(stored.out, "\"Currency_Balance_0\":4321")) << stored.out;
}

// Everything in a folder, names and bytes: what "changed nothing" compares.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    out.push_back(fs::relative(entry.path(), dir).string() +
                  (entry.is_regular_file() ? "=" + ReadFile(entry.path()) : std::string("/")));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// --save naming a folder: the game, the headless runner, the bot and the dump all refuse it
// and leave the folder as it was.
TEST(SaveRobustness, AFolderGivenAsTheSaveFileIsRefusedAndLeftAsItWas) {
  ScratchDir dir;
  const fs::path folder = dir / "saves";
  fs::create_directories(folder / "inner");
  WriteBytes(folder / "inner" / "notes.txt", "mine");
  WriteBytes(dir / "menu.txt", ToMenu);
  const std::vector<std::string> before = Listing(dir.path());
  const std::vector<std::vector<std::string>> commands = {
      {"--save", folder.string()},
      {"--headless", "--script", (dir / "menu.txt").string(), "--save", folder.string()},
      {"script", "play", "--character", "Sekar", "--lang", "en", "--save", folder.string()},
      {"prefs", "--save", folder.string()},
  };
  for (const auto& args : commands) {
    AppRun run = RunApp(args);
    EXPECT_EQ(run.exitCode, 1) << args[0] << "\n" << run.err;
    EXPECT_TRUE(Has(run.err, folder.string())) << run.err;
    EXPECT_TRUE(Has(run.err, "folder")) << run.err;
    EXPECT_EQ(Listing(dir.path()), before) << args[0];
  }
}

// The dump only reads: a missing file stays missing, a damaged one stays where and as it is.
TEST(SaveRobustness, ThePrefsDumpNeverCreatesMovesOrWritesAFile) {
  ScratchDir dir;
  const fs::path missing = dir / "none.db";
  AppRun none = RunApp({"prefs", "--save", missing.string()});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(Has(none.err, "no such save file")) << none.err;
  EXPECT_TRUE(fs::is_empty(dir.path()));

  const fs::path damaged = dir / "prefs.db";
  std::string bad = GoodStoreBytes(dir);
  fs::remove(dir / "good.db");
  bad.replace(0, 16, "not sqlite at al");
  WriteBytes(damaged, bad);
  const std::vector<std::string> before = Listing(dir.path());
  AppRun broken = RunApp({"prefs", "--save", damaged.string()});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_TRUE(Has(broken.err, damaged.string() + ": is damaged")) << broken.err;
  EXPECT_EQ(Listing(dir.path()), before);

  // A sound store is read without a journal or shared-memory file appearing beside it.
  WriteBytes(damaged, GoodStoreBytes(dir));
  fs::remove(dir / "good.db");
  const std::vector<std::string> sound = Listing(dir.path());
  AppRun read = RunApp({"prefs", "--save", damaged.string()});
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_TRUE(Has(read.out, "\"Currency_Balance_0\":4321")) << read.out;
  EXPECT_EQ(Listing(dir.path()), sound);
}

}  // namespace
