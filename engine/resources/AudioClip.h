#pragma once
#include <filesystem>
#include <string>

namespace Engine {

/// A WAV or Ogg Vorbis file known by its format and length; playback is the audio backend's business.
struct AudioClip {
  std::string name;
  /// Seconds.
  double length = 0;
  int sampleRate = 0;
  int channels = 0;
  std::filesystem::path file;
};

}  // namespace Engine
