#pragma once
// Reading a screenshot as a player would: decoded PNG pixels, screen rects of the scene's objects
// and the texts a player could find cut off.
#include <SDL.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Object;
class Runtime;
}  // namespace Engine

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
  // Every channel within `tolerance`.
  bool Near(Rgb o, int tolerance) const;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);
Rgb ToRgb(Engine::Color c);

// A decoded PNG as RGB24 (SDL_image).
class Png {
 public:
  explicit Png(const std::filesystem::path& file);
  ~Png();
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  bool ok() const { return surface_ != nullptr; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Rgb At(int x, int y) const;
  // Pixels of `rect` (clipped to the image) near `colour`.
  int Count(SDL_Rect rect, Rgb colour, int tolerance = 0) const;
  // Distinct colours in `rect`, up to `limit`.
  int Colours(SDL_Rect rect, int limit = 1000) const;

 private:
  SDL_Surface* surface_ = nullptr;
};

// An object's rect in pixels of a full-size (1080 x 1920) screenshot.
SDL_Rect PixelRect(const Engine::Object& o);
SDL_Rect Inset(SDL_Rect r, int by);
bool Inside(SDL_Rect outer, SDL_Rect inner);
bool Overlap(SDL_Rect a, SDL_Rect b);

// Texts a player can read (not hidden under an opaque panel) whose words do not fit their box
// (wider, or taller without being meant to drop lines), or run past the screen's edges; one line
// per fault, naming the text and its object.
std::vector<std::string> CutOffTexts(Engine::Runtime& runtime);
