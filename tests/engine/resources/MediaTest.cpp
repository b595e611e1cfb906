/*
 * Writes sprite and audio files byte by byte into a temporary resource folder, loads them and
 * checks the sizes, lengths, log messages and cache behaviour that come back. The helpers at the
 * top assemble PNG, WAV and Ogg data from small parts, so a test can spoil one field and leave the
 * rest valid. Table-driven tests capture the log afresh for each case and, for broken input,
 * expect a null result together with a message naming the path and the reason. Two tests read
 * prepared files from the test data folder instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::Resources;

// Low byte first, as WAV and Ogg store their numbers. `bytes` must not exceed 8, since a shift by
// 64 bits is undefined. Example: Le(8000, 4) gives 40 1F 00 00 in hex.
std::string Le(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}
// High byte first, as PNG stores its numbers; each cast keeps the lowest 8 bits of the shifted
// value.
std::string Be32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// The CRC-32 that PNG uses, computed bit by bit from the low end, starting from all ones and
// inverted at the end.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  // The byte has to be unsigned: a negative char would be sign-extended and flip the upper 24 bits
  // of the sum too.
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::string PngChunk(const std::string& type, const std::string& data) {
  // The length counts the data alone, while the checksum covers type and data.
  return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
}

const std::string PngSignature = "\x89PNG\r\n\x1A\n";

std::string Png(uint32_t width, uint32_t height) {
  // Completes the 13-byte header with 8 bits per channel and colour type 6 (RGBA). The explicit
  // length 5 keeps the zero bytes, at which a plain literal would end. No pixel data follows, so
  // tests that load this rely on the header being enough.
  std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  return PngSignature + PngChunk("IHDR", ihdr) + PngChunk("IEND", "");
}

std::string Chunk(const std::string& id, const std::string& body) {
  std::string out = id + Le(body.size(), 4) + body;
  // RIFF chunks start on even offsets. The padding byte is not counted in the size written above
  // it, so a reader has to skip it by itself.
  if (body.size() % 2) out += '\0';
  return out;
}

std::string Fmt(int format, int channels, int rate, int bits) {
  // Bytes per frame, one sample for each channel: 24-bit stereo gives 6. Zero channels give 0,
  // which one broken case uses.
  int block = channels * bits / 8;
  return Chunk("fmt ",
               Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2));
}

// The RIFF size leaves out its own 8-byte header but includes the four letters WAVE, hence the 4.
std::string Riff(const std::string& chunks) { return "RIFF" + Le(chunks.size() + 4, 4) + "WAVE" + chunks; }

// One Ogg page carrying `packet` whole (lacing values of 255 then the remainder).
std::string OggPage(uint8_t flags, int64_t granule, uint32_t serial, uint32_t sequence, const std::string& packet) {
  std::string lacing;
  size_t left = packet.size();
  for (; left >= 255; left -= 255) lacing += '\xFF';
  // Written even when it is 0, because a value below 255 is what ends a packet. 300 bytes give
  // 255, 45 and 255 bytes give 255, 0. The count of values must fit in one byte, so a packet may
  // have at most 65024 bytes.
  lacing += static_cast<char>(left);
  // The four zero bytes after the sequence number are the page checksum, which is left unset; the
  // cases that must load depend on that being accepted.
  return "OggS" + std::string(1, '\0') + std::string(1, static_cast<char>(flags)) +
         Le(static_cast<uint64_t>(granule), 8) + Le(serial, 4) + Le(sequence, 4) + Le(0, 4) +
         std::string(1, static_cast<char>(lacing.size())) + lacing + packet;
}

// A 30-byte Vorbis identification header: version 0, channels, rate, three bitrates of which the
// nominal one is set, then the block sizes and the framing bit.
std::string VorbisId(int channels, int rate) {
  return "\x01vorbis" + Le(0, 4) + std::string(1, static_cast<char>(channels)) + Le(rate, 4) + Le(0, 4) +
         Le(128000, 4) + Le(0, 4) + "\xB8\x01";
}

class ResourcesMedia : public ::testing::Test {
 protected:
  // Static, so it can initialise a member and also give a test a second folder outside the
  // resource root.
  static fs::path MakeTempDir() {
    // mkdtemp replaces the X's in place, so it needs a writable buffer and not a temporary's
    // c_str().
    std::string pattern = (fs::temp_directory_path() / "swoonix-media-XXXXXX").string();
    return mkdtemp(pattern.data());
  }
  ~ResourcesMedia() override {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories((root / path).parent_path());
    // The stream is a temporary, so the file is flushed and closed before the next statement loads
    // it.
    std::ofstream(root / path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // Must stay declared before `resources`: members are initialised in this order, and the loader
  // is built from this path.
  fs::path root = MakeTempDir();
  Resources resources{root};
};

TEST(ResourcesSpriteFixture, SizeAndBorderComeFromThePngAndItsSidecar) {
  Resources fixtures(fs::path(SWOONIX_TEST_DATA) / "resources");
  LogCapture log;
  auto sprite = fixtures.LoadSprite("Sprites/Button");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name, "Button");
  EXPECT_EQ(sprite->width, 48);
  EXPECT_EQ(sprite->height, 32);
  EXPECT_EQ(sprite->border.left, 12);
  EXPECT_EQ(sprite->border.right, 12);
  EXPECT_EQ(sprite->border.top, 8);
  EXPECT_EQ(sprite->border.bottom, 6);
  EXPECT_EQ(sprite->file.filename(), "Button.png");
  // Equality here is pointer equality: both spellings of the path give the same cached object.
  EXPECT_EQ(fixtures.LoadSprite("Sprites/Button.png"), sprite);
  EXPECT_EQ(log.text(), "");
}

TEST_F(ResourcesMedia, BrokenPngsAreLoggedAndGiveNull) {
  std::string good = Png(10, 20);
  std::string badCrc = good;
  // Byte 20 is the top byte of the height, after 8 of signature, 8 of chunk header and 4 of width.
  // The stored checksum no longer matches, and that is reported although the height is now far too
  // large as well.
  badCrc[20] ^= 0x01;
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // A complete header takes 8 + 8 + 13 + 4 = 33 bytes, so the 40 letters of "text" get as far as
  // the signature check. "0x20" in a message means 0 by 20, not hex. The last case shows that
  // sizes are read as unsigned: the top bit gives 2147483648, not a negative number.
  const Case cases[] = {
      {"empty", "", "too short for a PNG header"},
      {"short", good.substr(0, 20), "too short for a PNG header"},
      {"jpeg", "\xFF\xD8\xFF\xE0" + good.substr(4), "not a PNG (bad signature)"},
      {"text", std::string(40, 'P'), "not a PNG (bad signature)"},
      {"noihdr", PngSignature + PngChunk("IDAT", std::string(13, '\0')), "the first chunk is not a 13-byte IHDR"},
      {"longihdr", PngSignature + PngChunk("IHDR", std::string(14, '\1')), "the first chunk is not a 13-byte IHDR"},
      {"crc", badCrc, "IHDR checksum mismatch"},
      {"zero", Png(0, 20), "implausible size 0x20"},
      {"huge", Png(100000, 20), "100000x20 is larger than 4096 on a side"},
      {"square", Png(16384, 16384), "16384x16384 is larger than 4096 on a side"},
      {"tall", Png(10, 4097), "10x4097 is larger than 4096 on a side"},
      {"negative", Png(0x80000000u, 1), "2147483648x1 is larger than 4096 on a side"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("Sprites/") + c.name + ".png";
    Put(path, c.bytes);
    LogCapture log;
    EXPECT_EQ(resources.LoadSprite(path), nullptr);
    EXPECT_TRUE(log.Contains("error: sprite '" + path + "' is broken: " + c.reason)) << log.text();
  }
  // The limit is inclusive: 4096 loads while 4097 above is refused.
  Put("Sprites/edge.png", Png(4096, 4096));
  EXPECT_TRUE(resources.LoadSprite("Sprites/edge"));
  Put("Sprites/good.png", good);
  auto sprite = resources.LoadSprite("Sprites/good");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width, 10);
  EXPECT_EQ(sprite->height, 20);
}

TEST_F(ResourcesMedia, MissingSpriteIsLogged) {
  LogCapture log;
  EXPECT_EQ(resources.LoadSprite("Sprites/Nobody"), nullptr);
  EXPECT_TRUE(log.Contains("error: sprite 'Sprites/Nobody.png' not found")) << log.text();
}

TEST_F(ResourcesMedia, BorderThatCannotApplyIsLoggedAndTheSpriteLoadsWithoutIt) {
  struct Case {
    const char* name;
    const char* sidecar;
    const char* logged;
  };
  // Opposite borders are added up against the 10x20 sprite: 6 + 5 is more than 10 and 15 + 6 more
  // than 20. The malformed text is 9 characters long, so its error is reported at column 10, where
  // the value should start.
  const Case cases[] = {
      {"wide", R"({"left": 6, "right": 5})", "does not fit a 10x20 sprite"},
      {"tall", R"({"top": 15, "bottom": 6})", "does not fit a 10x20 sprite"},
      {"negative", R"({"left": -1})", "does not fit a 10x20 sprite"},
      {"malformed", R"({"left": )", "Sprites/malformed.png.json:1:10: "},
      {"array", "[4]", "Sprites/array.png.json: expected an object at the top level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("Sprites/") + c.name + ".png";
    Put(path, Png(10, 20));
    Put(path + ".json", c.sidecar);
    LogCapture log;
    auto sprite = resources.LoadSprite(path);
    ASSERT_TRUE(sprite);
    // The border is dropped as a whole; keeping even the one valid side of a pair would make the
    // sum non-zero.
    EXPECT_EQ(sprite->border.left + sprite->border.right + sprite->border.top + sprite->border.bottom, 0);
    EXPECT_TRUE(log.Contains(c.logged)) << log.text();
  }
  Put("Sprites/fits.png", Png(10, 20));
  // Sums that exactly fill the sprite, 10 and 20, are still allowed, and fractions are kept.
  Put("Sprites/fits.png.json", R"({"left": 5, "right": 5, "top": 0.5, "bottom": 19.5})");
  auto sprite = resources.LoadSprite("Sprites/fits");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->border.right, 5);
  EXPECT_EQ(sprite->border.bottom, 19.5f);
}

// The batch reads a folder's listing instead of looking at each file: every case must come out
// as LoadSprite gives it one by one, with the same log, links and refusals included.
TEST_F(ResourcesMedia, LoadSpritesGivesWhatLoadSpriteGivesOneByOne) {
  Put("Rig/a.png", Png(10, 20));
  Put("Rig/bordered.png", Png(10, 20));
  Put("Rig/bordered.png.json", R"({"left": 2, "right": 3})");
  Put("Rig/misfit.png", Png(10, 20));
  Put("Rig/misfit.png.json", R"({"left": 20})");
  Put("Rig/broken.png", "not a png at all, just text");
  Put("top.png", Png(3, 4));
  // A folder with an image's name: it appears in the listing but is not a file.
  fs::create_directories(root / "Rig/folder.png");
  fs::path outside = MakeTempDir();
  std::ofstream(outside / "secret.png", std::ios::binary) << Png(5, 5);
  // Three links: one that stays inside the root, one file link leading out and one folder link
  // leading out. The first must load and the other two must be refused.
  fs::create_symlink(root / "Rig/a.png", root / "Rig/alias.png");
  fs::create_symlink(outside / "secret.png", root / "Rig/leak.png");
  fs::create_directory_symlink(outside, root / "Escape");
  const std::vector<std::string> paths = {
      "Rig/a.png", "Rig/a",         "Rig/bordered.png", "Rig/misfit.png", "Rig/broken.png", "Rig/missing.png",
      "top.png",   "Rig/alias.png", "Rig/leak.png",     "Escape/secret.png", "Rig/../top.png", "Rig/folder.png",
      "Nowhere/x.png", "Rig//a.png", "Rig/a.png",
  };
  std::vector<std::shared_ptr<const Engine::Sprite>> batch;
  std::string batchLog;
  {
    // This capture ends with the block, so the one-by-one run below is logged separately.
    LogCapture log;
    batch = resources.LoadSprites(paths);
    batchLog = log.text();
  }
  // A second loader with its own empty cache; the first one would just hand back the batch's
  // results.
  Resources single{root};
  LogCapture log;
  ASSERT_EQ(batch.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    auto one = single.LoadSprite(paths[i]);
    // Stops the test on a mismatch, so that the lines below do not dereference a null sprite.
    ASSERT_EQ(batch[i] != nullptr, one != nullptr);
    if (!one) continue;
    EXPECT_EQ(batch[i]->name, one->name);
    EXPECT_EQ(batch[i]->width, one->width);
    EXPECT_EQ(batch[i]->height, one->height);
    EXPECT_EQ(batch[i]->file, one->file);
    EXPECT_EQ(batch[i]->border.left, one->border.left);
    EXPECT_EQ(batch[i]->border.right, one->border.right);
  }
  // Whole texts are compared, so the batch must report the same problems in the same order as the
  // paths were given.
  EXPECT_EQ(batchLog, log.text());
  // Spot checks that the comparison above compares something.
  EXPECT_EQ(batch[2]->border.right, 3);
  // One object for the path with and without extension, and for the repeat of the first path at
  // index 14.
  EXPECT_EQ(batch[0], batch[1]);
  EXPECT_EQ(batch[0], batch[14]);
  EXPECT_TRUE(batch[7]);
  EXPECT_FALSE(batch[8]);
  EXPECT_FALSE(batch[9]);
  EXPECT_TRUE(log.Contains("symbolic link leads outside")) << log.text();
  // Loaded once, then cached for LoadSprite too.
  EXPECT_EQ(resources.LoadSprite("Rig/bordered"), batch[2]);
  std::error_code ec;
  fs::remove_all(outside, ec);
}

TEST(ResourcesAudioFixture, WavWrittenByAnotherToolHasItsLength) {
  Resources fixtures(fs::path(SWOONIX_TEST_DATA) / "resources");
  auto clip = fixtures.LoadAudioClip("Audio/Click");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "Click");
  EXPECT_DOUBLE_EQ(clip->length, 0.1);
  EXPECT_EQ(clip->sampleRate, 8000);
  EXPECT_EQ(clip->channels, 1);
}

TEST_F(ResourcesMedia, WavLengthComesFromTheFormatAndDataChunks) {
  struct Case {
    const char* name;
    std::string bytes;
    double length;
    int rate, channels;
  };
  // 8000 frames of 2 bytes.
  std::string oneSecondMono = std::string(16000, '\1');
  // The extensible form: a 40-byte body whose real format, 1 for PCM, comes after the valid bits
  // and channel mask. Data of 48000 * 4 * 2 bytes at 4 bytes a frame makes 2 seconds.
  std::string extensible =
      Chunk("fmt ", Le(0xFFFE, 2) + Le(2, 2) + Le(48000, 4) + Le(48000 * 4, 4) + Le(4, 2) + Le(16, 2) + Le(22, 2) +
                        Le(16, 2) + Le(3, 4) + Le(1, 2) + std::string(14, '\0'));
  // Compressed, so the sample count comes from the fact chunk: 44100 / 22050 = 2.0 seconds. The
  // 1024 data bytes at 11100 a second would give about 0.09.
  std::string adpcm = Chunk(
      "fmt ", Le(0x11, 2) + Le(1, 2) + Le(22050, 4) + Le(11100, 4) + Le(512, 2) + Le(4, 2) + Le(2, 2) + Le(1017, 2));
  // Length is data bytes over rate times block, for example 88200 / (44100 * 4) = 0.5. JUNK and
  // LIST have odd sizes, so their padding must be skipped to find the next chunk. Where the
  // declared size exceeds the file, the bytes present count: 44 header bytes and 8000 of data give
  // 0.5. A trailing byte that fills no frame is ignored.
  const Case cases[] = {
      {"mono", Riff(Fmt(1, 1, 8000, 16) + Chunk("data", oneSecondMono)), 1.0, 8000, 1},
      {"stereo", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", std::string(44100 * 2, '\0'))), 0.5, 44100, 2},
      {"24 bit", Riff(Fmt(1, 2, 48000, 24) + Chunk("data", std::string(48000 * 6 / 4, '\0'))), 0.25, 48000, 2},
      {"float", Riff(Fmt(3, 1, 32000, 32) + Chunk("data", std::string(32000 * 4, '\0'))), 1.0, 32000, 1},
      {"extensible", Riff(extensible + Chunk("data", std::string(48000 * 4 * 2, '\0'))), 2.0, 48000, 2},
      {"adpcm with fact", Riff(adpcm + Chunk("fact", Le(44100, 4)) + Chunk("data", std::string(1024, '\0'))), 2.0,
       22050, 1},
      {"extra chunks",
       Riff(Chunk("JUNK", std::string(27, 'j')) + Fmt(1, 1, 8000, 16) + Chunk("LIST", "odd") +
            Chunk("data", oneSecondMono) + Chunk("smpl", std::string(36, 's'))),
       1.0, 8000, 1},
      {"data before fmt", Riff(Chunk("data", oneSecondMono) + Fmt(1, 1, 8000, 16)), 1.0, 8000, 1},
      {"truncated data", Riff(Fmt(1, 1, 8000, 16) + Chunk("data", oneSecondMono)).substr(0, 44 + 8000), 0.5, 8000, 1},
      {"streamed sizes",
       "RIFF" + Le(0xFFFFFFFF, 4) + "WAVE" + Fmt(1, 1, 8000, 16) + "data" + Le(0xFFFFFFFF, 4) + oneSecondMono, 1.0,
       8000, 1},
      {"odd trailing byte", Riff(Fmt(1, 1, 8000, 16) + Chunk("data", oneSecondMono + "z")), 1.0, 8000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("Audio/") + c.name + ".wav";
    Put(path, c.bytes);
    LogCapture log;
    auto clip = resources.LoadAudioClip(path);
    ASSERT_TRUE(clip) << log.text();
    EXPECT_DOUBLE_EQ(clip->length, c.length);
    EXPECT_EQ(clip->sampleRate, c.rate);
    EXPECT_EQ(clip->channels, c.channels);
    // Even the truncated and streamed files load without a message.
    EXPECT_EQ(log.text(), "");
  }
}

TEST_F(ResourcesMedia, BrokenWavsAreLoggedAndGiveNull) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  std::string data = Chunk("data", std::string(100, '\0'));
  // The cut at 26 leaves 6 bytes of format data after the 12-byte RIFF header and 8-byte chunk
  // header. Zero channels or a zero rate would make the length a division by zero, so such formats
  // are refused.
  const Case cases[] = {
      {"empty", "", "too short for an audio file"},
      {"not wave", "RIFF" + Le(4, 4) + "AVI " + Fmt(1, 1, 8000, 16), "neither WAV nor Ogg"},
      {"no fmt", Riff(data), "no fmt chunk"},
      {"no data", Riff(Fmt(1, 1, 8000, 16)), "no data chunk"},
      {"short fmt", Riff(Chunk("fmt ", std::string(10, '\1')) + data), "the fmt chunk is too short"},
      {"cut in fmt", Riff(Fmt(1, 1, 8000, 16) + data).substr(0, 26), "the fmt chunk is too short"},
      {"no channels", Riff(Fmt(1, 0, 8000, 16) + data), "implausible format (0 channels, 8000 Hz, block 0)"},
      {"no rate", Riff(Fmt(1, 1, 0, 16) + data), "implausible format (1 channels, 0 Hz, block 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("Audio/") + c.name + ".wav";
    Put(path, c.bytes);
    LogCapture log;
    EXPECT_EQ(resources.LoadAudioClip(path), nullptr);
    EXPECT_TRUE(log.Contains("error: audio clip '" + path + "' is broken: " + c.reason)) << log.text();
  }
}

TEST_F(ResourcesMedia, OggVorbisLengthIsTheLastPageGranuleOverTheRate) {
  const uint32_t serial = 0x1234;
  // Flag 0x02 marks the first page of a stream and 0x04 the last. The three header pages have
  // granule 0, so they add no time.
  std::string head = OggPage(0x02, 0, serial, 0, VorbisId(2, 44100)) + OggPage(0, 0, serial, 1, "\x03vorbis comments") +
                     OggPage(0, 0, serial, 2, "\x05vorbis setup");
  std::string audio1 = OggPage(0, 44100, serial, 3, std::string(300, 'a'));
  std::string audio2 = OggPage(0x04, 110250, serial, 4, std::string(600, 'b'));
  struct Case {
    const char* name;
    std::string bytes;
    double length;
  };
  // The granule is a running sample count, so the last usable page decides: 110250 / 44100 = 2.5.
  // If that page is cut anywhere, the one before it counts and gives 1.0. A granule of -1 means
  // that no packet ends on the page, so it is passed over. Pages with serial 99 belong to another
  // stream, and their larger granules must not count. Headers alone make a valid clip of length 0.
  const Case cases[] = {
      {"complete", head + audio1 + audio2, 2.5},
      {"truncated last page", head + audio1 + audio2.substr(0, audio2.size() - 10), 1.0},
      {"truncated page header", head + audio1 + audio2.substr(0, 20), 1.0},
      {"page without a finished packet", head + audio1 + OggPage(0, -1, serial, 4, std::string(255, 'c')), 1.0},
      {"other stream interleaved",
       OggPage(0x02, 0, 99, 0, "\x80theora") + head + audio1 + OggPage(0, 999999, 99, 1, "video") + audio2 +
           OggPage(0x04, 5000000, 99, 2, "video"),
       2.5},
      {"headers only", head, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("Audio/") + c.name + ".ogg";
    Put(path, c.bytes);
    LogCapture log;
    auto clip = resources.LoadAudioClip(path);
    ASSERT_TRUE(clip) << log.text();
    EXPECT_DOUBLE_EQ(clip->length, c.length);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->channels, 2);
  }
}

TEST_F(ResourcesMedia, BrokenOggsAreLoggedAndGiveNull) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  // Opus uses the same container, so its pages parse but hold no Vorbis header. The cut at 35
  // leaves a 28-byte page header and 7 of the 30 packet bytes, and such an incomplete first page
  // counts as no stream. A zero rate could not serve as a divisor.
  const Case cases[] = {
      {"opus", OggPage(0x02, 0, 1, 0, "OpusHead" + std::string(11, '\1')) + OggPage(0x04, 48000, 1, 1, "x"),
       "no Vorbis stream"},
      {"garbage", "OggS" + std::string(200, '\7'), "not an Ogg stream"},
      {"cut header", OggPage(0x02, 0, 1, 0, VorbisId(2, 44100)).substr(0, 35), "not an Ogg stream"},
      {"zero rate", OggPage(0x02, 0, 1, 0, VorbisId(2, 0)), "implausible Vorbis header (2 channels, 0 Hz)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = std::string("Audio/") + c.name + ".ogg";
    Put(path, c.bytes);
    LogCapture log;
    EXPECT_EQ(resources.LoadAudioClip(path), nullptr);
    EXPECT_TRUE(log.Contains("error: audio clip '" + path + "' is broken: " + c.reason)) << log.text();
  }
}

TEST_F(ResourcesMedia, ClipPathMayOmitTheExtensionAndLoadsAreCached) {
  Put("Audio/Click.wav", Riff(Fmt(1, 1, 8000, 16) + Chunk("data", std::string(1600, '\0'))));
  // 22050 * 3 samples at 22050 Hz are 3 seconds.
  Put("Audio/Theme.ogg", OggPage(0x02, 0, 7, 0, VorbisId(1, 22050)) + OggPage(0x04, 22050 * 3, 7, 1, "x"));
  LogCapture log;
  auto click = resources.LoadAudioClip("Audio/Click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->name, "Click");
  EXPECT_DOUBLE_EQ(click->length, 0.1);
  // Short and full paths share one cache entry, whichever is asked for first.
  EXPECT_EQ(resources.LoadAudioClip("Audio/Click.wav"), click);
  EXPECT_EQ(resources.LoadAudioClip("Audio/Click"), click);

  auto theme = resources.LoadAudioClip("Audio/Theme");
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->name, "Theme");
  EXPECT_DOUBLE_EQ(theme->length, 3.0);
  EXPECT_EQ(theme->file.filename(), "Theme.ogg");
  // Finding Theme meant trying an extension that does not exist, and that must not be logged as an
  // error.
  EXPECT_EQ(log.text(), "");

  // A cached clip outlives a change on disk until the cache is cleared.
  fs::remove(root / "Audio/Click.wav");
  EXPECT_EQ(resources.LoadAudioClip("Audio/Click"), click);
  resources.ClearCache();
  // The file is gone and so is the cache entry, so the lookup reaches the disk and fails; `click`
  // itself stays valid through the test's own pointer.
  EXPECT_EQ(resources.LoadAudioClip("Audio/Click"), nullptr);
  EXPECT_TRUE(log.Contains("error: audio clip 'Audio/Click' not found (tried .wav and .ogg)")) << log.text();
  // The path climbs out of the resource root, so it is refused as such and not reported as
  // missing.
  EXPECT_EQ(resources.LoadAudioClip("../Audio/Theme"), nullptr);
  EXPECT_TRUE(log.Contains("refused")) << log.text();
}

}  // namespace
