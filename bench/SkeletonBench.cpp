// The skeleton runtime at the size of the sample cast: one frame of 8 figures with 5 tracks each
// (update, pose, draw list), loading one rig, and the memory of 8 rigs loaded.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;

constexpr int Bones = 60, Slots = 80, Skins = 320, Images = 100, Animations = 60;

// A 4 x 4 opaque PNG: the runtime reads only the header; the size of the art does not matter here.
void WritePng(const fs::path& file) {
  static const char png[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04\x08\x06\x00\x00\x00\xa9\xf1\x9e\x7e\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x19\x33\x90\x2e\x00\x00\x3c\x40\x1f\xe1\xe0\x81\x77\xb4\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  std::ofstream(file, std::ios::binary).write(png, sizeof png - 1);
}

// A rig the size of the heroines' skeleton: 60 bones, 80 slots (a quarter of them meshes of 24
// vertices), 320 skins of 4 attachments each, 60 animations of 30 timelines with 6 keys (bone
// rotate/translate/scale, slot colour and attachment, mesh deform), events.
std::string CastRig(const std::string& images) {
  std::string s = fmt::format(R"({{"format":"swoonix-rig","version":1,"name":"cast","height":1800,"images":"{}","bones":[)",
                              images);
  for (int b = 0; b < Bones; ++b) {
    if (b == 0) s += R"({"name":"b0"})";
    else s += fmt::format(R"(,{{"name":"b{}","parent":"b{}","length":40,"x":{},"y":30,"rotation":{}}})", b, (b - 1) / 2,
                         b % 7 - 3, b * 11 % 90);
  }
  s += R"(],"slots":[)";
  for (int i = 0; i < Slots; ++i)
    s += fmt::format(R"({}{{"name":"s{}","bone":"b{}","attachment":"a{}"}})", i ? "," : "", i, i % Bones, i);
  auto mesh = [](int i) { return i % 4 == 0; };
  auto attachment = [&](int slot, int variant) {
    std::string image = fmt::format("img{}.png", (slot * 7 + variant) % Images);
    if (!mesh(slot))
      return fmt::format(R"("a{}":{{"type":"region","image":"{}","x":{},"y":10,"rotation":5,"width":60,"height":80}})",
                         slot, image, variant);
    std::string v, uv, tri;
    for (int k = 0; k < 24; ++k) {
      v += fmt::format("{}{},{}", k ? "," : "", (k % 6) * 10 + variant, (k / 6) * 10);
      uv += fmt::format("{}{},{}", k ? "," : "", (k % 6) / 5.0, (k / 6) / 3.0);
    }
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c) {
        int a = r * 6 + c;
        tri += fmt::format("{}{},{},{},{},{},{}", tri.empty() ? "" : ",", a, a + 1, a + 6, a + 1, a + 7, a + 6);
      }
    return fmt::format(R"("a{}":{{"type":"mesh","image":"{}","vertices":[{}],"uvs":[{}],"triangles":[{}]}})", slot, image,
                       v, uv, tri);
  };
  s += R"(],"skins":{"default":{)";
  for (int i = 0; i < Slots; ++i) s += fmt::format(R"({}"s{}":{{{}}})", i ? "," : "", i, attachment(i, 0));
  s += "}";
  for (int k = 1; k < Skins; ++k) {
    s += fmt::format(R"(,"Front/Girl{}/Part{}":{{)", k % 8, k);
    for (int j = 0; j < 4; ++j) {
      int slot = (k * 4 + j) % Slots;
      s += fmt::format(R"({}"s{}":{{{}}})", j ? "," : "", slot, attachment(slot, k));
    }
    s += "}";
  }
  s += R"(},"events":{"step":{"int":1}},"animations":{)";
  for (int a = 0; a < Animations; ++a) {
    s += fmt::format(R"({}"Anim/{}":{{"bones":{{)", a ? "," : "", a);
    for (int t = 0; t < 20; ++t) {
      s += fmt::format(R"({}"b{}":{{"rotate":[)", t ? "," : "", (a + t * 3) % Bones);
      for (int k = 0; k < 6; ++k)
        s += fmt::format(R"({}{{"time":{},"value":{}{}}})", k ? "," : "", k * 0.4, (k * 13 + t) % 30 - 15,
                         k % 3 == 0 ? R"(,"curve":[0.25,0,0.75,1])" : "");
      s += R"(],"translate":[)";
      for (int k = 0; k < 6; ++k) s += fmt::format(R"({}{{"time":{},"x":{},"y":{}}})", k ? "," : "", k * 0.4, k, -k);
      s += "]}";
    }
    s += R"(},"slots":{)";
    for (int t = 0; t < 4; ++t) {
      int slot = (a * 3 + t) % Slots;
      s += fmt::format(R"({}"s{}":{{"color":[{{"time":0,"color":"ffffffff"}},{{"time":1,"color":"ff8080ff"}},{{"time":2,"color":"ffffffff"}}],"attachment":[{{"time":0,"name":"a{}"}},{{"time":1.5,"name":null}},{{"time":1.6,"name":"a{}"}}]}})",
                       t ? "," : "", slot, slot, slot);
    }
    s += R"(},"deform":{"default":{)";
    for (int t = 0; t < 4; ++t) {
      int slot = ((a + t) * 4) % Slots;
      s += fmt::format(R"({}"s{}":{{"a{}":[{{"time":0,"vertices":[]}},{{"time":1,"offset":4,"vertices":[1,2,3,4,5,6,7,8]}},{{"time":2,"vertices":[]}}]}})",
                       t ? "," : "", slot, slot);
    }
    s += R"(}},"events":[{"time":0.5,"name":"step"},{"time":1.5,"name":"step"}]})";
  }
  s += "}}";
  return s;
}

