// The room: opening "RoomScene" with the sample roster (every girl, her costume buttons and the
// shown kind's icons), one frame with the costume panel open, and one preview click.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/DrawListBuilder.h"
#include "game/room/CostumeButtons.h"
#include "game/room/SelectionGirlManager.h"
#include "game/room/UIRoomManager.h"
#include "game/scenes/Scenes.h"

namespace {

constexpr const char* Roster = "Canvas/GirlSelected/Stage/Roster";

struct Room {
  Engine::Runtime runtime{[] {
    Engine::RuntimeConfig config;
    config.contentRoot = SWOONIX_CONTENT_DIR;
    return config;
  }()};
  Room() {
    Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
    RegisterScenes(runtime.scenes());
    // The rigs load once per run: the first visit pays for them, as in the game.
    Open();
  }
  ~Room() { Engine::Log::SetSink({}); }
  void Open() {
    runtime.LoadSceneImmediate("RoomScene");
    // Start (the roster spawns its girls and her buttons), then the icons' own start.
    Tick(2);
  }
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) runtime.Tick(Engine::Time::Frame60Micros);
  }
  SelectionGirlManager* roster() {
    Engine::Object* o = runtime.Find(Roster);
    return o ? o->GetComponent<SelectionGirlManager>() : nullptr;
  }
};

void RoomSceneOpen(benchmark::State& state) {
  Room room;
  for (auto _ : state) room.Open();
  SelectionGirlManager* roster = room.roster();
  if (!roster || roster->character.size() < 3) {
    state.SkipWithError("the sample roster is not there");
    return;
  }
  size_t buttons = 0;
  for (const Character& c : roster->character)
    for (CostumeType kind : {CostumeType::outfit, CostumeType::hair, CostumeType::jacket, CostumeType::shoes,
                             CostumeType::accessories, CostumeType::hat, CostumeType::earrings, CostumeType::glasses})
      buttons += const_cast<Character&>(c).Buttons(kind).size();
  state.counters["girls"] = static_cast<double>(roster->character.size());
  state.counters["costume_buttons"] = static_cast<double>(buttons);
}
BENCHMARK(RoomSceneOpen)->Unit(benchmark::kMillisecond);

void RoomFrameWithPanelOpen(benchmark::State& state) {
  Room room;
  SelectionGirlManager* roster = room.roster();
  if (!roster || !roster->uiManager) {
    state.SkipWithError("no room");
    return;
  }
  roster->uiManager->ShowUICostume();
  room.Tick(60);
  for (auto _ : state) {
    room.runtime.Tick(Engine::Time::Frame60Micros);
    benchmark::DoNotOptimize(Engine::BuildDrawList(room.runtime).commands.size());
  }
}
BENCHMARK(RoomFrameWithPanelOpen)->Unit(benchmark::kMicrosecond);

// Two jackets in turn: each click previews one (a new composed skin) and opens its description.
void RoomPreviewClick(benchmark::State& state) {
  Room room;
  SelectionGirlManager* roster = room.roster();
  if (!roster || !roster->uiManager || roster->character.empty() || roster->character[0].jacket.size() < 3) {
    state.SkipWithError("no jackets");
    return;
  }
  roster->uiManager->ShowUICostume();
  room.Tick(30);
  ButtonChangeCostume* a = roster->character[0].jacket[1]->GetComponent<ButtonChangeCostume>();
  ButtonChangeCostume* b = roster->character[0].jacket[2]->GetComponent<ButtonChangeCostume>();
  bool first = true;
  for (auto _ : state) {
    (first ? a : b)->OnClicked();
    first = !first;
  }
}
BENCHMARK(RoomPreviewClick)->Unit(benchmark::kMicrosecond);

}  // namespace
