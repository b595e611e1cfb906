#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/RasterSafeTriangles.h"

namespace {

void Quad(std::vector<SDL_Vertex>& v, std::vector<int>& i, float cx, float cy, float w, float h, float degrees) {
  const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
  const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  int base = static_cast<int>(v.size());
  for (int k = 0; k < 4; ++k) {
    v.push_back({{cx + corners[k][0] * c - corners[k][1] * s, cy + corners[k][0] * s + corners[k][1] * c},
                 {255, 255, 255, 255},
                 {uv[k][0], uv[k][1]}});
  }
  for (int k : {0, 1, 2, 0, 2, 3}) i.push_back(base + k);
}

// A figure's frame: 60 turned parts of 512 px textures, each small on a 1080 x 1920 screen;
// only the check runs, nothing is cut.
void BM_RasterSafeFigureParts(benchmark::State& state) {
  std::vector<SDL_Vertex> v;
  std::vector<int> i;
  for (int p = 0; p < 60; ++p) Quad(v, i, 300 + p * 8, 400 + p * 20, 120, 160, static_cast<float>(p * 7));
  RasterTriangles out;
  for (auto _ : state) benchmark::DoNotOptimize(MakeRasterSafe(v, i, 512, 512, {0, 0, 1080, 1920}, out));
}
BENCHMARK(BM_RasterSafeFigureParts);

// The worst a scene draws: a 4096 px texture turned over the whole 1080 x 1920 screen, cut.
void BM_RasterSafeTurnedScreenQuadAtTheImageLimit(benchmark::State& state) {
  std::vector<SDL_Vertex> v;
  std::vector<int> i;
  Quad(v, i, 540, 960, 1300, 2100, 10);
  RasterTriangles out;
  for (auto _ : state) MakeRasterSafe(v, i, 4096, 4096, {0, 0, 1080, 1920}, out);
  state.counters["pieces"] = static_cast<double>(out.indices.size() / 3);
}
BENCHMARK(BM_RasterSafeTurnedScreenQuadAtTheImageLimit)->Unit(benchmark::kMicrosecond);

}  // namespace
