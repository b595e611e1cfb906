/*
 * Draws a list of commands through an SDL renderer. Draw maps list units onto the viewport, keeps
 * a stack of clips while it walks the commands, and sends each visible one to its drawing method.
 * Rectangles, images and glyphs become quads in DrawQuad; quads that are not upright, and free
 * triangles, pass through RenderGeometry, which makes them fit for SDL's rasteriser first.
 * Textures for images and glyphs are made on first use and kept in caches, so the SDL renderer
 * must stay alive as long as this object.
 */
#include "app/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "app/RasterSafeTriangles.h"
#include "engine/core/Log.h"
#include "engine/ui/text/FontLibrary.h"

namespace {

// Glyph textures are small; past this many (a long session of ever-new sizes) start afresh.
constexpr size_t MaxGlyphTextures = 4096;

// Values outside 0 to 1 are clamped before rounding, since the cast to 8 bits would otherwise
// wrap. 0.25 becomes 64.
SDL_Color ToSdl(Engine::Color c) {
  auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Rectangles that do not meet give zero width or height, never a negative one. {0, 0, 100, 100}
// and {80, 90, 50, 50} give {80, 90, 20, 10}.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

// SDL frees a renderer's textures along with it, so this must run before the SDL renderer is
// destroyed. Failed loads sit in the caches as null and are skipped.
SdlRenderer::~SdlRenderer() {
  for (auto& [file, texture] : spriteTextures_)
    if (texture) SDL_DestroyTexture(texture);
  for (auto& [key, glyph] : glyphTextures_)
    if (glyph.texture) SDL_DestroyTexture(glyph.texture);
}

// The largest centred rectangle with the list's proportions: 200x100 in an 800x600 output scales
// by min(4, 6) = 4 and gives 800x400 at y 100. With a size of zero or less there are no
// proportions to keep, and the whole output is used.
SDL_Rect SdlRenderer::FitViewport(float listW, float listH, int outputW, int outputH) {
  if (listW <= 0 || listH <= 0 || outputW <= 0 || outputH <= 0) return {0, 0, std::max(outputW, 0), std::max(outputH, 0)};
  float scale = std::min(outputW / listW, outputH / listH);
  int w = std::max(1, static_cast<int>(std::lround(listW * scale)));
  int h = std::max(1, static_cast<int>(std::lround(listH * scale)));
  // Rounding may go one pixel past the output, so the size is capped again.
  w = std::min(w, outputW);
  h = std::min(h, outputH);
  return {(outputW - w) / 2, (outputH - h) / 2, w, h};
}

void SdlRenderer::Draw(const Engine::DrawList& list, SDL_Rect viewport) {
  Frame f;
  f.viewport = viewport;
  f.sx = list.width > 0 ? viewport.w / list.width : 1;
  f.sy = list.height > 0 ? viewport.h / list.height : 1;

  // Blending is off so the background replaces what was there, and the old clip is lifted so it
  // cannot cut the fill. Only the viewport is painted; any bars around it are left to the caller.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Color clear = ToSdl(list.clearColor);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFillRect(renderer_, &viewport);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  // The viewport is the bottom of the stack and PopClip never removes it, so clips_.back() is
  // valid throughout the loop.
  clips_.assign(1, viewport);
  ApplyClip();
  using Kind = Engine::DrawCommand::Kind;
  for (const Engine::DrawCommand& cmd : list.commands) {
    // Clip commands are handled before the test for an empty clip, so pushes and pops stay paired
    // even inside a hidden area.
    switch (cmd.kind) {
      case Kind::PushClip:
        PushClip(f, cmd.clip);
        continue;
      case Kind::PopClip:
        PopClip();
        continue;
      default:
        break;
    }
    // An empty clip hides everything; SDL would read an empty clip rect as "no clipping".
    if (clips_.back().w <= 0 || clips_.back().h <= 0) continue;
    switch (cmd.kind) {
      case Kind::Rect:
        DrawQuad(f, cmd.toScreen, {0, 0}, cmd.size, nullptr, {0, 0, 1, 1}, cmd.color);
        break;
      case Kind::Image:
        DrawImage(f, cmd);
        break;
      case Kind::Text:
        DrawText(f, cmd);
        break;
      case Kind::Triangles:
        DrawTriangles(f, cmd);
        break;
      default:
        break;
    }
  }
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::DrawQuad(const Frame& f, const Engine::Affine2& toScreen, Engine::Vec2 topLeft, Engine::Vec2 size,
                           SDL_Texture* texture, SDL_FRect uv, Engine::Color color) {
  if (color.a <= 0) return;
  const Engine::Vec2 corners[4] = {topLeft, {topLeft.x + size.x, topLeft.y}, {topLeft.x + size.x, topLeft.y + size.y},
                                   {topLeft.x, topLeft.y + size.y}};
  const SDL_FPoint tex[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
  SDL_Color c = ToSdl(color);
  // An upright quad lands on whole pixels: neighbours (the pieces of a 9-sliced panel) then share
  // their edges exactly, with no line of background left between them.
  bool upright = std::fabs(toScreen.b) < 1e-6f && std::fabs(toScreen.c) < 1e-6f;
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Engine::Vec2 p = toScreen.Apply(corners[i]);
    // Corners go from the command's own space to list units by `toScreen`, then to target pixels
    // by the frame's scale and offset.
    v[i].position = {f.viewport.x + p.x * f.sx, f.viewport.y + p.y * f.sy};
    if (upright) v[i].position = {std::round(v[i].position.x), std::round(v[i].position.y)};
    v[i].color = c;
    v[i].tex_coord = tex[i];
  }
  static const int indices[6] = {0, 1, 2, 0, 2, 3};
  // An upright quad is copied as a rectangle by SDL, which any size survives.
  if (upright) {
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
    return;
  }
  RenderGeometry(texture, v, indices);
}

void SdlRenderer::RenderGeometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                                 std::span<const int> indices) {
  int tw = 0, th = 0;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  // The current clip tells MakeRasterSafe which area matters.
  SDL_Rect clip = clips_.empty() ? SDL_Rect{0, 0, 0, 0} : clips_.back();
  SDL_FRect bounds{static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                   static_cast<float>(clip.h)};
  // False means the triangles can be drawn as they are; otherwise the replacement is in `safe_`, a
  // member reused between calls.
  if (!MakeRasterSafe(vertices, indices, tw, th, bounds, safe_)) {
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    return;
  }
  // Reported once per renderer, as the same triangles would otherwise fill the log every frame.
  if (safe_.dropped > 0 && !droppedReported_) {
    Engine::Log::Warn("render: {} triangle(s) with corners off any reasonable screen were not drawn", safe_.dropped);
    droppedReported_ = true;
  }
  if (safe_.indices.empty()) return;
  SDL_RenderGeometry(renderer_, texture, safe_.vertices.data(), static_cast<int>(safe_.vertices.size()),
                     safe_.indices.data(), static_cast<int>(safe_.indices.size()));
}

void SdlRenderer::DrawImage(const Frame& f, const Engine::DrawCommand& cmd) {
  if (!cmd.sprite) return;
  SDL_Texture* texture = SpriteTexture(cmd.sprite->file.string());
  if (!texture) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  if (tw <= 0 || th <= 0) return;
  // `source` is in texture pixels and SDL wants fractions: x 64 and width 32 in a 256 pixel wide
  // texture become 0.25 and 0.125. An empty source means the whole image.
  SDL_FRect uv{0, 0, 1, 1};
  if (cmd.source.width > 0 && cmd.source.height > 0)
    uv = {cmd.source.x / tw, cmd.source.y / th, cmd.source.width / tw, cmd.source.height / th};
  DrawQuad(f, cmd.toScreen, {0, 0}, cmd.size, texture, uv, cmd.color);
}

void SdlRenderer::DrawTriangles(const Frame& f, const Engine::DrawCommand& cmd) {
  if (cmd.vertices.empty() || cmd.indices.empty()) return;
  SDL_Texture* texture = cmd.sprite ? SpriteTexture(cmd.sprite->file.string()) : nullptr;
  // A command without a sprite is drawn in plain vertex colours, but one whose image failed to
  // load is skipped, not drawn untextured.
  if (cmd.sprite && !texture) return;
  vertices_.resize(cmd.vertices.size());
  for (size_t i = 0; i < cmd.vertices.size(); ++i) {
    const Engine::DrawVertex& in = cmd.vertices[i];
    SDL_Vertex& out = vertices_[i];
    // Vertices are already in list units, so `toScreen` is not applied here.
    out.position = {f.viewport.x + in.position.x * f.sx, f.viewport.y + in.position.y * f.sy};
    out.color = ToSdl(in.color);
    out.tex_coord = {in.uv.x, in.uv.y};
  }
  RenderGeometry(texture, vertices_, cmd.indices);
}

void SdlRenderer::DrawText(const Frame& f, const Engine::DrawCommand& cmd) {
  // The scale below is the square root of the area factor, so it ignores rotation: a label scaled
  // by 2 in a window at half size gives sqrt(4 * 0.25) = 1.
  const Engine::Affine2& m = cmd.toScreen;
  // Glyphs are rasterised at the size they cover on the target, so text stays sharp when the
  // window is small or the label is scaled.
  float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c) * f.sx * f.sy);
  // A collapsed transform shows nothing, and the divisions by `scale` below need it above zero.
  if (scale <= 0) return;
  // Stricter than the test in DrawQuad: mirrored text must go through the transform, because the
  // pixel path copies glyphs unflipped.
  bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0;
  Engine::FontLibrary& fonts = fonts_ ? *fonts_ : Engine::FontLibrary::Shared();
  for (const Engine::PositionedGlyph& g : cmd.glyphs) {
    if (g.color.a <= 0 || g.size <= 0) continue;
    Engine::Font& font = fonts.Get(g.bold);
    // The reference holds only until the next call to Glyph, which may empty the cache.
    const CachedGlyph& glyph = Glyph(font, g.codepoint, g.size * scale, g.italic);
    if (!glyph.texture) continue;
    // Bearings are in target pixels, so they are divided by the scale to return to the label's
    // units.
    Engine::Vec2 topLeft{g.x + glyph.bearingX / scale, g.y - glyph.bearingY / scale};
    if (upright) {
      // Whole target pixels: one bitmap pixel per target pixel, no resampling blur.
      Engine::Vec2 p = m.Apply(topLeft);
      float x = std::round(f.viewport.x + p.x * f.sx), y = std::round(f.viewport.y + p.y * f.sy);
      Engine::Affine2 pixels{1, 0, 0, 1, 0, 0};
      // Position and size are already target pixels, so this frame neither shifts nor scales them.
      Frame identity{{0, 0, 0, 0}, 1, 1};
      DrawQuad(identity, pixels, {x, y}, {static_cast<float>(glyph.width), static_cast<float>(glyph.height)},
               glyph.texture, {0, 0, 1, 1}, g.color);
    } else {
      DrawQuad(f, m, topLeft, {glyph.width / scale, glyph.height / scale}, glyph.texture, {0, 0, 1, 1}, g.color);
    }
  }
}

