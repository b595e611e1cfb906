#pragma once
#include <SDL.h>

#include <span>
#include <vector>

// SDL's software rasteriser keeps a triangle's twice-area (in half pixels) times a texel
// coordinate in a 32-bit int; past 2^31 it reads outside the texture and crashes. A texture of
// 256 px on a triangle covering a 2048 px output is enough. These helpers cut such triangles
// into pieces small enough for any texture up to Limits::MaxImageSide, so every image that
// loads also draws.

/// Largest screen area (pixels) of one triangle textured with texel coordinates up to
/// `maxTexel`: a quarter of what SDL can hold, for headroom over its rounding.
double RasterSafeArea(int maxTexel);

struct RasterTriangles {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  // Triangles dropped: a non-finite corner, or more pieces than MaxRasterPieces.
  int dropped = 0;
};

/// Pieces one draw may be cut into; more means a degenerate input, drawn in part.
inline constexpr size_t MaxRasterPieces = 1 << 16;

/// `vertices`/`indices` (screen pixels, uv 0..1) made safe for a `textureW` x `textureH`
/// texture (0 x 0 for none) drawn into `bounds`: every triangle keeps its vertices when it fits
/// the safe area and spans at most 4096 px; a larger one is cut at its edges' midpoints (uv and
/// colour interpolated, so the picture is the same) and pieces wholly outside `bounds` are left
/// out. Returns false when nothing needed cutting: the input then draws as it is.
bool MakeRasterSafe(std::span<const SDL_Vertex> vertices, std::span<const int> indices, int textureW, int textureH,
                    const SDL_FRect& bounds, RasterTriangles& out);
