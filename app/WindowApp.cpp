/*
 * Runs the game on a desktop: RunWindow opens SDL, gives the runtime its sound, save and network,
 * then loops until the window closes or the game quits. A frame drains SDL's events into the
 * runtime's input queue, ticks the game by the time passed, builds a draw list and presents it.
 * Mouse points go through the same viewport fit as the drawing, so a click lands on what is shown
 * there. Teardown order matters: the runtime goes first, then the renderer and window, and SDL
 * last.
 */
#include "app/WindowApp.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/GameSetup.h"
#include "app/SdlMixerBackend.h"
#include "app/SdlRenderer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/net/CurlTransport.h"
#include "engine/prefs/SqlitePrefsBackend.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr int StartWidth = 450, StartHeight = 800;
// A long stall (debugger, dragged window) must not fast-forward the game.
constexpr int64_t MaxFrameMicros = 100'000;

// Hands back the exit code, so a failed start can print its reason and return in one statement.
int NoDisplay(const char* why) {
  std::fprintf(stderr,
               "swoonix: no display to open a window on (%s).\n"
               "Run without a window: swoonix --headless --script FILE (see swoonix --help).\n",
               why);
  return 1;
}

/// Shuts SDL down last, after everything made with it.
struct SdlSession {
  SdlSession() = default;
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession() {
    IMG_Quit();
    SDL_Quit();
  }
};

/// The window, its renderer and the letterboxed canvas inside it.
struct Window {
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool vsync = false;
  // The renderer goes before the window it draws to; either may still be null after a failed
  // start.
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }

  // Measured afresh at each call because the window can be resized, and in output pixels rather
  // than window coordinates.
  SDL_Rect Viewport(float canvasW, float canvasH) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return SdlRenderer::FitViewport(canvasW, canvasH, w, h);
  }

  Engine::Vec2 ToCanvas(int x, int y, float canvasW, float canvasH) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    return WindowToCanvas({static_cast<float>(x), static_cast<float>(y)},
                          {static_cast<float>(ww), static_cast<float>(wh)},
                          {static_cast<float>(ow), static_cast<float>(oh)}, {canvasW, canvasH});
  }
};

}  // namespace

Engine::Vec2 WindowToCanvas(Engine::Vec2 point, Engine::Vec2 windowSize, Engine::Vec2 outputSize,
                            Engine::Vec2 canvasSize) {
  // First scales to output pixels: in a 450 x 800 window that draws 900 x 1600, point (225, 400)
  // becomes pixel (450, 800). The max keeps a zero size from dividing.
  float px = point.x * outputSize.x / std::max(windowSize.x, 1.f);
  float py = point.y * outputSize.y / std::max(windowSize.y, 1.f);
  SDL_Rect vp = SdlRenderer::FitViewport(canvasSize.x, canvasSize.y, static_cast<int>(outputSize.x),
                                         static_cast<int>(outputSize.y));
  // Then takes off the bars and scales to the canvas. A 1080 x 1920 canvas in 1000 x 800 pixels
  // gets a viewport 450 wide starting at x 275, so pixel 500 gives 225 * 1080 / 450 = 540. A pixel
  // on the left bar gives a negative x; nothing is clamped here.
  return {(px - vp.x) * canvasSize.x / std::max(vp.w, 1), (py - vp.y) * canvasSize.y / std::max(vp.h, 1)};
}

