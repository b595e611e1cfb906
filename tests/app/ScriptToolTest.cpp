// The writers' tools, through the real executable.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/AppProcess.h"

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

TEST(ScriptTool, CheckReportsFileAndLineAndExitsOneOnProblems) {
  ScratchDir dir;
  auto folder = dir.path() / "Room/SwoonixChat/Dita";
  std::filesystem::create_directories(folder / "id");
  std::filesystem::create_directories(folder / "en");
  std::ofstream(folder / "id/Episode 1.txt") << "spawnChat(LeftChat;\"Halo\")\n\nspawnChta(LeftChat;\"x\")\n";
  std::ofstream(folder / "en/Episode 1.txt") << "spawnChat(LeftChat;\"Hello\")\n";
  AppRun run = RunApp({"script", "check", dir.path().string()});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(Has(run.out, "id/Episode 1.txt:3: unknown command \"spawnChta\"")) << run.out;
  EXPECT_FALSE(Has(run.out, "en/Episode 1.txt")) << run.out;
}

// The files end their lines with CR LF, so this also shows that a carriage return does not upset
// the parser.
TEST(ScriptTool, CheckPassesACleanCharacterAndStepsPrintsWhatThePlayerReads) {
  ScratchDir dir;
  auto folder = dir.path() / "Room/SwoonixChat/Dita";
  for (const char* lang : {"id", "en"}) {
    std::filesystem::create_directories(folder / lang);
    std::ofstream(folder / lang / "Episode 1.txt") << "spawnChat(LeftChat;\"Hi\")\r\nwaitForClick()\r\n";
  }
  AppRun check = RunApp({"script", "check", dir.path().string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

  AppRun steps = RunApp({"script", "steps", (folder / "en/Episode 1.txt").string()});
  EXPECT_EQ(steps.exitCode, 0) << steps.err;
  EXPECT_TRUE(Has(steps.out, "\"step\":0")) << steps.out;
  EXPECT_TRUE(Has(steps.out, "\"word\":\"spawnchat\"")) << steps.out;
  // Command words come out in lower case, but arguments keep their case and even their quotes,
  // which JSON then escapes.
  EXPECT_TRUE(Has(steps.out, "\"args\":[\"LeftChat\",\"\\\"Hi\\\"\"]")) << steps.out;
  EXPECT_TRUE(Has(steps.out, "\"word\":\"waitforclick\"")) << steps.out;
}

// Status 2 means the tool could not do its work at all, which callers can tell apart from status
// 1, where the check ran and found problems.
TEST(ScriptTool, BadUsageExitsTwo) {
  EXPECT_EQ(RunApp({"script"}).exitCode, 2);
  EXPECT_EQ(RunApp({"script", "steps", "/no/such/file.txt"}).exitCode, 2);
  EXPECT_EQ(RunApp({"script", "check", "/no/such/folder"}).exitCode, 2);
}

}  // namespace

namespace {

// Binary mode writes the bytes as given, which the picture headers and the exact file sizes below
// depend on.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// PNG stores its numbers with the highest byte first: 16384 is 0x4000 and becomes the bytes 00 00
// 40 00.
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG header of the given size (signature and IHDR with its checksum); nothing else is read.
std::string PngHeader(uint32_t width, uint32_t height) {
  // The length 5 must be given, because the text contains zero bytes and would otherwise end at
  // the first one.
  std::string body = "IHDR" + Be32(width) + Be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : body) {
    crc ^= c;
    // One step of the CRC-32 that PNG uses, taken bit by bit. The subtraction gives all ones when
    // the low bit is set and zero otherwise, so the polynomial is mixed in only when a 1 is
    // shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  // The chunk length 13 counts only the data, 4 + 4 + 5 bytes, whereas the checksum also covers
  // the name "IHDR". The closing IEND chunk has no data, so its checksum is a constant.
  return std::string("\x89PNG\r\n\x1A\n", 8) + Be32(13) + body + Be32(~crc) + Be32(0) + "IEND" + Be32(0xAE426082u);
}

// The linter reads through the game's own resource checks: what the game refuses, it reports with
// the file, and nothing outside the content folder is read.
TEST(ScriptTool, CheckReportsWhatTheGameWouldRefuse) {
  ScratchDir dir;
  auto root = dir.path();
  auto scripts = root / "Room/SwoonixChat/Dita";
  const std::string episode =
      "spawnImage(ChatPhotoLeft;\"text\";600;800;0C)\n"
      "spawnImage(ChatPhotoLeft;\"huge\";600;800;0C)\n"
      "spawnVoice(ChatVoiceLeft;\"broken\";0C)\n"
      "goto(a)\n::OptionChat == \"a\"::\ngoto(b)\n::OptionChat == \"b\"::\ngoto(a)\n"
      "spawnChat(LeftChat;\"" +
      std::string(5000, 'x') + "\")\n";
  for (const char* lang : {"id", "en"}) WriteFile(scripts / lang / "Episode 1.txt", episode);
  std::filesystem::create_symlink("/etc/passwd", scripts / "id" / "Leak.txt");
  std::filesystem::create_symlink("/etc/passwd", scripts / "en" / "Leak.txt");
  // 17 MiB is 17825792 bytes, just over the limit of 16 MiB, or 16777216. Only the Indonesian copy
  // is too big.
  WriteFile(scripts / "id" / "Big.txt", std::string(17 * 1024 * 1024, '\n'));
  WriteFile(scripts / "en" / "Big.txt", "waitForClick()\n");
  // Scripts name a photo by the last part of its image path, so each picture needs an album record
  // that ties that name to a sprite under the girl's folder.
  auto photo = [&](int n, const std::string& sprite) {
    WriteFile(root / ("Room/Album/" + std::to_string(n) + ".json"),
              R"({"photoComponent": {"photoID": )" + std::to_string(n) +
                  R"(, "girlID": "Dita", "image": "Room/AlbumImage/Dita/)" + sprite + R"("}})");
  };
  photo(101, "text");
  photo(102, "huge");
  WriteFile(root / "Room/AlbumImage/Dita/text.png", "this is no picture at all, only a few words of text in a file");
  WriteFile(root / "Room/AlbumImage/Dita/huge.png", PngHeader(16384, 16384));
  // The RIFF and WAVE marks are in their places, so the file passes as a WAV and fails only when
  // its format chunk is looked for.
  WriteFile(root / "Room/SwoonixVoiceChat/Dita/broken.wav", "RIFF....WAVEjunk");

  AppRun run = RunApp({"script", "check", root.string()});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::string id = (scripts / "id").string();
  EXPECT_TRUE(Has(run.out, id + "/Episode 1.txt:1: image \"text\" cannot be shown: sprite "
                            "'Room/AlbumImage/Dita/text.png' is broken: not a PNG"))
      << run.out;
  EXPECT_TRUE(Has(run.out, id + "/Episode 1.txt:2: image \"huge\" cannot be shown: sprite "
                            "'Room/AlbumImage/Dita/huge.png' is broken: 16384x16384 is larger than 4096 on a side"))
      << run.out;
  EXPECT_TRUE(Has(run.out, id + "/Episode 1.txt:3: voice \"broken\" cannot be played: audio clip "
                            "'Room/SwoonixVoiceChat/Dita/broken.wav' is broken: no fmt chunk"))
      << run.out;
  EXPECT_TRUE(Has(run.out, id + "/Episode 1.txt:6: jump cycle: the \"goto\" steps at lines 6, 8 lead back"))
      << run.out;
  EXPECT_TRUE(Has(run.out, id + "/Episode 1.txt:9: a line of 5022 bytes is longer than the 4096 a message may have"))
      << run.out;
  EXPECT_TRUE(Has(run.out, id + "/Leak.txt:0: resource 'Room/SwoonixChat/Dita/id/Leak.txt' skipped: a symbolic link "
                            "leads outside the content root"))
      << run.out;
  EXPECT_TRUE(Has(run.out, id + "/Big.txt:0: resource 'Room/SwoonixChat/Dita/id/Big.txt' is 17825792 bytes, more "
                            "than the 16777216 allowed; not read"))
      << run.out;
  // The password file normally has an entry starting with "root:", so that text in the output
  // would show that the link had been followed.
  EXPECT_FALSE(Has(run.out + run.err, "root:")) << "/etc/passwd was read";
}

}  // namespace
