#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Limits.h"

namespace Engine {


struct PngSize {
  int width = 0, height = 0;
};

/// Width and height from a PNG's IHDR chunk (signature, chunk layout, CRC and sizes checked;
/// a side above Limits::MaxImageSide is refused).
/// On failure `error` says why.
std::optional<PngSize> ReadPngSize(const std::filesystem::path& file, std::string& error);

struct AudioInfo {
  double length = 0;
  int sampleRate = 0;
  int channels = 0;
};

/// Format and length of a WAV (RIFF) or Ogg Vorbis file, recognised by content. A truncated file
/// gives the length of what is there. On failure `error` says why.
std::optional<AudioInfo> ReadAudioInfo(const std::filesystem::path& file, std::string& error);

}  // namespace Engine
