/*
 * Checks the bundle format, from hashing through reading and writing to the overlay that puts
 * bundled files in front of built-in ones. Good bundles go through WriteBundle and back through
 * ReadBundle. Faulty ones are put together byte by byte from a JSON manifest, since the writer
 * would refuse to make them, and each must be turned down with an error naming its fault. The
 * overlay test then mounts bundles over a temporary resource folder, in an order its later checks
 * depend on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/bundles/Bundle.h"
#include "engine/bundles/BundleOverlay.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

using namespace Engine;

namespace {

// A fresh folder of its own: tests run side by side, here and in other checkouts.
inline std::filesystem::path MakeTempFolder(const char* stem) {
  // The string is handed to mkdtemp as a writable buffer, and its six X's become the unique part
  // of the name.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  return mkdtemp(pattern.data());
}

// Header and manifest as given, followed by `data`: for bundles the writer would refuse.
std::string RawBundle(const std::string& manifest, const std::string& data, uint32_t format = 1) {
  // Eight bytes of magic, then the format at offset 8 and the manifest's length at offset 12, so
  // the manifest begins at byte 16.
  std::string out = "SWXBUNDL";
  for (uint32_t v : {format, static_cast<uint32_t>(manifest.size())})
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out + manifest + data;
}

// Size and hash are computed from the bytes, so an entry is truthful unless a test then alters it.
nlohmann::json FileEntry(const std::string& path, const std::string& bytes) {
  return {{"path", path}, {"size", bytes.size()}, {"sha256", ToHex(Sha256(bytes))}};
}

BundleManifest Named(std::string name, int version, std::vector<std::string> scenes = {}) {
  BundleManifest m;
  m.name = std::move(name);
  m.version = version;
  m.scenes = std::move(scenes);
  return m;
}

// A valid manifest by default. Members of `extra` replace those of the same name, as {"version",
// 0} does, or are added, as "code" is.
std::string Manifest(nlohmann::json files, nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json m = {{"name", "aira"}, {"version", 3}, {"files", std::move(files)}};
  m.update(extra);
  return m.dump();
}

TEST(Sha256, MatchesPublishedDigests) {
  EXPECT_EQ(ToHex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256Stream stream;
  // A million letters in pieces of 1000 bytes. A piece is 15 blocks of 64 bytes and 40 bytes over,
  // so the stream must carry partial blocks from one Add to the next.
  for (int i = 0; i < 1000; ++i) stream.Add(std::string(1000, 'a'));
  EXPECT_EQ(ToHex(stream.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

  Sha256Digest d;
  // Upper-case digits are accepted and give the same digest.
  EXPECT_TRUE(ParseSha256Hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", d));
  EXPECT_EQ(d, Sha256("abc"));
  // Eight digits are too few; the next line has the right length of 64 but ends in a letter that
  // is no hex digit.
  EXPECT_FALSE(ParseSha256Hex("ba7816bf", d));
  EXPECT_FALSE(ParseSha256Hex(std::string(63, 'a') + "g", d));
}

TEST(Bundle, WrittenBundleReadsBackWithItsFilesObjectAndScenes) {
  BundleManifest m;
  m.name = "skeleton";
  m.version = 7;
  m.objectName = "BundledObject";
  m.children = {"Rigs/You/rig.json", "Rigs/Girls/rig.json"};
  m.scenes = {"Story/aira/Aira_Mission.episode", "a/b/mainMenu.x"};
  std::string image(70'000, '\0');
  // As 31 is odd, the low byte runs through all 256 values before it repeats, so zero bytes and
  // bytes above 127 are covered as well.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 31);
  std::vector<BundleInput> files = {
      {"Rigs/You/rig.json", "{\"hero\":1}"}, {"Rigs/Girls/rig.json", "{\"girls\":2}"}, {"Images/a.png", image}, {"empty.txt", ""}};
  std::string error;
  std::optional<std::string> bytes = WriteBundle(m, files, &error);
  ASSERT_TRUE(bytes) << error;

  std::optional<Bundle> b = ReadBundle(*bytes, "skeleton.bundle", &error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->name(), "skeleton");
  EXPECT_EQ(b->version(), 7);
  EXPECT_EQ(b->File("Rigs/Girls/rig.json"), "{\"girls\":2}");
  EXPECT_EQ(b->File("Images/a.png"), image);
  // A file of no bytes is found and empty, unlike the path on the next line, which the bundle does
  // not carry.
  EXPECT_EQ(b->File("empty.txt"), "");
  EXPECT_FALSE(b->File("Images/b.png"));
  EXPECT_EQ(b->SceneNames(), (std::vector<std::string>{"Aira_Mission", "mainMenu"}));
  std::optional<BundleRigs> rigs = RigsOf(*b);
  ASSERT_TRUE(rigs);
  // The order of the children decides: the first is the hero's rig, the second the girls'.
  EXPECT_EQ(rigs->hero, "Rigs/You/rig.json");
  EXPECT_EQ(rigs->girls, "Rigs/Girls/rig.json");

  // The files stay the same and only the list of children shrinks, so the result turns on that
  // list alone.
  m.children = {"Rigs/You/rig.json"};
  std::optional<Bundle> oneChild = ReadBundle(*WriteBundle(m, files), "one");
  ASSERT_TRUE(oneChild);
  EXPECT_FALSE(RigsOf(*oneChild)) << "fewer than two children leave the built-in rigs";
}

TEST(Bundle, RefusesAnyFaultWhole) {
  const std::string a = "alpha", b = "beta!";
  // The base for most cases: "alpha" and "beta!" are 5 bytes each and their entries are true, so a
  // case fails only for what it changes.
  const std::string good = Manifest({FileEntry("x/a.txt", a), FileEntry("x/b.txt", b)});
  nlohmann::json badSha = FileEntry("x/a.txt", a);
  // A well-formed hash, but of other bytes, so it passes as a hash and fails on comparison.
  badSha["sha256"] = ToHex(Sha256("other"));
  nlohmann::json many = nlohmann::json::array();
  // Counts up to and including the limit, which gives 4097 entries, one too many.
  for (size_t i = 0; i <= Limits::MaxBundleFiles; ++i) many.push_back(FileEntry("f" + std::to_string(i), ""));
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Where a fault lies in the sizes the numbers are small: cutting at 30 bytes leaves the 16-byte
  // header and 14 bytes of manifest, and "be" supplies 2 of the 5 bytes declared for x/b.txt. The
  // huge size of 1 << 40 comes with no data at all, so it must be refused from the manifest.
  const Case cases[] = {
      {"not a bundle", "PK\x03\x04 something else", "is not a bundle"},
      {"newer format", RawBundle(good, a + b, 2), "has bundle format 2"},
      {"manifest past the end", RawBundle(good, "").substr(0, 30), "past its limit or the file's end"},
      {"manifest not JSON", RawBundle("{\"name\":", a + b), "not a JSON object"},
      {"cut short", RawBundle(good, a + "be"), "is cut short: \"x/b.txt\""},
      {"bytes after the files", RawBundle(good, a + b + "!"), "1 bytes follow the last file"},
      {"a changed byte", RawBundle(good, a + "bEta!"), "\"x/b.txt\" does not match its sha256"},
      {"hash that lies", RawBundle(Manifest({badSha}), a), "\"x/a.txt\" does not match its sha256"},
      {"parent path", RawBundle(Manifest({FileEntry("x/../../etc/passwd", a)}), a), "holds \"..\""},
      {"absolute path", RawBundle(Manifest({FileEntry("/etc/passwd", a)}), a), "absolute"},
      {"backslash path", RawBundle(Manifest({FileEntry("x\\a.txt", a)}), a), "not a resource path"},
      {"drive path", RawBundle(Manifest({FileEntry("C:/a.txt", a)}), a), "not a resource path"},
      {"empty segment", RawBundle(Manifest({FileEntry("x//a.txt", a)}), a), "not a resource path"},
      {"duplicate path", RawBundle(Manifest({FileEntry("x/a.txt", a), FileEntry("x/a.txt", a)}), a + a),
       "\"x/a.txt\" is listed twice"},
      {"too many files", RawBundle(Manifest(many), ""), "more than the 4096 allowed"},
      {"size past the limit",
       RawBundle(Manifest({{{"path", "a"}, {"size", 1ull << 40}, {"sha256", ToHex(Sha256(""))}}}), ""),
       "has a size that is not"},
      {"negative size", RawBundle(Manifest({{{"path", "a"}, {"size", -1}, {"sha256", ToHex(Sha256(""))}}}), ""),
       "has a size that is not"},
      {"version 0", RawBundle(Manifest(nlohmann::json::array(), {{"version", 0}}), ""), "\"version\""},
      {"bad name", RawBundle(Manifest(nlohmann::json::array(), {{"name", "../x"}}), ""), "\"name\""},
      {"unknown member", RawBundle(Manifest(nlohmann::json::array(), {{"code", "run me"}}), ""), "unknown member \"code\""},
      {"child not carried",
       RawBundle(Manifest({FileEntry("r1", a)}, {{"object", {{"name", "BundledObject"}, {"children", {"r1", "r2"}}}}}), a),
       "child \"r2\" is not one of the bundle's files"},
      {"scene without a name", RawBundle(Manifest(nlohmann::json::array(), {{"scenes", {"Story/bad name.x"}}}), ""),
       "does not end in a scene name"},
      {"scene twice", RawBundle(Manifest(nlohmann::json::array(), {{"scenes", {"a/scene1.x", "b/scene1.y"}}}), ""),
       "scene \"scene1\" is listed twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadBundle(c.bytes, "t.bundle", &error)) << c.what;
    // Looks for the specific reason, so a bundle refused for some other fault does not pass.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    // rfind from position 0 matches only at the start: the error must open with the name given to
    // ReadBundle.
    EXPECT_EQ(error.rfind("t.bundle: ", 0), 0u) << c.what << ": " << error;
  }
  EXPECT_TRUE(ReadBundle(RawBundle(good, a + b), "t.bundle")) << "the cases differ from a good bundle only in their fault";

  std::string error;
  // The writer applies the same path rule, so such a bundle is not produced in the first place.
  EXPECT_FALSE(WriteBundle(Named("aira", 1), {{"x/../y", "z"}}, &error));
  EXPECT_NE(error.find("holds \"..\""), std::string::npos) << error;
}

TEST(Bundle, SceneNameIsTheLastSegmentWithoutItsExtension) {
  // A leading dot belongs to the name, so ".hidden" is kept whole and not taken for an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"a/b/mainMenu.x", "mainMenu"}, {"mainMenu", "mainMenu"}, {"Story/scene3.unity", "scene3"}, {"a/.hidden", ".hidden"}};
  for (const auto& [path, name] : cases) EXPECT_EQ(SceneNameOfPath(path), name) << path;
}

class TempFolder {
 public:
  explicit TempFolder(const char* stem) : path_(MakeTempFolder(stem)) {}
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& rel, const std::string& text) const {
    // An ofstream does not create folders, so the parents have to be made first.
    std::filesystem::create_directories((path_ / rel).parent_path());
    std::ofstream(path_ / rel, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

TEST(BundleOverlay, MountedFilesComeFirstAndPathsStayConfined) {
  TempFolder root("swoonix-bundle-overlay-test");
  root.Write("Room/a.txt", "built-in a");
  root.Write("Room/b.txt", "built-in b");
  Resources resources(root.path());
  BundleOverlay overlay(resources);

  // Version 1 carries a scene and Room/big.txt, and version 2 has neither, so the later checks can
  // tell whether anything of the old version survives.
  auto first = ReadBundle(*WriteBundle(Named("story", 1, {"Story/Aira_Mission.episode"}),
                                       {{"Room/a.txt", "bundle a v1"}, {"Room/big.txt", std::string(100, 'x')}}),
                          "story");
  ASSERT_TRUE(first);
  overlay.Mount(std::make_shared<const Bundle>(std::move(*first)));
  auto second = ReadBundle(*WriteBundle(Named("story", 2), {{"Room/a.txt", "bundle a v2"}}), "story");
  overlay.Mount(std::make_shared<const Bundle>(std::move(*second)));
  // The bundles share the name "story", and that is what makes the second a replacement and not an
  // addition.
  EXPECT_EQ(overlay.mounted().size(), 1u) << "a new version replaces the old";
  EXPECT_EQ(overlay.LoadText("Room/a.txt", 1000), "bundle a v2");
  EXPECT_EQ(overlay.LoadText("Room/b.txt", 1000), "built-in b");
  EXPECT_FALSE(overlay.BundleWithScene("Aira_Mission")) << "the replaced version's scenes go with it";

  auto scenes = ReadBundle(*WriteBundle(Named("scenes", 1, {"Story/Aira_Mission.episode"}),
                                        {{"Room/big.txt", std::string(100, 'x')}}),
                           "scenes");
  overlay.Mount(std::make_shared<const Bundle>(std::move(*scenes)));
  EXPECT_EQ(overlay.SceneNames(), (std::vector<std::string>{"Aira_Mission"}));
  ASSERT_TRUE(overlay.BundleWithScene("Aira_Mission"));
  EXPECT_EQ(overlay.BundleWithScene("Aira_Mission")->name(), "scenes");

  // Has to exist before the load whose message it is to catch.
  LogCapture log;
  // The file has 100 bytes, one over the limit passed in. It comes from "scenes", since version 2
  // of "story" does not carry it, and the logged path says so.
  EXPECT_FALSE(overlay.LoadText("Room/big.txt", 99)) << "a bundled file is held to its kind's limit";
  EXPECT_TRUE(log.Contains("scenes:Room/big.txt: is 100 bytes, more than the 99 allowed"));
  EXPECT_FALSE(overlay.LoadText("../outside.txt", 1000));
  EXPECT_FALSE(overlay.Exists("/etc/passwd"));
}

}  // namespace
