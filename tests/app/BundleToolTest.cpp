// The bundle tools through the real executable: a folder packed, checked, and refused when damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/app/AppProcess.h"

namespace fs = std::filesystem;

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// Creates the parent folders first, because ofstream does not. Binary mode keeps the bytes exact
// for the hashes, and the temporary stream closes at the end of the statement, so the tool finds a
// complete file.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(BundleTool, PacksAFolderThatChecksWithThePrintedHash) {
  ScratchDir dir;
  Write(dir / "src/Room/Rigs/tovan.json", "{\"hero\":true}");
  Write(dir / "src/Room/Rigs/girls.json", "{\"girls\":true}");
  Write(dir / "src/Story/Aira_Mission/episode.txt", "block Start\n");
  // Four files are written but three are expected in the bundle: this one must be left out.
  Write(dir / "src/.git/config", "not content");
  std::string out = (dir / "skeleton.bundle").string();
  AppRun pack = RunApp({"bundle", "pack", (dir / "src").string(), "--name", "skeleton", "--version", "4", "--child",
                        "Room/Rigs/tovan.json", "--child", "Room/Rigs/girls.json", "--scene",
                        "Story/Aira_Mission.episode", "--out", out});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  std::smatch sha;
  // The capture group takes the printed hash, which the check below gets back as the expected one.
  ASSERT_TRUE(std::regex_search(pack.out, sha, std::regex("skeleton version 4, 3 files, [0-9]+ bytes, sha256 ([0-9a-f]{64})")))
      << pack.out << " (hidden folders are not packed)";

  AppRun check = RunApp({"bundle", "check", out, "--sha256", sha[1].str()});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  // The children are listed in the order of the --child options, not by name.
  EXPECT_TRUE(Has(check.out, "object BundledObject: Room/Rigs/tovan.json Room/Rigs/girls.json")) << check.out;
  EXPECT_TRUE(Has(check.out, "scene Aira_Mission")) << check.out;

  // One changed byte anywhere: refused, with the file named.
  std::string bytes;
  {
    // The inner scope closes the stream before the damaged copy is made.
    std::ifstream in(out, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Flipping one bit keeps the length, so only a hash can reveal the change. The message expected
  // below places this byte in the episode's text.
  bytes[bytes.size() - 3] ^= 1;
  Write(dir / "damaged.bundle", bytes);
  AppRun damaged = RunApp({"bundle", "check", (dir / "damaged.bundle").string()});
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_TRUE(Has(damaged.err, "damaged.bundle: \"Story/Aira_Mission/episode.txt\" does not match its sha256"))
      << damaged.err;
  // The undamaged bundle again, so the refusal can come only from the hash asked for.
  AppRun wrongHash = RunApp({"bundle", "check", out, "--sha256", std::string(64, '0')});
  EXPECT_EQ(wrongHash.exitCode, 1);
  EXPECT_TRUE(Has(wrongHash.err, "not the expected")) << wrongHash.err;
}

TEST(BundleTool, PackRefusesWhatABundleCannotCarry) {
  ScratchDir dir;
  Write(dir / "src/a.txt", "a");
  // The link itself must be refused, whatever it points to.
  fs::create_symlink("/etc/passwd", dir / "src/link.txt");
  std::string out = (dir / "x.bundle").string();
  AppRun link = RunApp({"bundle", "pack", (dir / "src").string(), "--name", "x", "--version", "1", "--out", out});
  EXPECT_EQ(link.exitCode, 1);
  EXPECT_TRUE(Has(link.err, "link.txt: a link; bundles carry plain files only")) << link.err;
  // With the link gone, the unknown child is the only reason left for the next refusal.
  fs::remove(dir / "src/link.txt");

  AppRun child = RunApp({"bundle", "pack", (dir / "src").string(), "--name", "x", "--version", "1", "--child",
                         "Room/none.json", "--out", out});
  EXPECT_EQ(child.exitCode, 1);
  EXPECT_TRUE(Has(child.err, "child \"Room/none.json\" is not one of the bundle's files")) << child.err;
  // Both runs were given the same output path, so this one look covers both refusals.
  EXPECT_FALSE(fs::exists(out)) << "nothing is written for a refused bundle";
}

}  // namespace
