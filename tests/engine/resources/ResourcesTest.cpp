/*
 * Runs the content loader against real files in a temporary folder and checks both the values it
 * returns and the messages it logs. A test writes files, folders, links or pipes under the
 * fixture's root, asks Resources to resolve, list or load them, and reads the log through a
 * LogCapture opened beforehand. The first group covers naming: sort order, suffix filters, refused
 * paths, symbolic links, and JSON turned into records. The second covers size and file kind,
 * calling the bounded reader directly as well as through Resources, since both must refuse the
 * same files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::Resources;
using Names = std::vector<std::string>;

// A content root in a fresh temp folder, with an "outside" folder next to it.
class ResourcesRoot : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so resources is given a root that does not
  // exist on disk yet. The tests therefore rely on Resources accepting a folder that appears after
  // its construction.
  ResourcesRoot() {
    fs::create_directories(root);
    fs::create_directories(base / "outside");
    Write(base / "outside" / "secret.txt", "secret");
  }
  // The error_code overload reports a failed removal through ec instead of throwing, because an
  // exception leaving a destructor would end the whole test program. Links are removed as links;
  // their targets are not followed.
  ~ResourcesRoot() override {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  // Parent folders are made first because ofstream does not create them. Binary mode keeps \r\n
  // and NUL bytes as given, and the temporary stream closes at the end of the statement, so the
  // bytes can be read back on the next line.
  static void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  void Put(const std::string& path, const std::string& bytes = "x") { Write(root / path, bytes); }

  // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
  // literal. It returns a pointer into pattern, which is converted to a path before pattern is
  // destroyed.
  static fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "swoonix-resources-XXXXXX").string();
    return mkdtemp(pattern.data());
  }

  // Declaration order matters here: root is computed from base, and resources from root.
  fs::path base = MakeTempDir();
  fs::path root = base / "content";
  Resources resources{root};
};

TEST_F(ResourcesRoot, ListsFilesSortedByteWiseSkippingHiddenFilesAndFolders) {
  for (const char* name : {"b.txt", "B.txt", "a.txt", "\xC3\xA9.txt", "10.txt", "9.txt", ".hidden.txt", "_x.txt"}) {
    Put(name);
  }
  Put("sub/inner.txt");
  // The order follows byte values: '1' (0x31), '9' (0x39), 'B' (0x42), '_' (0x5F), 'a' (0x61),
  // then 0xC3 of the accented letter. So 10.txt precedes 9.txt, and capitals precede small
  // letters. The hidden file and the folder sub are left out.
  EXPECT_EQ(resources.List(""), (Names{"10.txt", "9.txt", "B.txt", "_x.txt", "a.txt", "b.txt", "\xC3\xA9.txt"}));
  EXPECT_EQ(resources.List("sub"), (Names{"inner.txt"}));
  EXPECT_EQ(resources.List("missing"), Names{});
}

TEST_F(ResourcesRoot, ListFiltersByTheEndOfTheName) {
  for (const char* name : {"b.json", "a.json", "a.json.bak", "Button.png.json", "notes.txt", "json"})
    Put(std::string("Data/") + name);
  // a.json.bak fails because the ending must close the name. The file called just "json" is
  // missing from both results, so a name that is nothing but the ending does not count, with or
  // without the dot in the filter.
  Names expected{"Button.png.json", "a.json", "b.json"};
  EXPECT_EQ(resources.List("Data", ".json"), expected);
  EXPECT_EQ(resources.List("Data", "json"), expected);
}

TEST_F(ResourcesRoot, ListFoldersSortedByteWiseSkippingHiddenOnesAndFiles) {
  for (const char* folder : {"Room/b", "Room/a", "Room/B", "Room/.git", "Room/_shared"})
    fs::create_directories(root / folder);
  Put("Room/file.txt");
  EXPECT_EQ(resources.ListFolders("Room"), (Names{"B", "_shared", "a", "b"}));
}

TEST_F(ResourcesRoot, RefusesPathsThatLeaveTheRootAndLogsWhy) {
  Put("a/b.txt", "inside");
  fs::create_directory_symlink(base / "outside", root / "escape");
  fs::create_symlink(base / "outside" / "secret.txt", root / "leak.txt");
  fs::create_symlink(root / "a" / "missing.txt", root / "dangling.txt");
  // A folder resolved once is remembered; a link inside it is still followed and judged.
  fs::create_symlink(base / "outside" / "secret.txt", root / "a" / "leak.txt");
  // Resolving a/b.txt first puts folder a among the remembered ones, so the a/leak.txt case below
  // runs against a remembered folder and not a fresh one.
  ASSERT_TRUE(resources.Resolve("a/b.txt").has_value());
  // The path is a std::string because one case holds a NUL byte, at which a const char* would end.
  struct Case {
    std::string path;
    const char* reason;
  };
  // The refusal depends on the spelling as well as the target: "a/.." would land on the root
  // itself and "./a/b.txt" on a real file, yet both are refused. The NUL case passes its length, 7
  // + 1 + 4 = 12, to keep the bytes after the NUL.
  const Case cases[] = {
      {"/etc/passwd", "the path is absolute"},
      {(base / "outside" / "secret.txt").string(), "the path is absolute"},
      {"../outside/secret.txt", "the path climbs out with '..'"},
      {"a/../../outside/secret.txt", "the path climbs out with '..'"},
      {"a/..", "the path climbs out with '..'"},
      {"./a/b.txt", "the path has a '.' segment"},
      {"a//b.txt", "the path has an empty segment"},
      {"a/", "the path has an empty segment"},
      {"a\\b.txt", "the path contains a backslash"},
      {std::string("a/b.txt\0.png", 12), "the path contains a NUL byte"},
      {"escape/secret.txt", "a symbolic link leads outside the content root"},
      {"escape", "a symbolic link leads outside the content root"},
      {"leak.txt", "a symbolic link leads outside the content root"},
      {"a/leak.txt", "a symbolic link leads outside the content root"},
      {"dangling.txt", "a symbolic link leads nowhere"},
  };
  // The capture is opened anew for each case, so a message from an earlier path cannot satisfy a
  // later check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    EXPECT_FALSE(resources.Resolve(c.path).has_value());
    EXPECT_FALSE(resources.Exists(c.path));
    EXPECT_FALSE(resources.LoadText(c.path, 1024).has_value());
    // The leading quote is the one that closes the path in the message, which ties the reason to
    // the spot right after the path.
    EXPECT_TRUE(log.Contains("' refused: " + std::string(c.reason))) << log.text();
    // The one-byte string is built by count, since the literal "\0" converts to an empty string.
    EXPECT_FALSE(log.Contains(std::string(1, '\0')));  // escaped as \x00
  }
  LogCapture log;
  EXPECT_EQ(resources.List("escape"), Names{});
  // The listing leaves out the link that leads outside, and says so.
  EXPECT_EQ(resources.List(""), Names{});
  EXPECT_TRUE(log.Contains("resource 'leak.txt' skipped: a symbolic link leads outside the content root"))
      << log.text();
  // escape also points at a folder, but one outside the root, so a is the single folder left.
  EXPECT_EQ(resources.ListFolders(""), Names{"a"});
}

TEST_F(ResourcesRoot, SymbolicLinksInsideTheRootAreFollowed) {
  Put("Shared/greeting.txt", "hello");
  fs::create_directory_symlink(root / "Shared", root / "Alias");
  LogCapture log;
  EXPECT_EQ(resources.LoadText("Alias/greeting.txt", 1024), "hello");
  EXPECT_EQ(resources.List("Alias"), Names{"greeting.txt"});
  EXPECT_EQ(resources.ListFolders(""), (Names{"Alias", "Shared"}));
  // Following a link that stays inside the root is ordinary use and must log nothing.
  EXPECT_EQ(log.text(), "");
}

TEST_F(ResourcesRoot, WithoutARootNothingLoads) {
  // Opened before either Resources is built, so a message counts whether it comes from the
  // constructor or from the later call.
  LogCapture log;
  Resources none{""};
  EXPECT_FALSE(none.LoadText("a.txt", 1024).has_value());
  EXPECT_TRUE(log.Contains("resource 'a.txt' refused: no content root is set")) << log.text();
  Resources missing{base / "nowhere"};
  EXPECT_EQ(missing.List(""), Names{});
  EXPECT_TRUE(log.Contains("is not a folder")) << log.text();
}

TEST_F(ResourcesRoot, LoadsTextAndJsonAndNamesTheResourceInErrors) {
  // The length 16 is 6 + 2 + 3 + 1 + 4. Without it the string would stop at the NUL after 11
  // bytes, and the test would no longer show that text passes through unchanged.
  Put("Data/text.txt", std::string("line 1\r\nnul\0byte", 16));
  Put("Data/good.json", R"({"a": [1, 2]})");
  Put("Data/broken.json", "{\n  \"a\": 1,\n}");
  LogCapture log;
  EXPECT_EQ(resources.LoadText("Data/text.txt", 1024), std::string("line 1\r\nnul\0byte", 16));
  EXPECT_EQ(resources.LoadJson("Data/good.json"), nlohmann::json::parse(R"({"a": [1, 2]})"));
  EXPECT_EQ(log.text(), "");
  EXPECT_FALSE(resources.LoadJson("Data/broken.json").has_value());
  EXPECT_TRUE(log.Contains("error: Data/broken.json:3:1: syntax error")) << log.text();
  EXPECT_FALSE(resources.LoadText("Data/absent.txt", 1024).has_value());
  EXPECT_TRUE(log.Contains("error: resource 'Data/absent.txt' not found")) << log.text();
  // A folder is reported in the same words as an absent file.
  EXPECT_FALSE(resources.LoadText("Data", 1024).has_value());
  EXPECT_TRUE(log.Contains("error: resource 'Data' not found")) << log.text();
}

struct Profile {
  std::string name;
  int age = 18;
  // LoadRecords fills a record through this template: the visitor receives a member's JSON name
  // and a reference it can assign. A member the visitor leaves alone keeps its initial value, such
  // as 18 for age.
  template <class V> void Fields(V& v) {
    v("name", name);
    v("age", age);
  }
};

TEST_F(ResourcesRoot, LoadRecordsReadsEveryJsonFileInOrderAndSkipsBrokenOnes) {
  Put("Girls/aira.json", R"({"name": "Aira", "age": 21})");
  Put("Girls/Mina.json", R"({"name": "Mina", "age": "old"})");
  Put("Girls/broken.json", R"({"name": )");
  Put("Girls/list.json", "[1, 2]");
  Put("Girls/notes.txt", R"({"name": "Not a record"})");
  LogCapture log;
  auto records = resources.LoadRecords<Profile>("Girls");
  // Five files leave two records: broken.json does not parse, list.json is not an object, and
  // notes.txt lacks the ending. This must be an ASSERT because the lines below index the result.
  ASSERT_EQ(records.size(), 2u);
  // The first half of a pair is the file name without .json. Mina comes before aira because 'M'
  // (0x4D) sorts below 'a' (0x61).
  EXPECT_EQ(records[0].first, "Mina");
  EXPECT_EQ(records[0].second.name, "Mina");
  // A value of the wrong type costs that member and not the record: "old" is logged and age stays
  // at its default.
  EXPECT_EQ(records[0].second.age, 18);
  EXPECT_EQ(records[1].first, "aira");
  EXPECT_EQ(records[1].second.age, 21);
  EXPECT_TRUE(log.Contains("error: Girls/Mina.json: member 'age' should be an integer in range")) << log.text();
  // The text is nine bytes long, so column 10 is the point just past its end, where a value was
  // still due.
  EXPECT_TRUE(log.Contains("error: Girls/broken.json:1:10: ")) << log.text();
  EXPECT_TRUE(log.Contains("error: Girls/list.json: expected an object at the top level; skipped")) << log.text();
}

}  // namespace

namespace {

using Engine::FileRead;
using Engine::ReadFileBounded;
using Engine::ReadFileText;

// Files measured before they are read: a file at its limit loads, one byte more is refused with
// its size, and nothing that is not a plain file is opened for reading.
TEST_F(ResourcesRoot, ReadsAFileUpToItsLimitAndRefusesOneByteMoreWithItsSize) {
  struct Case {
    size_t bytes;
    bool read;
  };
  for (const Case& c : {Case{1000, true}, Case{1001, false}}) {
    Put("Data/sized.txt", std::string(c.bytes, 'a'));
    // A refused read still reports the measured size, 1001, but hands back no partial text.
    FileRead read = ReadFileBounded(root / "Data/sized.txt", 1000);
    EXPECT_EQ(read.ok(), c.read) << c.bytes;
    EXPECT_EQ(read.size, c.bytes);
    EXPECT_EQ(read.text.size(), c.read ? c.bytes : 0u);
    LogCapture log;
    EXPECT_EQ(resources.LoadText("Data/sized.txt", 1000).has_value(), c.read);
    // Comparing with !c.read checks both directions: the message must appear for 1001 bytes and
    // must be absent for 1000.
    EXPECT_EQ(log.Contains("error: resource 'Data/sized.txt' is 1001 bytes, more than the 1000 allowed; not read"),
              !c.read)
        << log.text();
  }
}

TEST_F(ResourcesRoot, AHugeFileIsRefusedOnItsSizeAlone) {
  // 3 GiB on paper, no blocks on disk: reading it first would take the memory.
  Put("Story/big/layout.json", "");
  // The shift is done in uintmax_t because 3 << 30 does not fit a 32-bit int. The result is
  // 3221225472, the number expected in the message.
  fs::resize_file(root / "Story/big/layout.json", uintmax_t{3} << 30);
  LogCapture log;
  EXPECT_FALSE(resources.LoadJson("Story/big/layout.json").has_value());
  EXPECT_TRUE(log.Contains("'Story/big/layout.json' is 3221225472 bytes, more than the 4194304 allowed")) << log.text();
  EXPECT_FALSE(ReadFileText(root / "Story/big/layout.json").has_value());
}

TEST_F(ResourcesRoot, FoldersPipesAndMissingFilesAreNotRead) {
  fs::create_directories(root / "Folder");
  // An ASSERT, because without the pipe the next check would see a missing file instead of a file
  // of the wrong kind.
  ASSERT_EQ(mkfifo((root / "pipe.txt").c_str(), 0600), 0);
  // A pipe nobody writes to would block a read for ever.
  EXPECT_EQ(ReadFileBounded(root / "pipe.txt", 1000).status, FileRead::Status::NotAFile);
  EXPECT_EQ(ReadFileBounded(root / "Folder", 1000).status, FileRead::Status::NotAFile);
  EXPECT_EQ(ReadFileBounded(root / "absent.txt", 1000).status, FileRead::Status::Missing);
  LogCapture log;
  EXPECT_FALSE(resources.LoadText("pipe.txt", 1000).has_value());
  EXPECT_TRUE(log.Contains("resource 'pipe.txt' not found")) << log.text();
}

TEST_F(ResourcesRoot, APipeNamedForAToolIsReadToItsLimitAndNoFurther) {
  ASSERT_EQ(mkfifo((root / "script.fifo").c_str(), 0600), 0);
  for (size_t bytes : {size_t{1000}, size_t{5000}}) {
    // Opening a pipe blocks until its other end is opened too, so writer and reader need separate
    // threads. The lambda captures bytes by reference, which holds because join runs before the
    // loop moves on.
    std::thread writer([&] { std::ofstream(root / "script.fifo", std::ios::binary) << std::string(bytes, 'w'); });
    FileRead read = ReadFileBounded(root / "script.fifo", 1000, true);
    writer.join();
    // A pipe has no size to measure beforehand, so the limit applies while reading: 1000 bytes
    // succeed, 5000 fail and leave the text empty.
    EXPECT_EQ(read.ok(), bytes == 1000) << bytes;
    EXPECT_EQ(read.text.size(), bytes == 1000 ? 1000u : 0u);
  }
}

TEST_F(ResourcesRoot, AJsonFilePaddedWithNulBytesIsMalformedWhereThePaddingStarts) {
  Put("Data/padded.json", std::string("{\"a\": 1}\n", 9) + std::string(64, '\0'));
  LogCapture log;
  EXPECT_FALSE(resources.LoadJson("Data/padded.json").has_value());
  EXPECT_TRUE(log.Contains("Data/padded.json:2:1: a NUL byte")) << log.text();
}

}  // namespace
