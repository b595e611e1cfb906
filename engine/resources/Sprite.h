#pragma once
#include <filesystem>
#include <string>

namespace Engine {

/// A PNG image known by its size; the pixels are the renderer's business.
struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::filesystem::path file;
  /// 9-slice insets in pixels, from the optional `<name>.png.json` sidecar.
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
  } border;
};

}  // namespace Engine