void SdlRenderer::PushClip(const Frame& f, const Engine::Rect& clip) {
  // Near edges round down and far edges up, so partly covered pixels stay visible: 10.3 to 20.2
  // becomes 10 to 21.
  float x0 = std::floor(f.viewport.x + clip.x * f.sx), y0 = std::floor(f.viewport.y + clip.y * f.sy);
  float x1 = std::ceil(f.viewport.x + (clip.x + clip.width) * f.sx);
  float y1 = std::ceil(f.viewport.y + (clip.y + clip.height) * f.sy);
  SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), std::max(0, static_cast<int>(x1 - x0)),
             std::max(0, static_cast<int>(y1 - y0))};
  // Intersecting with the current clip means a nested one can only shrink the area. Empty results
  // are pushed too, so the matching pop has something to remove.
  clips_.push_back(Intersect(clips_.back(), r));
  ApplyClip();
}

void SdlRenderer::PopClip() {
  // A surplus pop is ignored, which keeps the viewport's clip in place.
  if (clips_.size() > 1) clips_.pop_back();
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  const SDL_Rect& r = clips_.back();
  // An empty clip is not passed on, so SDL keeps the previous one; Draw skips commands until the
  // clip is no longer empty.
  if (r.w > 0 && r.h > 0) SDL_RenderSetClipRect(renderer_, &r);
}

