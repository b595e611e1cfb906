#include "app/RasterSafeTriangles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// A piece spans at most this many pixels each way, so SDL's int cross products (of half-pixel
// coordinates) stay far from overflowing.
constexpr float MaxSpan = 4096;
// Corners beyond this are cut down to pieces near the target before SDL casts them to int.
constexpr float MaxCoordinate = 1 << 20;
// Each cut halves a piece; float coordinates reach their smallest steps long before this.
constexpr int MaxDepth = 160;

using Corners = std::array<SDL_Vertex, 3>;

bool Finite(const SDL_Vertex& v) {
  return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
         std::isfinite(v.tex_coord.y);
}

SDL_Vertex ClampUv(SDL_Vertex v) {
  // SDL reads the texel at uv × size with no clamp of its own.
  v.tex_coord.x = std::clamp(v.tex_coord.x, 0.f, 1.f);
  v.tex_coord.y = std::clamp(v.tex_coord.y, 0.f, 1.f);
  return v;
}

SDL_Vertex Midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
  // Halves first: the sum of two huge coordinates would overflow.
  auto mid = [](float p, float q) { return p * 0.5f + q * 0.5f; };
  auto channel = [](Uint8 p, Uint8 q) { return static_cast<Uint8>((p + q + 1) / 2); };
  SDL_Vertex m;
  m.position = {mid(a.position.x, b.position.x), mid(a.position.y, b.position.y)};
  m.tex_coord = {mid(a.tex_coord.x, b.tex_coord.x), mid(a.tex_coord.y, b.tex_coord.y)};
  m.color = {channel(a.color.r, b.color.r), channel(a.color.g, b.color.g), channel(a.color.b, b.color.b),
             channel(a.color.a, b.color.a)};
  return m;
}

struct Box {
  float x0, y0, x1, y1;
};

Box BoxOf(const Corners& c) {
  Box b{c[0].position.x, c[0].position.y, c[0].position.x, c[0].position.y};
  for (const SDL_Vertex& v : c) {
    b.x0 = std::min(b.x0, v.position.x);
    b.y0 = std::min(b.y0, v.position.y);
    b.x1 = std::max(b.x1, v.position.x);
    b.y1 = std::max(b.y1, v.position.y);
  }
  return b;
}

// True when SDL can draw `c` as it is with a `tw` x `th` texture.
bool Fits(const Corners& c, int tw, int th) {
  Box b = BoxOf(c);
  if (b.x1 - b.x0 > MaxSpan || b.y1 - b.y0 > MaxSpan) return false;
  if (std::max(std::fabs(b.x0), std::fabs(b.x1)) > MaxCoordinate) return false;
  if (std::max(std::fabs(b.y0), std::fabs(b.y1)) > MaxCoordinate) return false;
  double maxTexel = 0;
  for (const SDL_Vertex& v : c) {
    if (v.tex_coord.x < 0 || v.tex_coord.x > 1 || v.tex_coord.y < 0 || v.tex_coord.y > 1) return false;
    maxTexel = std::max({maxTexel, double{v.tex_coord.x} * tw, double{v.tex_coord.y} * th});
  }
  double dx1 = double{c[1].position.x} - c[0].position.x, dy1 = double{c[1].position.y} - c[0].position.y;
  double dx2 = double{c[2].position.x} - c[0].position.x, dy2 = double{c[2].position.y} - c[0].position.y;
  double area = std::fabs(dx1 * dy2 - dy1 * dx2) / 2;
  return area <= RasterSafeArea(static_cast<int>(std::ceil(maxTexel)));
}

bool Outside(const Corners& c, const SDL_FRect& bounds) {
  Box b = BoxOf(c);
  return b.x1 < bounds.x || b.y1 < bounds.y || b.x0 > bounds.x + bounds.w || b.y0 > bounds.y + bounds.h;
}

}  // namespace

double RasterSafeArea(int maxTexel) {
  // SDL holds 8 × area × texel in an int: allow half of 2^31.
  return static_cast<double>(1 << 27) / (std::max(maxTexel, 0) + 1);
}

bool MakeRasterSafe(std::span<const SDL_Vertex> vertices, std::span<const int> indices, int textureW, int textureH,
                    const SDL_FRect& bounds, RasterTriangles& out) {
  const size_t count = indices.size() / 3 * 3;
  auto corners = [&](size_t t) -> std::optional<Corners> {
    Corners c;
    for (size_t k = 0; k < 3; ++k) {
      int i = indices[t + k];
      if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return std::nullopt;
      c[k] = vertices[static_cast<size_t>(i)];
    }
    return c;
  };
  bool allFit = true;
  for (size_t t = 0; t < count && allFit; t += 3) {
    std::optional<Corners> c = corners(t);
    allFit = c && Finite((*c)[0]) && Finite((*c)[1]) && Finite((*c)[2]) && Fits(*c, textureW, textureH);
  }
  if (allFit) return false;

  out.vertices.clear();
  out.indices.clear();
  out.dropped = 0;
  // Triangles that fit keep their own vertices, so SDL still sees an upright quad as one.
  out.vertices.reserve(vertices.size());
  for (const SDL_Vertex& v : vertices) out.vertices.push_back(ClampUv(v));
  size_t pieces = 0;
  std::vector<std::pair<Corners, int>> stack;
  for (size_t t = 0; t < count; t += 3) {
    std::optional<Corners> c = corners(t);
    if (!c || !Finite((*c)[0]) || !Finite((*c)[1]) || !Finite((*c)[2])) {
      ++out.dropped;
      continue;
    }
    if (Fits(*c, textureW, textureH)) {
      if (pieces++ >= MaxRasterPieces) {
        ++out.dropped;
        continue;
      }
      for (size_t k = 0; k < 3; ++k) out.indices.push_back(indices[t + k]);
      continue;
    }
    stack.assign(1, {Corners{ClampUv((*c)[0]), ClampUv((*c)[1]), ClampUv((*c)[2])}, 0});
    while (!stack.empty()) {
      auto [piece, depth] = stack.back();
      stack.pop_back();
      if (Outside(piece, bounds)) continue;
      if (Fits(piece, textureW, textureH)) {
        if (pieces++ >= MaxRasterPieces) {
          ++out.dropped;
          stack.clear();
          break;
        }
        for (const SDL_Vertex& v : piece) {
          out.indices.push_back(static_cast<int>(out.vertices.size()));
          out.vertices.push_back(v);
        }
        continue;
      }
      if (depth >= MaxDepth) {
        ++out.dropped;
        continue;
      }
      SDL_Vertex m01 = Midpoint(piece[0], piece[1]), m12 = Midpoint(piece[1], piece[2]),
                 m20 = Midpoint(piece[2], piece[0]);
      // The same winding as the whole, so the top-left fill rule shares every new edge exactly.
      stack.push_back({Corners{m20, m12, piece[2]}, depth + 1});
      stack.push_back({Corners{m01, piece[1], m12}, depth + 1});
      stack.push_back({Corners{m01, m12, m20}, depth + 1});
      stack.push_back({Corners{piece[0], m01, m20}, depth + 1});
    }
  }
  return true;
}
