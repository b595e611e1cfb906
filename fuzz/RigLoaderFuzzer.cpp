// The rig loader on arbitrary bytes; a rig it accepts is then played: every animation on a few
// tracks, mixed, posed and drawn, so that whatever the loader lets through is safe to run.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonInstance.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "fuzz/FuzzSupport.h"

// Log output is silenced here, before the first input runs, so the setting holds for the whole
// process. Each input then resets only the log's counters.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Starts the log count afresh, so the bound checked at the end measures what this input alone
  // caused to be logged.
  Fuzz::ResetLog();
  std::vector<Engine::RigDiagnostic> diagnostics;
  auto rig = Engine::SkeletonLoader::Parse(text, "fuzz.json", nullptr, &diagnostics, true);
  // However broken the input, the loader must stop collecting at 200 diagnostics, and this holds
  // for accepted rigs as well as refused ones.
  FUZZ_CHECK(diagnostics.size() <= 200);
  if (!rig) {
    bool anyError = false;
    for (const auto& d : diagnostics) anyError = anyError || d.severity == Engine::RigDiagnostic::Severity::Error;
    FUZZ_CHECK(anyError);  // a refusal always says why
    return 0;
  }
  Engine::Skeleton skeleton(rig);
  // Each pass replaces the skin of the pass before, so every combination is put on once and the
  // last one is worn while drawing.
  for (const auto& skin : rig->skins()) {
    Engine::Skin combined("combined");
    combined.addSkin(*rig->defaultSkin());
    combined.addSkin(*skin);
    skeleton.setSkin(combined);
  }
  skeleton.setSlotsToSetupPose();
  Engine::AnimationState state(rig);
  int track = 0;
  for (const auto& animation : rig->animations()) {
    // Tracks 0 to 3 are reused in turn: the fifth animation lands on track 0 again and replaces
    // one that has not yet advanced. Even tracks loop and odd ones do not. The break comes after
    // the seventeenth animation, which bounds the work for a rig with many.
    state.setAnimation(track % 4, *animation, track % 2 == 0);
    state.addAnimation(track % 4, *animation, false, 0);
    if (++track > 16) break;
  }
  std::vector<Engine::DrawCommand> out;
  for (int frame = 0; frame < 8; ++frame) {
    // Frame 3 jumps 400 ms to cross mixes and queued starts in one step; the other seven advance
    // about 1/60 s, for 516,669 microseconds in all.
    state.updateMicros(frame == 3 ? 400'000 : 16'667);
    state.apply(skeleton);
    skeleton.updateWorldTransform();
    out.clear();
    Engine::DrawSkeleton(skeleton, {}, Engine::Color::White(), out);
    for (const auto& c : out)
      for (int i : c.indices) FUZZ_CHECK(i >= 0 && static_cast<size_t>(i) < c.vertices.size());
  }
  // Only track 0 is faded out. The 200 ms step that follows outlasts the 0.1 s mix, so the fade's
  // end is run too.
  state.setEmptyAnimation(0, 0.1f);
  state.updateMicros(200'000);
  state.apply(skeleton);
  FUZZ_CHECK(Fuzz::Logged().bytes <= Fuzz::OutputBound(size));
  return 0;
}
