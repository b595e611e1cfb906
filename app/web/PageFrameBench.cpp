// A frame of an open chat as the web page makes it: the game's frame, the draw list and the SDL
// renderer's calls on the page's WebGL canvas (the GPU's own work runs elsewhere and is not in
// the time). Run in headless Chromium by tests/web/bench.mjs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/SdlRenderer.h"
#include "bench/ChatBenchScene.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/ui/UiSystem.h"

namespace {

void PageFrameOfLongChat(benchmark::State& state) {
  ChatBench::QuietLog();
  const int bubbles = static_cast<int>(state.range(0));
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  // The phone viewport the tests use: 390 x 844 points at 3 pixels a point.
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 390, 844, SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    ChatBench::BenchContent content(bubbles);
    ChatBench::ChatBenchScene scene(content.root(), bubbles, bubbles, true);
    SwoonixChattingSystem& panel = scene.NewPanel();
    panel.gameObject().SetActive(true);
    SdlRenderer drawer(renderer);
    Engine::DrawList list;
    auto frame = [&] {
      scene.runtime->Tick(Engine::Time::Frame60Micros);
      drawer.SetFonts(&scene.runtime->ui().fonts());
      Engine::BuildDrawList(*scene.runtime, list, {.debugNames = false});
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      int ow = 1, oh = 1;
      SDL_GetRendererOutputSize(renderer, &ow, &oh);
      drawer.Draw(list, SdlRenderer::FitViewport(list.width, list.height, ow, oh));
      SDL_RenderPresent(renderer);
    };
    for (int i = 0; i < 30; ++i) frame();  // laid out, glyphs and textures made
    for (auto _ : state) frame();
    state.counters["bubbles"] = static_cast<double>(panel.chattingItemTemp.size());
    state.counters["commands"] = static_cast<double>(list.commands.size());
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(PageFrameOfLongChat)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