// A content root holding the rig and its images.
class CastFolder {
 public:
  CastFolder() {
    std::string pattern = (fs::temp_directory_path() / "swoonix-skeleton-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "Rigs/cast");
    for (int i = 0; i < Images; ++i) WritePng(root_ / fmt::format("Rigs/cast/img{}.png", i));
    text_ = CastRig("Rigs/cast");
    std::ofstream(root_ / "Rigs/cast.json") << text_;
  }
  ~CastFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }
  const std::string& text() const { return text_; }

 private:
  fs::path root_;
  std::string text_;
};

CastFolder& Cast() {
  static CastFolder cast;
  return cast;
}

void BM_SkeletonLoadCastRig(benchmark::State& state) {
  for (auto _ : state) {
    Engine::Resources resources(Cast().root());
    auto data = Engine::SkeletonLoader::Load(resources, "Rigs/cast.json");
    if (!data) state.SkipWithError("the generated rig was refused");
    benchmark::DoNotOptimize(data);
  }
  state.counters["file_kB"] = static_cast<double>(Cast().text().size()) / 1024;
}
BENCHMARK(BM_SkeletonLoadCastRig)->Unit(benchmark::kMillisecond);

// Eight figures in a canvas, each composed from four skins and playing five tracks (a looping
// body animation, a pose, brow, eye and mouth expressions); one frame: the clock, Update
// (advance, events), LateUpdate (pose), and the draw list.
void BM_SkeletonFrameOfEightFigures(benchmark::State& state) {
  Engine::Resources resources(Cast().root());
  std::shared_ptr<const Engine::SkeletonData> data = Engine::SkeletonLoader::Load(resources, "Rigs/cast.json");
  if (!data) {
    state.SkipWithError("the generated rig was refused");
    return;
  }
  Engine::RuntimeConfig config;
  config.contentRoot = Cast().root();
  Engine::Runtime runtime(std::move(config));
  Engine::Canvas& canvas = Engine::Canvas::Create(runtime, "Canvas");
  for (int f = 0; f < 8; ++f) {
    Engine::Object& o = canvas.gameObject().CreateChild(fmt::format("Figure{}", f));
    o.rect().anchoredPosition = {static_cast<float>(f * 120 - 420), -600};
    o.rect().localScale = {0.3f, 0.3f, 1};
    auto& view = o.AddComponent<Engine::UiSkeletonView>();
    view.setSkeletonDataAsset(data);
    Engine::Skin combined("character-combined");
    combined.addSkin(*data->defaultSkin());
    for (int k = 0; k < 4; ++k) combined.addSkin(*data->skins()[1 + (f * 4 + k) % (Skins - 1)]);
    view.skeleton()->setSkin(combined);
    view.skeleton()->setSlotsToSetupPose();
    auto* s = view.state();
    s->setAnimation(0, fmt::format("Anim/{}", f), true);
    s->setAnimation(1, fmt::format("Anim/{}", f + 10), true);
    s->setAnimation(2, fmt::format("Anim/{}", f + 20), true);
    s->setAnimation(3, fmt::format("Anim/{}", f + 30), true);
    s->setAnimation(4, fmt::format("Anim/{}", f + 40), true);
  }
  Engine::DrawList list;
  Engine::DrawListOptions options;
  options.debugNames = false;
  runtime.Tick(Engine::Time::Frame60Micros);
  size_t triangles = 0;
  for (auto _ : state) {
    runtime.Tick(Engine::Time::Frame60Micros);
    Engine::BuildDrawList(runtime, list, options);
    benchmark::DoNotOptimize(list.commands.data());
  }
  for (const auto& c : list.commands) triangles += c.indices.size() / 3;
  state.counters["commands"] = static_cast<double>(list.commands.size());
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_SkeletonFrameOfEightFigures)->Unit(benchmark::kMicrosecond);


// Eight distinct rigs of the cast's size held at once (the memory a scene with the whole cast
// pays): the heap they hold, and the process's resident size after loading them.
void BM_SkeletonMemoryOfEightRigs(benchmark::State& state) {
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    std::vector<std::shared_ptr<Engine::SkeletonData>> rigs;
    for (int i = 0; i < 8; ++i) {
      Engine::Resources resources(Cast().root());
      rigs.push_back(Engine::SkeletonLoader::Load(resources, "Rigs/cast.json"));
    }
    size_t after = mallinfo2().uordblks;
    state.counters["heap_MB"] = static_cast<double>(after - before) / (1 << 20);
    state.counters["rss_MB"] = static_cast<double>(StatusKb("VmRSS")) / 1024;
    state.counters["peak_rss_MB"] = static_cast<double>(StatusKb("VmHWM")) / 1024;
    benchmark::DoNotOptimize(rigs);
  }
}
BENCHMARK(BM_SkeletonMemoryOfEightRigs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// The same rig read and validated without touching its images (the text's share of a load).
void BM_SkeletonParseCastRigWithoutImages(benchmark::State& state) {
  for (auto _ : state) {
    auto data = Engine::SkeletonLoader::Parse(Cast().text(), "cast.json");
    if (!data) state.SkipWithError("the generated rig was refused");
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_SkeletonParseCastRigWithoutImages)->Unit(benchmark::kMillisecond);

}  // namespace
