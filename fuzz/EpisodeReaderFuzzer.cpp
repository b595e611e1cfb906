// The episode reader, checker and steps JSON on arbitrary text: no crash, no hang, output in
// proportion to the input. The bytes after the first NUL are read as an "en" line table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/flowchart/EpisodeCheck.h"
#include "engine/flowchart/EpisodeReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (Fuzz::QuietLog(), true);
  (void)once;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string_view episodeText = input.substr(0, nul);
  std::string_view tableText = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  Engine::EpisodeReadResult read = Engine::ReadEpisode(episodeText, "fuzz.txt");
  for (const Engine::Block& b : read.episode.blocks)
    for (const Engine::Step& s : b.steps) {
      FUZZ_CHECK(s.line >= 1 && static_cast<size_t>(s.line) <= size + 1);
      bool chain = s.kind == Engine::StepKind::If || s.kind == Engine::StepKind::ElseIf || s.kind == Engine::StepKind::Else;
      // Every branch of an if chain leads to a later step of its own block.
      if (chain) FUZZ_CHECK(s.next > 0 && static_cast<size_t>(s.next) < b.steps.size());
    }
  std::vector<Engine::EpisodeDiagnostic> diagnostics;
  std::unordered_map<std::string, int> lines;
  Engine::LineTable table = Engine::ReadLineTable(tableText, "en.txt", diagnostics, {}, &lines);
  Engine::StoryWorld world;
  world.views = {"wide"};
  world.characters = {{"Ayu", {"default"}}};
  std::vector<Engine::LanguageLines> languages{{"en", "en.txt", &table, &lines}};
  auto found = Engine::CheckEpisode(read.episode, world, nullptr, languages);
  std::string json = Engine::EpisodeToJson(read.episode);
  size_t out = json.size();
  for (auto& d : read.diagnostics) out += d.ToString().size();
  for (auto& d : found) out += d.ToString().size();
  FUZZ_CHECK(out <= Fuzz::OutputBound(size));
  return 0;
}
