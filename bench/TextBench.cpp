/*
 * Times the text engine on chat-sized strings: full layout of plain and marked-up text, layout
 * into a reused result, height measurement, and glyph lookups that hit or miss the cache. The
 * layouts share one box size, so their figures can be compared. The hit benchmark fills the shared
 * library's cache before its loop, while the miss benchmark loads a font of its own on each pass.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/TextLayout.h"

namespace {

// A 200-character chat message, the common case for a label that relayouts.
const std::string ChatSentence =
    "Hey! I just got back from the little cafe by the river and honestly the lemon cake there is the best "
    "thing I have eaten all week. Want to come with me on Saturday afternoon? I will save you a seat!!!!";

const std::string RichChatSentence =
    "Hey! I just got back from the <b>little cafe</b> by the river and honestly the <color=#FF6699>lemon "
    "cake</color> there is the best thing I have eaten all week. Want to come with me on <i>Saturday</i>?";

void BM_LayoutChatSentence(benchmark::State& state) {
  Engine::TextStyle style;
  Engine::LayoutText(ChatSentence, style, {1000, 1000});  // fonts loaded outside the loop
  for (auto _ : state) {
    auto layout = Engine::LayoutText(ChatSentence, style, {1000, 1000});
    benchmark::DoNotOptimize(layout.glyphs.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ChatSentence.size()));
  // Laid out once more after the timed loop, because the layouts made inside it are gone by now.
  state.counters["lines"] = Engine::LayoutText(ChatSentence, style, {1000, 1000}).lineCount;
}
BENCHMARK(BM_LayoutChatSentence);

void BM_LayoutChatSentenceRichText(benchmark::State& state) {
  Engine::TextStyle style;
  for (auto _ : state) {
    auto layout = Engine::LayoutText(RichChatSentence, style, {1000, 1000});
    benchmark::DoNotOptimize(layout.glyphs.data());
  }
  // Items are bytes of the source string, tags included, so this rate is not one of visible
  // characters.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(RichChatSentence.size()));
}
BENCHMARK(BM_LayoutChatSentenceRichText);

// A label reusing its result: no allocation for the glyphs after the first layout.
void BM_LayoutChatSentenceIntoReusedResult(benchmark::State& state) {
  Engine::TextStyle style;
  // Lives outside the loop so that each pass writes over the last one. The first pass, which
  // starts from an empty result, is timed as well.
  Engine::TextLayoutResult result;
  for (auto _ : state) {
    Engine::LayoutTextInto(Engine::FontLibrary::Shared(), ChatSentence, style, {1000, 1000}, result);
    benchmark::DoNotOptimize(result.glyphs.data());
  }
}
BENCHMARK(BM_LayoutChatSentenceIntoReusedResult);

void BM_PreferredHeightChatSentence(benchmark::State& state) {
  Engine::TextStyle style;
  // The width of 1000 matches the box of the layout benchmarks.
  for (auto _ : state) benchmark::DoNotOptimize(Engine::PreferredHeight(ChatSentence, style, 1000));
}
BENCHMARK(BM_PreferredHeightChatSentence);

// What the renderer does every frame: one cached bitmap per laid-out glyph.
void BM_GlyphCacheHitsForChatSentence(benchmark::State& state) {
  Engine::TextStyle style;
  auto layout = Engine::LayoutText(ChatSentence, style, {1000, 1000});
  Engine::FontLibrary& fonts = Engine::FontLibrary::Shared();
  // Looks up each glyph once with the same codepoint, size and slant as the timed loop, so that
  // the loop finds them cached.
  for (const auto& glyph : layout.glyphs) fonts.Get(glyph.bold).Glyph(glyph.codepoint, glyph.size, glyph.italic);
  // The font's counters keep running across benchmarks, so only the difference from these starting
  // values belongs to this run.
  size_t hitsBefore = fonts.Regular().GlyphCacheHits();
  size_t missesBefore = fonts.Regular().GlyphCacheMisses();
  for (auto _ : state) {
    for (const auto& glyph : layout.glyphs) {
      benchmark::DoNotOptimize(&fonts.Get(glyph.bold).Glyph(glyph.codepoint, glyph.size, glyph.italic));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(layout.glyphs.size()));
  state.counters["hits"] = static_cast<double>(fonts.Regular().GlyphCacheHits() - hitsBefore);
  state.counters["misses"] = static_cast<double>(fonts.Regular().GlyphCacheMisses() - missesBefore);
}
BENCHMARK(BM_GlyphCacheHitsForChatSentence);

// A cache miss: rasterising one glyph on a fresh font.
void BM_GlyphRasteriseMiss(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // A new font is needed on each pass: after one call the glyph would be cached and the next
    // pass would time a hit.
    auto font = Engine::Font::Load(SWOONIX_DEFAULT_FONT);
    state.ResumeTiming();
    benchmark::DoNotOptimize(&font->Glyph(U'g', 40));
    state.PauseTiming();
    // Released by hand while the clock is paused; left to the end of the scope, the destructor
    // would run after ResumeTiming and be counted.
    font.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GlyphRasteriseMiss);

}  // namespace
