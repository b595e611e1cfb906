// The sample cast's own rigs from content/: loading the heroines' rig (text, validation and its
// images), and the memory of the whole cast on stage (both rigs, 8 figures animating).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/ProcessMemory.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "engine/ui/Canvas.h"

namespace {

constexpr const char* HeroinesRig = "Room/Rigs/girls.json";
constexpr const char* HeroRig = "Room/Rigs/tovan.json";


// The whole load as the room pays it: a fresh resource loader (no cached images), the file,
// validation, every image path confined and its header read.
void BM_SkeletonLoadSampleHeroines(benchmark::State& state) {
  size_t images = 0;
  for (auto _ : state) {
    Engine::Resources resources(SWOONIX_CONTENT_DIR);
    auto data = Engine::SkeletonLoader::Load(resources, HeroinesRig);
    if (!data) {
      state.SkipWithError("the sample heroines' rig was refused");
      return;
    }
    images = 0;
    for (const auto& skin : data->skins()) images += skin->entries().size();
    benchmark::DoNotOptimize(data);
  }
  state.counters["attachments"] = static_cast<double>(images);
}
BENCHMARK(BM_SkeletonLoadSampleHeroines)->Unit(benchmark::kMillisecond);

// Its text alone, read and validated without the images.
void BM_SkeletonParseSampleHeroinesWithoutImages(benchmark::State& state) {
  Engine::Resources resources(SWOONIX_CONTENT_DIR);
  std::optional<std::string> text = resources.LoadText(HeroinesRig, Engine::RigLimits::FileBytes);
  if (!text) {
    state.SkipWithError("the sample heroines' rig is missing");
    return;
  }
  for (auto _ : state) {
    auto data = Engine::SkeletonLoader::Parse(*text, HeroinesRig);
    if (!data) state.SkipWithError("the sample heroines' rig was refused");
    benchmark::DoNotOptimize(data);
  }
  state.counters["file_kB"] = static_cast<double>(text->size()) / 1024;
}
BENCHMARK(BM_SkeletonParseSampleHeroinesWithoutImages)->Unit(benchmark::kMillisecond);

// The whole cast on stage: both rigs loaded, the hero and seven heroines (four characters, some
// twice, in front and side views) composed from their view's skins, each playing five tracks
// (idle, pose, brow, eyes, talking), 120 frames with the draw list. Run it in a process of its
// own (--benchmark_filter=BM_SkeletonWholeCastMemory) for peak_rss_MB to be the cast's.
void BM_SkeletonWholeCastMemory(benchmark::State& state) {
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    Engine::RuntimeConfig config;
    config.contentRoot = SWOONIX_CONTENT_DIR;
    Engine::Runtime runtime(std::move(config));
    std::shared_ptr<const Engine::SkeletonData> hero = Engine::SkeletonLoader::Load(runtime.resources(), HeroRig);
    std::shared_ptr<const Engine::SkeletonData> heroines =
        Engine::SkeletonLoader::Load(runtime.resources(), HeroinesRig);
    if (!hero || !heroines) {
      state.SkipWithError("a sample rig was refused");
      return;
    }
    Engine::Canvas& canvas = Engine::Canvas::Create(runtime, "Canvas");
    static const char* const Who[] = {"You", "Ulva", "Dinda", "Laras", "Sekar", "Ulva", "Dinda", "Laras"};
    for (int f = 0; f < 8; ++f) {
      const auto& data = f == 0 ? hero : heroines;
      std::string prefix = fmt::format("{}/{}/", f % 2 ? "Side" : "Front", Who[f]);
      Engine::Object& o = canvas.gameObject().CreateChild(fmt::format("Figure{}", f));
      o.rect().anchoredPosition = {static_cast<float>(f * 120 - 420), -600};
      o.rect().localScale = {0.3f, 0.3f, 1};
      auto& view = o.AddComponent<Engine::UiSkeletonView>();
      view.setSkeletonDataAsset(data);
      Engine::Skin combined("character-combined");
      combined.addSkin(*data->defaultSkin());
      for (const auto& skin : data->skins())
        if (skin->name().starts_with(prefix)) combined.addSkin(*skin);
      view.skeleton()->setSkin(combined);
      view.skeleton()->setSlotsToSetupPose();
      auto* s = view.state();
      s->setAnimation(0, "Action/Idle", true);
      s->setAnimation(1, f % 2 ? "Pose/Side/Stand" : "Pose/Front/Stand", true);
      s->setAnimation(2, "Brow/Surprised", true);
      s->setAnimation(3, "Eye/You/Blink", true);
      s->setAnimation(4, "Mouth/Default/Talk", true);
    }
    Engine::DrawList list;
    Engine::DrawListOptions options;
    options.debugNames = false;
    for (int frame = 0; frame < 120; ++frame) {
      runtime.Tick(Engine::Time::Frame60Micros);
      Engine::BuildDrawList(runtime, list, options);
    }
    benchmark::DoNotOptimize(list.commands.data());
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["heap_MB"] = static_cast<double>(mallinfo2().uordblks - before) / (1 << 20);
    state.counters["rss_MB"] = static_cast<double>(StatusKb("VmRSS")) / 1024;
    state.counters["peak_rss_MB"] = static_cast<double>(StatusKb("VmHWM")) / 1024;
  }
}
BENCHMARK(BM_SkeletonWholeCastMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
