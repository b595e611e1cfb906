/*
 * Reads just enough of a PNG, WAV or Ogg Vorbis file to learn its dimensions, or its format and
 * length, without decoding pixels or samples. An audio file is opened once, told apart by its
 * first 12 bytes and handed to a chunk walker or a page walker, which jump from header to header
 * with positioned reads. The walkers check their offsets against the file size taken at opening
 * and stop at the first header that cannot be read. Failures come back as nullopt with the reason
 * in the caller's string.
 */
#include "engine/resources/MediaHeaders.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace Engine {
namespace fs = std::filesystem;

namespace {

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters.
// PNG numbers are big-endian; the little-endian readers below serve WAV and Ogg. The caller must
// have read the bytes already.
uint32_t Be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Le64(const unsigned char* p) { return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32; }

// The PNG chunk CRC (ISO 3309, reflected polynomial 0xEDB88320).
uint32_t Crc32(const unsigned char* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, which applies the
    // polynomial without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// Reads up to `size` bytes at `offset`; returns how many were read.
size_t ReadAt(std::ifstream& in, uint64_t offset, unsigned char* out, size_t size) {
  // An earlier read that ran into the end of the file leaves failbit set, and seekg does nothing
  // until it is cleared.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  if (!in) return 0;
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size));
  return static_cast<size_t>(in.gcount());
}

bool Open(const fs::path& file, std::ifstream& in, uint64_t& size, std::string& error) {
  std::error_code ec;
  size = fs::file_size(file, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  in.open(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  return true;
}

// Collects the fields in whatever order the chunks come and judges them only after the walk.
std::optional<AudioInfo> ReadWav(std::ifstream& in, uint64_t fileSize, std::string& error) {
  constexpr uint16_t FormatPcm = 1, FormatFloat = 3, FormatExtensible = 0xFFFE;
  bool haveFormat = false, haveData = false;
  uint16_t formatTag = 0, channels = 0, blockAlign = 0;
  uint32_t sampleRate = 0, byteRate = 0, factFrames = 0;
  bool haveFact = false;
  uint64_t dataSize = 0;
  // Walk the chunks after "RIFF" size "WAVE"; unknown chunks are skipped, the RIFF size is
  // not trusted (writers that stream leave it wrong).
  uint64_t pos = 12;
  while (pos + 8 <= fileSize) {
    unsigned char header[8];
    if (ReadAt(in, pos, header, 8) != 8) break;
    uint32_t chunkSize = Le32(header + 4);
    uint64_t body = pos + 8;
    // The loop condition guarantees body <= fileSize, so this subtraction cannot wrap.
    uint64_t available = fileSize - body;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      unsigned char fmtBytes[40] = {};
      // Limited by the chunk, the buffer and the file; bytes beyond what was read stay zero.
      size_t want = std::min<uint64_t>(std::min<uint64_t>(chunkSize, sizeof fmtBytes), available);
      if (chunkSize < 16 || ReadAt(in, body, fmtBytes, want) < 16) {
        error = "the fmt chunk is too short";
        return std::nullopt;
      }
      formatTag = Le16(fmtBytes);
      channels = Le16(fmtBytes + 2);
      sampleRate = Le32(fmtBytes + 4);
      byteRate = Le32(fmtBytes + 8);
      blockAlign = Le16(fmtBytes + 12);
      // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its GUID.
      if (formatTag == FormatExtensible && want >= 26) formatTag = Le16(fmtBytes + 24);
      haveFormat = true;
    } else if (std::memcmp(header, "fact", 4) == 0 && chunkSize >= 4) {
      unsigned char fact[4];
      if (ReadAt(in, body, fact, 4) == 4) {
        factFrames = Le32(fact);
        haveFact = true;
      }
    } else if (std::memcmp(header, "data", 4) == 0) {
      // A truncated file plays what is there.
      dataSize = std::min<uint64_t>(chunkSize, available);
      haveData = true;
      // Once the format is known, nothing after the samples is looked at. A data chunk that comes
      // first lets the walk go on to find fmt.
      if (haveFormat) break;
    }
    // RIFF chunks are padded to an even length: a 5-byte chunk moves the position by 6. The sum is
    // 64-bit, so a huge chunk size runs past fileSize and ends the loop instead of wrapping.
    pos = body + chunkSize + (chunkSize & 1u);
  }
  if (!haveFormat) {
    error = "no fmt chunk";
    return std::nullopt;
  }
  if (!haveData) {
    error = "no data chunk";
    return std::nullopt;
  }
  // Checked before the lengths are computed, because sampleRate and blockAlign are divisors there.
  if (channels == 0 || channels > 64 || sampleRate == 0 || sampleRate > 1'000'000 || blockAlign == 0) {
    error = fmt::format("implausible format ({} channels, {} Hz, block {})", channels, sampleRate, blockAlign);
    return std::nullopt;
  }
  AudioInfo info;
  info.sampleRate = static_cast<int>(sampleRate);
  info.channels = channels;
  if (formatTag == FormatPcm || formatTag == FormatFloat) {
    // The whole-number division drops a trailing partial frame: 1003 bytes in 4-byte blocks are
    // 250 frames, or 0.03125 seconds at 8000 Hz.
    info.length = static_cast<double>(dataSize / blockAlign) / sampleRate;
  } else if (haveFact) {
    // Bytes do not map to frames in other formats, so the stated frame count comes first and the
    // average byte rate is the fallback.
    info.length = static_cast<double>(factFrames) / sampleRate;
  } else if (byteRate > 0) {
    info.length = static_cast<double>(dataSize) / byteRate;
  } else {
    error = fmt::format("compressed format {} without a length", formatTag);
    return std::nullopt;
  }
  return info;
}

std::optional<AudioInfo> ReadOggVorbis(std::ifstream& in, uint64_t fileSize, std::string& error) {
  // Walk the pages; the last complete page of the Vorbis stream carries the total sample count.
  constexpr size_t PageHeader = 27;
  uint64_t pos = 0;
  bool haveVorbis = false;
  uint32_t vorbisSerial = 0;
  int64_t lastGranule = -1;
  AudioInfo info;
  while (pos + PageHeader <= fileSize) {
    unsigned char header[PageHeader];
    if (ReadAt(in, pos, header, PageHeader) != PageHeader) break;
    // A wrong marker or page version ends the walk but keeps what earlier pages gave.
    if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) break;
    bool beginsStream = (header[5] & 0x02) != 0;
    auto granule = static_cast<int64_t>(Le64(header + 6));
    uint32_t serial = Le32(header + 14);
    unsigned char segmentCount = header[26];
    std::array<unsigned char, 255> segments{};
    if (ReadAt(in, pos + PageHeader, segments.data(), segmentCount) != segmentCount) break;
    uint64_t bodySize = 0;
    // The segment table holds the body's length in pieces of up to 255 bytes: 255, 255 and 10 make
    // a 520-byte body.
    for (int i = 0; i < segmentCount; ++i) bodySize += segments[i];
    uint64_t body = pos + PageHeader + segmentCount;
    if (body + bodySize > fileSize) break;  // truncated page

    // Opening pages of other streams in the same file fail the test below and are skipped; the
    // first Vorbis stream found fixes the serial to follow.
    if (!haveVorbis && beginsStream) {
      // Identification header: type 1, "vorbis", version, channels, rate.
      unsigned char id[16];
      if (bodySize >= 16 && ReadAt(in, body, id, 16) == 16 && id[0] == 1 && std::memcmp(id + 1, "vorbis", 6) == 0) {
        info.channels = id[11];
        info.sampleRate = static_cast<int>(Le32(id + 12));
        vorbisSerial = serial;
        haveVorbis = true;
      }
    } else if (haveVorbis && serial == vorbisSerial && granule != -1) {
      // A position of -1 marks a page on which no packet ends, so the last real position is kept.
      lastGranule = granule;
    }
    pos = body + bodySize;
  }
  if (!haveVorbis) {
    // pos is still 0 only when not even the first page was read whole.
    error = pos == 0 ? "not an Ogg stream" : "no Vorbis stream";
    return std::nullopt;
  }
  // A rate with its top bit set has turned negative in the cast to int and is refused here.
  if (info.channels == 0 || info.sampleRate <= 0) {
    error = fmt::format("implausible Vorbis header ({} channels, {} Hz)", info.channels, info.sampleRate);
    return std::nullopt;
  }
  // A stream without a positive position still succeeds, with length 0.
  info.length = lastGranule > 0 ? static_cast<double>(lastGranule) / info.sampleRate : 0;
  return info;
}

}  // namespace

