// Triangles cut so SDL's software rasteriser never overflows, with the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/RasterSafeTriangles.h"

namespace {

// Opaque white corners, so the tests differ only in position and texture coordinates.
SDL_Vertex V(float x, float y, float u, float v) { return {{x, y}, {255, 255, 255, 255}, {u, v}}; }

// Half the absolute cross product of two edges, so winding does not matter: (0,0), (2048,0),
// (0,2048) gives 2097152. Widening to double before subtracting keeps large coordinates exact
// enough to sum.
double Area(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  return std::fabs((double{b.position.x} - a.position.x) * (double{c.position.y} - a.position.y) -
                   (double{b.position.y} - a.position.y) * (double{c.position.x} - a.position.x)) /
         2;
}

const SDL_FRect Screen{0, 0, 4096, 4096};

TEST(RasterSafeTriangles, SmallTrianglesDrawAsTheyAre) {
  // A 180 x 180 quad with a 256 px texture: far from overflowing.
  const SDL_Vertex v[4] = {V(10, 10, 0, 0), V(190, 10, 1, 0), V(190, 190, 1, 1), V(10, 190, 0, 1)};
  const int i[6] = {0, 1, 2, 0, 2, 3};
  RasterTriangles out;
  // False means the input can be drawn unchanged. Each half has area 16200, and 16200 * 8 * 257 is
  // about 33 million, far below 2^31.
  EXPECT_FALSE(MakeRasterSafe(v, i, 256, 256, Screen, out));
}

TEST(RasterSafeTriangles, CutsABigTexturedTriangleIntoSafePiecesCoveringTheSameArea) {
  struct Case {
    const char* what;
    int textureSide;
    SDL_Vertex a, b, c;
  };
  // The second case must be cut although its texture is small: 2097152 * 8 * 257 is about 4.3
  // billion, twice the limit.
  for (const Case& k : {
           // The crash: a rotated 4096 texture over most of a 4096 output.
           Case{"rotated, limit-sized texture", 4096, V(300, 100, 0, 0), V(4000, 700, 1, 0), V(3400, 4000, 1, 1)},
           Case{"small texture, big output", 256, V(0, 0, 0, 0), V(2048, 0, 1, 0), V(0, 2048, 0, 1)},
       }) {
    const SDL_Vertex v[3] = {k.a, k.b, k.c};
    const int i[3] = {0, 1, 2};
    RasterTriangles out;
    ASSERT_TRUE(MakeRasterSafe(v, i, k.textureSide, k.textureSide, Screen, out)) << k.what;
    ASSERT_GT(out.indices.size(), 3u) << k.what;
    EXPECT_EQ(out.dropped, 0) << k.what;
    double total = 0;
    for (size_t t = 0; t < out.indices.size(); t += 3) {
      const SDL_Vertex& a = out.vertices[out.indices[t]];
      const SDL_Vertex& b = out.vertices[out.indices[t + 1]];
      const SDL_Vertex& c = out.vertices[out.indices[t + 2]];
      double area = Area(a, b, c);
      // The largest texture coordinate of this piece, in texels, so a piece near the texture's
      // origin may be larger than one at its far edge.
      float texel = std::max({a.tex_coord.x, a.tex_coord.y, b.tex_coord.x, b.tex_coord.y, c.tex_coord.x,
                              c.tex_coord.y}) * k.textureSide;
      EXPECT_LE(area * 8 * (texel + 1), std::pow(2.0, 31)) << k.what;
      total += area;
    }
    // A gap would lower the sum and an overlap would raise it; the tolerance of one square pixel
    // absorbs float rounding.
    EXPECT_NEAR(total, Area(k.a, k.b, k.c), 1.0) << k.what;
  }
}

TEST(RasterSafeTriangles, InterpolatesUvOnTheCut) {
  const SDL_Vertex v[3] = {V(0, 0, 0, 0), V(4000, 0, 1, 0), V(0, 4000, 0, 1)};
  const int i[3] = {0, 1, 2};
  RasterTriangles out;
  ASSERT_TRUE(MakeRasterSafe(v, i, 4096, 4096, Screen, out));
  // Every new corner keeps the affine map of the whole: u = x / 4000, v = y / 4000.
  for (size_t n = 3; n < out.vertices.size(); ++n) {
    // A corner cut at (2000, 2000), for example, must carry u = v = 0.5, or the picture would bend
    // at the seam.
    const SDL_Vertex& p = out.vertices[n];
    EXPECT_NEAR(p.tex_coord.x, p.position.x / 4000, 1e-5);
    EXPECT_NEAR(p.tex_coord.y, p.position.y / 4000, 1e-5);
  }
}

TEST(RasterSafeTriangles, LeavesOutWhatNoScreenShowsAndWhatIsNotANumber) {
  const float inf = std::numeric_limits<float>::infinity();
  // A far-flung corner: only the pieces over the 200 x 200 target are drawn.
  const SDL_Vertex v[6] = {V(0, 0, 0, 0), V(1e9f, 0, 1, 0), V(0, 1e9f, 0, 1),
                           V(0, 0, 0, 0), V(inf, 0, 1, 0),  V(0, 10, 0, 1)};
  const int i[6] = {0, 1, 2, 3, 4, 5};
  RasterTriangles out;
  ASSERT_TRUE(MakeRasterSafe(v, i, 64, 64, SDL_FRect{0, 0, 200, 200}, out));
  // Only the triangle with the infinite corner counts as dropped; off-screen pieces of the first
  // are left out uncounted.
  EXPECT_EQ(out.dropped, 1);
  ASSERT_FALSE(out.indices.empty());
  // Bounds the work too: cutting the whole 1e9 wide triangle evenly would give vastly more pieces.
  EXPECT_LT(out.indices.size() / 3, 64u);
  for (int n : out.indices) {
    EXPECT_LE(out.vertices[n].position.x, 8192);
    EXPECT_LE(out.vertices[n].position.y, 8192);
  }
}

TEST(RasterSafeTriangles, ClampsUvSdlWouldReadOutsideTheTexture) {
  const SDL_Vertex v[3] = {V(0, 0, -0.5f, 0), V(100, 0, 1.5f, 0), V(0, 100, 0, 2)};
  const int i[3] = {0, 1, 2};
  RasterTriangles out;
  // True because of the coordinates alone: with area 5000 the triangle is small enough to stay in
  // one piece, hence exactly three indices below.
  ASSERT_TRUE(MakeRasterSafe(v, i, 64, 64, Screen, out));
  ASSERT_EQ(out.indices.size(), 3u);
  for (int n : out.indices) {
    EXPECT_GE(out.vertices[n].tex_coord.x, 0);
    EXPECT_LE(out.vertices[n].tex_coord.x, 1);
    EXPECT_LE(out.vertices[n].tex_coord.y, 1);
  }
}

}  // namespace
