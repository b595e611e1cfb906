/*
 * Turns a saved screenshot and the live scene into values a test can compare. Png decodes an image
 * once and answers pixel questions from that surface, with both area scans clipping their rect
 * first and reading through At. The rect helpers work on whole pixels, while CutOffTexts needs no
 * picture and measures laid-out labels in the runtime instead.
 */
#include "tests/app/ScreenCheck.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiQuery.h"

bool Rgb::Near(Rgb o, int tolerance) const {
  return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Rounds to nearest rather than truncating, so 0.5 gives 127.5 and then 128.
Rgb ToRgb(Engine::Color c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

// A file that cannot be loaded leaves surface_ null, so check ok() before any other call.
// Converting to RGB24 is what lets At assume three bytes a pixel.
Png::Png(const std::filesystem::path& file) {
  if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
  }
}

Png::~Png() {
  if (surface_) SDL_FreeSurface(surface_);
}

Rgb Png::At(int x, int y) const {
  // Rows are stepped by pitch because they may be padded beyond width * 3. Nothing checks x and y,
  // so they must lie inside the image.
  const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 3;
  return {p[0], p[1], p[2]};
}

namespace {
// Clamps both edges, not the size: x -5 and w 20 on a 10-wide image become 0 and 10. A rect wholly
// outside gets zero size, so the scans skip it.
SDL_Rect Clip(SDL_Rect r, int w, int h) {
  int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
  int x1 = std::clamp(r.x + r.w, 0, w), y1 = std::clamp(r.y + r.h, 0, h);
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

int Png::Count(SDL_Rect rect, Rgb colour, int tolerance) const {
  SDL_Rect r = Clip(rect, width(), height());
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += At(x, y).Near(colour, tolerance);
  return n;
}

int Png::Colours(SDL_Rect rect, int limit) const {
  SDL_Rect r = Clip(rect, width(), height());
  std::set<int> seen;
  // The limit is tested between rows, so the last row scanned can carry the count past it.
  for (int y = r.y; y < r.y + r.h && static_cast<int>(seen.size()) < limit; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      Rgb c = At(x, y);
      seen.insert(c.r << 16 | c.g << 8 | c.b);
    }
  return static_cast<int>(seen.size());
}

SDL_Rect PixelRect(const Engine::Object& o) {
  Engine::Rect r = Engine::ScreenRect(o);
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)), static_cast<int>(std::lround(r.width)),
          static_cast<int>(std::lround(r.height))};
}

SDL_Rect Inset(SDL_Rect r, int by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// Shared edges count as inside.
bool Inside(SDL_Rect outer, SDL_Rect inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Strict comparisons: rects that merely touch do not overlap.
bool Overlap(SDL_Rect a, SDL_Rect b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::vector<std::string> CutOffTexts(Engine::Runtime& runtime) {
  // Half a pixel of rounding either way is not a cut.
  constexpr float Slack = 1.5f;
  std::vector<std::string> out;
  float screenWidth = runtime.referenceWidth();
  for (const Engine::VisibleText& t : Engine::CollectVisibleTexts(runtime)) {
    if (t.covered) continue;
    const auto* label = t.object->GetComponent<Engine::Label>();
    if (!label) continue;
    Engine::Vec2 box = label->rect().size();
    const Engine::TextLayoutResult& laid = label->layout();
    std::string name = fmt::format("\"{}\" ({})", t.text, t.object->Path());
    if (laid.width > box.x + Slack)
      out.push_back(fmt::format("{} is {:.0f} wide in a box {:.0f} wide", name, laid.width, box.x));
    if (!label->truncate && laid.height > box.y + Slack)
      out.push_back(fmt::format("{} is {:.0f} tall in a box {:.0f} tall", name, laid.height, box.y));
    // Where the words are on screen: the box's screen rect narrowed to the text by its alignment.
    float scale = box.x > 0 ? t.screenRect.width / box.x : 1;
    float textWidth = std::min(laid.width, box.x) * scale;
    float spare = t.screenRect.width - textWidth;
    // The remainder picks the horizontal side: 0 left, 1 centre, 2 right. A 120-wide text in a
    // 200-wide box shown 100 wide has scale 0.5, width 60 and spare 40, so centred it starts 20
    // in.
    int column = static_cast<int>(label->alignment) % 3;
    float left = t.screenRect.x + (column == 0 ? 0 : column == 1 ? spare / 2 : spare);
    if (left < -Slack || left + textWidth > screenWidth + Slack)
      out.push_back(fmt::format("{} runs past the screen's edge ({:.0f} to {:.0f})", name, left, left + textWidth));
  }
  return out;
}