std::optional<PngSize> ReadPngSize(const fs::path& file, std::string& error) {
  std::ifstream in;
  // Unbuffered, and no size asked first: only the 33-byte header is wanted (a rig reads
  // hundreds of them), and a short file fails the read below.
  in.rdbuf()->pubsetbuf(nullptr, 0);
  // Opened only after the buffer is set, since a library may ignore the request on an open file.
  in.open(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return std::nullopt;
  }
  // Signature (8), IHDR length (4), "IHDR" (4), 13 data bytes, CRC (4).
  unsigned char head[33];
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (static_cast<size_t>(in.gcount()) != sizeof head) {
    error = "too short for a PNG header";
    return std::nullopt;
  }
  static constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, Signature, 8) != 0) {
    error = "not a PNG (bad signature)";
    return std::nullopt;
  }
  if (Be32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) {
    error = "the first chunk is not a 13-byte IHDR";
    return std::nullopt;
  }
  // The checksum covers the chunk type and its data, 4 + 13 = 17 bytes from offset 12, and is
  // stored right after them at offset 29.
  if (Crc32(head + 12, 17) != Be32(head + 29)) {
    error = "IHDR checksum mismatch";
    return std::nullopt;
  }
  uint32_t width = Be32(head + 16), height = Be32(head + 20);
  if (width == 0 || height == 0) {
    error = fmt::format("implausible size {}x{}", width, height);
    return std::nullopt;
  }
  // Compared as unsigned, before the cast to int, so a side of 0x80000000 is refused as too large
  // rather than turned negative.
  if (width > static_cast<uint32_t>(Limits::MaxImageSide) || height > static_cast<uint32_t>(Limits::MaxImageSide)) {
    error = fmt::format("{}x{} is larger than {} on a side", width, height, Limits::MaxImageSide);
    return std::nullopt;
  }
  return PngSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<AudioInfo> ReadAudioInfo(const fs::path& file, std::string& error) {
  std::ifstream in;
  uint64_t size = 0;
  if (!Open(file, in, size, error)) return std::nullopt;
  unsigned char magic[12] = {};
  size_t got = ReadAt(in, 0, magic, sizeof magic);
  if (got >= 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
    return ReadWav(in, size, error);
  }
  if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0) return ReadOggVorbis(in, size, error);
  error = got < 12 ? "too short for an audio file" : "neither WAV nor Ogg";
  return std::nullopt;
}

}  // namespace Engine
