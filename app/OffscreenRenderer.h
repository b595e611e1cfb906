#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/SdlRenderer.h"

/// Renders draw lists with SDL's software renderer into a memory surface and saves PNGs: no
/// window, no display, and the same pixels run after run.
class OffscreenRenderer {
 public:
  /// Initialises SDL video (the caller picks the driver) and a `width` x `height` target.
  static std::unique_ptr<OffscreenRenderer> Create(int width, int height, std::string& error);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  using Pixels = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

  /// Draws `list` letterboxed over the whole target and reads the pixels back (RGB24), or
  /// null with `error` set.
  Pixels Capture(const Engine::DrawList& list, std::string& error);
  /// Captures and writes the pixels as an RGB PNG (creating the folder).
  bool SavePng(const Engine::DrawList& list, const std::filesystem::path& file, std::string& error);

  SdlRenderer& drawer() { return *drawer_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  OffscreenRenderer() = default;
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> drawer_;
  int width_ = 0, height_ = 0;
};