int RunWindow(const AppOptions& options) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // An explicitly chosen video driver may need neither (e.g. "dummy" or "kmsdrm").
  bool anyDisplay = (display && *display) || (wayland && *wayland) || (driver && *driver);
  if (!anyDisplay) return NoDisplay("DISPLAY and WAYLAND_DISPLAY are not set");

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return NoDisplay(SDL_GetError());
  // Declared before the window so that it is destroyed after it, on the early returns too.
  SdlSession session;
  Window win;
  win.window = SDL_CreateWindow("Swoonix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, StartWidth, StartHeight,
                                SDL_WINDOW_RESIZABLE);
  if (!win.window) return NoDisplay(SDL_GetError());
  SDL_SetWindowMinimumSize(win.window, 180, 320);
  win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Only the first renderer asks for vsync; the software fallback leaves this false, and the loop
  // then paces itself.
  win.vsync = win.renderer != nullptr;
  if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  if (!win.renderer) {
    std::fprintf(stderr, "swoonix: cannot create a renderer: %s\n", SDL_GetError());
    return 1;
  }

  std::string audioError;
  std::unique_ptr<Engine::AudioBackend> audio = SdlMixerBackend::Open(audioError);
  if (!audio) {
    Engine::Log::Warn("audio: no sound device ({}); playing silent", audioError);
    audio = std::make_unique<Engine::SilentAudioBackend>();
  }

  Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 startCounter = SDL_GetPerformanceCounter();
  Engine::RuntimeConfig config =
      GameConfig(options, std::make_unique<Engine::SqlitePrefsBackend>(SaveFile(options)), std::move(audio));
  config.httpTransport = std::make_unique<Engine::CurlTransport>();
  // Captures copies, since the runtime keeps this clock after the config is moved into it. The
  // cast comes before the division, so fractions of a second survive.
  config.realClock = [=] { return static_cast<double>(SDL_GetPerformanceCounter() - startCounter) / frequency; };
  config.openUrl = [](const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Engine::Log::Warn("outside page '{}' could not be opened: {}", url, SDL_GetError());
  };
  auto runtime = std::make_unique<Engine::Runtime>(std::move(config));
  float canvasW = runtime->referenceWidth(), canvasH = runtime->referenceHeight();
  StartGame(*runtime, options);

  SdlRenderer drawer(win.renderer);
  Engine::InputSystem& input = runtime->input();
  auto pointer = [&](Engine::PointerSample::Type type, int x, int y) {
    input.QueuePointer({type, win.ToCanvas(x, y, canvasW, canvasH), 0});
  };
  Engine::DrawList list;  // reused: one allocation for the whole session
  bool pointerHeld = false;
  bool running = true;
  Uint64 last = SDL_GetPerformanceCounter();
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          Engine::Log::Info("window closed: quitting");
          running = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) {
            // Marks a press in progress: without it a move is only hovering and is not queued, and
            // neither is a release that had no press here.
            pointerHeld = true;
            pointer(Engine::PointerSample::Type::Down, e.button.x, e.button.y);
          }
          break;
        case SDL_MOUSEMOTION:
          if (pointerHeld) pointer(Engine::PointerSample::Type::Move, e.motion.x, e.motion.y);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && pointerHeld) {
            pointerHeld = false;
            pointer(Engine::PointerSample::Type::Up, e.button.x, e.button.y);
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          // A held key repeats its key-down event; skipping the repeats leaves the game one press
          // and one release.
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
            input.QueueKey(Engine::Key::Back, e.type == SDL_KEYDOWN);
          break;
        default:
          break;
      }
    }
    if (!running) break;

    Uint64 now = SDL_GetPerformanceCounter();
    // Multiplies before dividing to keep the precision: 16,666,667 ticks at 1 GHz give 16,666
    // microseconds.
    auto micros = static_cast<int64_t>((now - last) * 1'000'000 / frequency);
    last = now;
    // A stall of 250 ms advances the game by 100 ms; the rest is dropped, not caught up later.
    runtime->Tick(std::clamp<int64_t>(micros, 0, MaxFrameMicros));
    if (runtime->quitRequested()) break;  // the game quit by itself

    drawer.SetFonts(&runtime->ui().fonts());
    Engine::BuildDrawList(*runtime, list, {.debugNames = false});
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderSetClipRect(win.renderer, nullptr);
    SDL_RenderClear(win.renderer);
    drawer.Draw(list, win.Viewport(list.width, list.height));
    SDL_RenderPresent(win.renderer);

    if (!win.vsync) {
      // Without vsync, keep to about 60 frames a second instead of spinning.
      Uint64 spentMs = (SDL_GetPerformanceCounter() - now) * 1000 / frequency;
      // The time spent counts from after the events were read, so it covers tick, drawing and
      // present: 5 ms spent waits 11 more.
      if (spentMs < 16) SDL_Delay(static_cast<Uint32>(16 - spentMs));
    }
  }
  // Closing the window quits the game; the store saves on quit.
  if (!runtime->quitRequested()) runtime->Quit();
  // The runtime's audio backend closes the mixer: before the renderer and SDL go.
  runtime.reset();
  return 0;
}
