/*
 * Measures the cost of a frame on a busy interface, alone and together with building its draw
 * list. Both benchmarks construct the same scene, whose constructor builds the object tree, starts
 * the tweens and runs one frame before any timing begins. Each timed round then advances the
 * runtime by the same fixed step, so the animation does not depend on how fast the machine is.
 * Component and tween totals are reported beside the times, to show what load they belong to.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

using namespace Engine;

Object& Child(Object& parent, std::string name, Vec2 size, Vec2 at = {}) {
  Object& o = parent.CreateChild(std::move(name));
  o.rect().sizeDelta = size;
  o.rect().anchoredPosition = at;
  return o;
}

// A chat-list-like screen: a masked scroll view of 360 rows (image, button, layout element,
// a name label and an icon each: five components), a grid of 100 icons with a label each
// and a header, about 2,000 active components; 500 tweens loop on scales, rotations and fades.
struct Scene {
  Runtime runtime;
  int tweens = 0;

  Scene() {
    Object& root = Canvas::Create(runtime, "Canvas").gameObject();
    Child(root, "Header", {1080, 160}, {0, 880}).AddComponent<Label>("<b>Messages</b> and more");

    Object& view = Child(root, "View", {1080, 1000}, {0, 200});
    view.AddComponent<Image>();
    view.AddComponent<RectMask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    // Starts with no height because the fitter below sets it from the rows: 360 of 120 plus 359
    // gaps of 8 come to 46,072 units, before any padding, against a view of 1,000.
    Object& content = Child(view, "Content", {1080, 0});
    // Anchor and pivot sit at the top centre, so the content keeps its top edge in place when its
    // height changes.
    content.rect().anchorMin = content.rect().anchorMax = content.rect().pivot = {0.5f, 1};
    content.rect().anchoredPosition = {0, 500};
    auto& list = content.AddComponent<VerticalLayoutGroup>();
    list.spacing = 8;
    list.childForceExpandHeight = false;
    content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll.content = &content.rect();
    for (int i = 0; i < 360; ++i) {
      Object& row = Child(content, "Row" + std::to_string(i), {1080, 120});
      row.AddComponent<Image>();
      row.AddComponent<Button>();
      row.AddComponent<LayoutElement>().preferredHeight = 120;
      Child(row, "Name", {700, 60}, {60, 20}).AddComponent<Label>("Friend number " + std::to_string(i));
      Object& icon = Child(row, "Icon", {90, 90}, {-460, 0});
      icon.AddComponent<Image>();
      AddTween(icon, i);
    }

    // The area has room for ten cells across (10 x 100 + 9 x 6 = 1,054 of 1,080) and ten down (10
    // x 60 + 9 x 6 = 654 of 700).
    Object& grid = Child(root, "Grid", {1080, 700}, {0, -600});
    auto& g = grid.AddComponent<GridLayoutGroup>();
    g.cellSize = {100, 60};
    g.spacing = {6, 6};
    for (int i = 0; i < 100; ++i) {
      Object& cell = Child(grid, "Cell" + std::to_string(i), {100, 60});
      cell.AddComponent<Image>();
      auto& label = Child(cell, "Count", {100, 60}).AddComponent<Label>(std::to_string(i * 7));
      label.fontSize = 24;
      // The rows have already started 360 tweens. Each cell here adds two, one on itself and one
      // fading its label, so cells 0 to 69 use up the remaining 140 and the later cells stay
      // still.
      if (tweens < 500) AddTween(cell, i + 1);
      if (tweens < 500) {
        Tweens::Fade(label, 0.2f, 0.8f).SetLoops(-1, LoopType::Yoyo);
        ++tweens;
      }
    }
    runtime.Tick(Time::Frame60Micros);
  }

  void AddTween(Object& o, int i) {
    if (tweens >= 500) return;
    // Odd numbers scale and even ones rotate, which splits the load between the two kinds. Endless
    // loops keep the tweens active however many rounds the benchmark runs.
    TweenHandle h = i % 2 ? Tweens::Scale(o.rect(), 1.2f, 0.6f) : Tweens::Rotate(o.rect(), 20, 0.9f);
    h.SetLoops(-1, LoopType::Yoyo);
    ++tweens;
  }
};

void Report(benchmark::State& state, Scene& scene) {
  state.counters["components"] = static_cast<double>(scene.runtime.componentCount());
  state.counters["tweens"] = static_cast<double>(scene.runtime.tweens().activeCount());
}

// One frame: input, updates, tweens, layout rebuild (both passes), end of frame.
void BM_FrameTick(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.runtime.Tick(Time::Frame60Micros);
  Report(state, scene);
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);

// One frame and its draw list, as the headless runner and the window build it.
void BM_FrameTickAndDrawList(benchmark::State& state) {
  Scene scene;
  // Declared outside the loop so that one list object serves all rounds; after the loop it still
  // holds the last frame, whose commands are counted.
  DrawList list;
  DrawListOptions options;
  options.debugNames = state.range(0) != 0;
  for (auto _ : state) {
    scene.runtime.Tick(Time::Frame60Micros);
    // Comes after the tick, so the list is built from the layout and tween values of that same
    // frame.
    BuildDrawList(scene.runtime, list, options);
    benchmark::DoNotOptimize(list.commands.data());
  }
  Report(state, scene);
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_FrameTickAndDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
