// The game in a web page: the browser drives the frames (one per animation frame), the canvas
// fills the page at the screen's pixel density, a finger or the mouse is the pointer, and the
// save lives on the browser's IndexedDB (app/web/pre.js mounts and loads it before main runs).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/SdlMixerBackend.h"
#include "app/SdlRenderer.h"
#include "app/web/WebPrefsBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/net/HttpTransport.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiSystem.h"

namespace {

// Where pre.js mounts the persistent folder.
constexpr const char* SaveFilePath = "/save/prefs.db";
// A tab in the background gets no frames; coming back must not fast-forward the game.
constexpr int64_t MaxFrameMicros = 100'000;

struct WebApp {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Engine::Runtime> runtime;
  std::unique_ptr<SdlRenderer> drawer;
  Engine::DrawList list;
  float canvasW = 0, canvasH = 0;
  bool pointerHeld = false;
  SDL_FingerID finger = 0;
  bool fingerHeld = false;
  double lastMs = 0;
};

WebApp* app = nullptr;

void PageSize(int& w, int& h) {
  w = std::max(1, static_cast<int>(EM_ASM_INT({ return window.innerWidth; })));
  h = std::max(1, static_cast<int>(EM_ASM_INT({ return window.innerHeight; })));
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  if (!app || !app->window) return EM_FALSE;
  int w = 1, h = 1;
  PageSize(w, h);
  SDL_SetWindowSize(app->window, w, h);
  return EM_FALSE;
}

// A window point (CSS pixels) in canvas screen units.
Engine::Vec2 ToCanvas(float x, float y) {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(app->window, &ww, &wh);
  SDL_GetRendererOutputSize(app->renderer, &ow, &oh);
  float px = x * ow / std::max(ww, 1), py = y * oh / std::max(wh, 1);
  SDL_Rect vp = SdlRenderer::FitViewport(app->canvasW, app->canvasH, ow, oh);
  return {(px - vp.x) * app->canvasW / std::max(vp.w, 1), (py - vp.y) * app->canvasH / std::max(vp.h, 1)};
}

// A canvas point in window points (CSS pixels): where a finger goes to touch it.
nlohmann::json ToPage(Engine::Vec2 point) {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(app->window, &ww, &wh);
  SDL_GetRendererOutputSize(app->renderer, &ow, &oh);
  SDL_Rect vp = SdlRenderer::FitViewport(app->canvasW, app->canvasH, ow, oh);
  float px = vp.x + point.x * vp.w / app->canvasW, py = vp.y + point.y * vp.h / app->canvasH;
  return {{"x", px * ww / std::max(ow, 1)}, {"y", py * wh / std::max(oh, 1)}};
}

void Pointer(Engine::PointerSample::Type type, float x, float y) {
  app->runtime->input().QueuePointer({type, ToCanvas(x, y), 0});
}

void HandleEvent(const SDL_Event& e) {
  using T = Engine::PointerSample::Type;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(app->window, &ww, &wh);
  switch (e.type) {
    // Touch: the first finger down is the pointer until it lifts; SDL's mouse copies of
    // touches are skipped so that a tap counts once.
    case SDL_FINGERDOWN:
      if (!app->fingerHeld && !app->pointerHeld) {
        app->fingerHeld = true;
        app->finger = e.tfinger.fingerId;
        Pointer(T::Down, e.tfinger.x * ww, e.tfinger.y * wh);
      }
      break;
    case SDL_FINGERMOTION:
      if (app->fingerHeld && e.tfinger.fingerId == app->finger) Pointer(T::Move, e.tfinger.x * ww, e.tfinger.y * wh);
      break;
    case SDL_FINGERUP:
      if (app->fingerHeld && e.tfinger.fingerId == app->finger) {
        app->fingerHeld = false;
        Pointer(T::Up, e.tfinger.x * ww, e.tfinger.y * wh);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !app->fingerHeld) {
        app->pointerHeld = true;
        Pointer(T::Down, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && app->pointerHeld)
        Pointer(T::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && app->pointerHeld) {
        app->pointerHeld = false;
        Pointer(T::Up, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
        app->runtime->input().QueueKey(Engine::Key::Back, e.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

void Frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);

  double now = emscripten_get_now();
  auto micros = static_cast<int64_t>((now - app->lastMs) * 1000);
  app->lastMs = now;
  Engine::Runtime& runtime = *app->runtime;
  runtime.Tick(std::clamp<int64_t>(micros, 0, MaxFrameMicros));
  if (runtime.quitRequested()) {
    // The game's own quit: the page has nowhere to go, so it stops drawing and keeps the save.
    emscripten_cancel_main_loop();
    SyncWebSave();
    EM_ASM({
      if (Module.swoonixQuit) Module.swoonixQuit();
    });
    return;
  }

  app->drawer->SetFonts(&runtime.ui().fonts());
  Engine::BuildDrawList(runtime, app->list, {.debugNames = false});
  SDL_SetRenderDrawColor(app->renderer, 0, 0, 0, 255);
  SDL_RenderSetClipRect(app->renderer, nullptr);
  SDL_RenderClear(app->renderer);
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(app->renderer, &ow, &oh);
  app->drawer->Draw(app->list, SdlRenderer::FitViewport(app->list.width, app->list.height, ow, oh));
  SDL_RenderPresent(app->renderer);
}

// The game's log in the page's console, at its own level (an error is a console error).
EM_JS(void, ConsoleLine, (int level, const char* text), {
  var line = UTF8ToString(text);
  if (level == 2) console.error(line); else if (level == 1) console.warn(line); else console.log(line);
});

// The page's address may name a time service, as --time-host does on the desktop:
// index.html?timeHost=https://time.example.com
EM_JS(char*, TimeHostParameter, (), {
  var host = new URLSearchParams(location.search).get("timeHost") || "";
  return stringToNewUTF8(host);
});

void LogToConsole(Engine::LogLevel level, std::string_view text) {
  std::string line(text);
  ConsoleLine(level == Engine::LogLevel::Error ? 2 : level == Engine::LogLevel::Warning ? 1 : 0, line.c_str());
}

}  // namespace

extern "C" {

/// The page could not copy the save to IndexedDB (quota, a closed database): the game goes on
/// from memory.
EMSCRIPTEN_KEEPALIVE void swoonix_save_failed(const char* why) {
  Engine::Log::Error("preferences: the browser did not keep the save ({}); playing on from memory; what "
                     "changed since the last kept save may be lost when the page closes",
                     why ? why : "unknown error");
}

/// The page is being hidden or closed: commit what the frame has not yet, then copy it.
EMSCRIPTEN_KEEPALIVE void swoonix_page_hidden() {
  if (app && app->runtime) app->runtime->prefs().Save();
  SyncWebSave();
}

/// The phone's back button (the browser's back, which the page keeps to itself): the game's back
/// key, pressed and released.
EMSCRIPTEN_KEEPALIVE void swoonix_back() {
  if (!app || !app->runtime) return;
  app->runtime->input().QueueKey(Engine::Key::Back, true);
  app->runtime->input().QueueKey(Engine::Key::Back, false);
}

/// What the page shows, for the browser tests (they then touch the page like a player):
/// "scene"; "texts" (the visible texts, top to bottom, with their centres); "targets" with a
/// text (the widgets a tap on that text or name would reach, topmost first). JSON, valid until
/// the next call.
EMSCRIPTEN_KEEPALIVE const char* swoonix_query(const char* kind, const char* text) {
  static std::string answer;
  nlohmann::json out = nlohmann::json::array();
  std::string what = kind ? kind : "";
  if (!app || !app->runtime) {
    out = nullptr;
  } else if (what == "scene") {
    out = app->runtime->activeSceneName();
  } else if (what == "texts") {
    for (const Engine::VisibleText& t : Engine::CollectVisibleTexts(*app->runtime)) {
      nlohmann::json at = ToPage(t.screenRect.center());
      at["text"] = t.text;
      at["covered"] = t.covered;
      out.push_back(std::move(at));
    }
  } else if (what == "point") {
    // "X Y" in canvas units (1080 x 1920, top left): a spot with no label of its own.
    float x = 0, y = 0;
    if (text && std::sscanf(text, "%f %f", &x, &y) == 2) out = ToPage({x, y});
  } else if (what == "targets") {
    for (const Engine::TapTarget& t : Engine::FindTapTargets(*app->runtime, text ? text : "")) {
      nlohmann::json at = ToPage(t.screenCenter);
      at["reachable"] = t.reachable;
      at["name"] = t.object ? t.object->name() : "";
      out.push_back(std::move(at));
    }
  }
  answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}

}  // extern "C"

int main() {
  Engine::Log::SetSink(LogToConsole);
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Engine::Log::Error("web: SDL could not start: {}", SDL_GetError());
    return 1;
  }
  // Touches arrive as finger events; mouse copies of them would double every tap.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  app = new WebApp;  // lives as long as the page
  int w = 1, h = 1;
  PageSize(w, h);
  app->window = SDL_CreateWindow("Swoonix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (app->window) app->renderer = SDL_CreateRenderer(app->window, -1, SDL_RENDERER_ACCELERATED);
  if (app->window && !app->renderer) app->renderer = SDL_CreateRenderer(app->window, -1, SDL_RENDERER_SOFTWARE);
  if (!app->renderer) {
    Engine::Log::Error("web: no canvas to draw on: {}", SDL_GetError());
    return 1;
  }
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);

  std::string audioError;
  std::unique_ptr<Engine::AudioBackend> audio = SdlMixerBackend::Open(audioError);
  if (!audio) {
    Engine::Log::Warn("audio: no sound ({}); playing silent", audioError);
    audio = std::make_unique<Engine::SilentAudioBackend>();
  }

  AppOptions options;
  if (char* host = TimeHostParameter()) {
    options.timeHost = host;
    free(host);
  }
  Engine::RuntimeConfig config =
      GameConfig(options, std::make_unique<WebPrefsBackend>(SaveFilePath), std::move(audio));
  config.httpTransport = Engine::MakeNetworkTransport();
  const double startMs = emscripten_get_now();
  config.realClock = [startMs] { return (emscripten_get_now() - startMs) / 1000.0; };
  app->runtime = std::make_unique<Engine::Runtime>(std::move(config));
  app->canvasW = app->runtime->referenceWidth();
  app->canvasH = app->runtime->referenceHeight();
  app->drawer = std::make_unique<SdlRenderer>(app->renderer);
  StartGame(*app->runtime, options);
  EM_ASM({
    if (Module.swoonixStarted) Module.swoonixStarted();
  });

  app->lastMs = emscripten_get_now();
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