SDL_Texture* SdlRenderer::SpriteTexture(const std::string& file) {
  if (auto it = spriteTextures_.find(file); it != spriteTextures_.end()) return it->second;
  SDL_Texture* texture = IMG_LoadTexture(renderer_, file.c_str());
  if (texture)
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  else
    Engine::Log::Error("render: cannot load image '{}': {}", file, IMG_GetError());
  // Failures are stored as null, so a missing image is tried and logged once rather than every
  // frame.
  spriteTextures_[file] = texture;
  return texture;
}

const SdlRenderer::CachedGlyph& SdlRenderer::Glyph(Engine::Font& font, char32_t codepoint, float px, bool italic) {
  // Sizes are keyed in quarter pixels, so nearly equal ones share a texture: 12.1 gives 48 and
  // 12.2 gives 49.
  GlyphKey key{&font, codepoint, static_cast<int>(std::lround(px * 4)), italic};
  if (auto it = glyphTextures_.find(key); it != glyphTextures_.end()) return it->second;
  // Emptying the cache invalidates every CachedGlyph reference returned earlier.
  if (glyphTextures_.size() >= MaxGlyphTextures) {
    for (auto& [k, g] : glyphTextures_)
      if (g.texture) SDL_DestroyTexture(g.texture);
    glyphTextures_.clear();
  }
  const Engine::GlyphBitmap& bitmap = font.Glyph(codepoint, px, italic);
  CachedGlyph glyph;
  glyph.width = bitmap.width;
  glyph.height = bitmap.height;
  glyph.bearingX = bitmap.bearingX;
  glyph.bearingY = bitmap.bearingY;
  // SDL_UpdateTexture reads width times height pixels, so a shorter buffer must not reach it.
  // Blank glyphs also end up without a texture but are still cached.
  if (bitmap.width > 0 && bitmap.height > 0 &&
      bitmap.pixels.size() >= static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height)) {
    std::vector<Uint32> argb(bitmap.pixels.size());
    // Coverage goes into alpha over white, so the vertex colour tints the glyph: 128 becomes
    // 0x80FFFFFF.
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = (Uint32{bitmap.pixels[i]} << 24) | 0x00FFFFFFu;
    glyph.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bitmap.width,
                                      bitmap.height);
    if (glyph.texture) {
      SDL_UpdateTexture(glyph.texture, nullptr, argb.data(), bitmap.width * 4);
      SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
    }
  }
  return glyphTextures_.emplace(key, glyph).first->second;
}
