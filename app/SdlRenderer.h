#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "app/RasterSafeTriangles.h"
#include "engine/render/DrawList.h"

namespace Engine {
class Font;
class FontLibrary;
}  // namespace Engine

/// Draws a draw list with an SDL renderer: quads as geometry (so rotation is exact), sprites
/// as textures loaded from their files, text from the engine font's coverage bitmaps (one
/// white texture per glyph and size, tinted by vertex colour), clips as an intersection stack.
/// Textures are cached for the renderer's lifetime.
class SdlRenderer {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  /// Draws `list` scaled into `viewport` (pixels of the current target): fills the viewport
  /// with the list's clear colour, then the commands back to front. Leaves clipping off.
  void Draw(const Engine::DrawList& list, SDL_Rect viewport);

  /// The fonts glyphs are drawn from: the ones the labels laid out with (null: the shared ones).
  void SetFonts(Engine::FontLibrary* fonts) { fonts_ = fonts; }

  /// The largest rectangle of the list's aspect ratio centred in `outputW` x `outputH`.
  static SDL_Rect FitViewport(float listW, float listH, int outputW, int outputH);

  size_t cachedTextureCount() const { return spriteTextures_.size() + glyphTextures_.size(); }

 private:
  struct Frame {
    SDL_Rect viewport;
    float sx = 1, sy = 1;
  };
  struct CachedGlyph;
  void DrawQuad(const Frame& f, const Engine::Affine2& toScreen, Engine::Vec2 topLeft, Engine::Vec2 size,
                SDL_Texture* texture, SDL_FRect uv, Engine::Color color);
  // SDL_RenderGeometry through MakeRasterSafe: no triangle may overflow the software rasteriser.
  void RenderGeometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices);
  void DrawImage(const Frame& f, const Engine::DrawCommand& cmd);
  void DrawText(const Frame& f, const Engine::DrawCommand& cmd);
  void DrawTriangles(const Frame& f, const Engine::DrawCommand& cmd);
  void PushClip(const Frame& f, const Engine::Rect& clip);
  void PopClip();
  void ApplyClip();
  SDL_Texture* SpriteTexture(const std::string& file);
  const CachedGlyph& Glyph(Engine::Font& font, char32_t codepoint, float px, bool italic);

  SDL_Renderer* renderer_;
  Engine::FontLibrary* fonts_ = nullptr;
  std::map<std::string, SDL_Texture*> spriteTextures_;  // null: failed once, not retried
  struct CachedGlyph {
    SDL_Texture* texture = nullptr;  // null for blank glyphs (spaces)
    int width = 0, height = 0, bearingX = 0, bearingY = 0;
  };
  // Font, codepoint, size in quarter pixels, italic.
  using GlyphKey = std::tuple<const Engine::Font*, char32_t, int, bool>;
  std::map<GlyphKey, CachedGlyph> glyphTextures_;
  std::vector<SDL_Rect> clips_;
  std::vector<SDL_Vertex> vertices_;
  RasterTriangles safe_;
  bool droppedReported_ = false;
};
