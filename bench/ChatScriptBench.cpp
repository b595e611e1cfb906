/*
 * Times three stages of handling a chat script: cutting a text into an episode with its label
 * table, reading its steps one by one, and finding a label. The benchmarks share one script
 * builder, so their costs can be compared at 10,000 and 100,000 lines. What a stage needs from an
 * earlier one is prepared before its timed loop.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/chat/SwoonixChatLibrary.h"
#include "game/chat/SwoonixChatScript.h"

namespace {

// A script of about `lines` lines made of choice blocks, each with its own labels.
std::string MakeScript(int lines) {
  std::string text;
  text.reserve(static_cast<size_t>(lines) * 48);
  int written = 0;
  // Blocks are written whole, so the length rounds up to a multiple of ten: 25 lines asked for
  // give blocks 0 to 2, 30 lines. The block number keeps the labels distinct.
  for (int block = 0; written < lines; ++block) {
    std::string b = std::to_string(block);
    text += "spawnChat(LeftChat;\"Message number " + b + " of the evening\")\r\n";
    text += "spawnChat(RightChat;\"You\";\"A reply to " + b + "\")\r\n";
    text += "spawnChoice(Choice;\"You\"_\"Coffee?\";\"c" + b + "\";\"0C\"_\"Dinner?\";\"d" + b + "\";\"30C\"_ _ )\r\n";
    text += "loadOption()\r\n";
    text += "::OptionChat == \"c" + b + "\"::\r\n";
    text += "spawnImage(ChatPhotoLeft;\"beach_01\";600;800;15C)\r\n";
    text += "goto(a" + b + ")\r\n";
    text += "::OptionChat == \"d" + b + "\"::\r\n";
    text += "setCooldown(3600;50C)\r\n";
    text += "::OptionChat == \"a" + b + "\"::\r\n";
    // Must equal the line breaks appended above, or the script misses its asked length.
    written += 10;
  }
  return text;
}

void CutAndIndex(benchmark::State& state) {
  const std::string text = MakeScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ChatEpisode episode = SwoonixChatLibrary::ReadEpisode("Episode 1", text);
    // Made anew each round, so labels from earlier rounds do not pile up.
    std::vector<OptionChatting> table;
    SwoonixChatLibrary::RegisterLabels(table, episode);
    benchmark::DoNotOptimize(table.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(CutAndIndex)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void ReadEveryStep(benchmark::State& state) {
  const ChatEpisode episode = SwoonixChatLibrary::ReadEpisode("Episode 1", MakeScript(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    for (int i = 0; i < episode.StepCount(); ++i) {
      ChatStep step = SwoonixChatScript::ReadStep(episode.fixedConversationStep[static_cast<size_t>(i)], i, "Aira");
      benchmark::DoNotOptimize(step.command);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * episode.StepCount());
}
BENCHMARK(ReadEveryStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The label table is searched from its newest record; the per-file map answers at once.
void FindFirstLabel(benchmark::State& state) {
  const ChatEpisode episode = SwoonixChatLibrary::ReadEpisode("Episode 1", MakeScript(static_cast<int>(state.range(0))));
  std::vector<OptionChatting> table;
  SwoonixChatLibrary::RegisterLabels(table, episode);
  const bool scanTable = state.range(1) != 0;
  for (auto _ : state) {
    // The label c0 stands in block 0: at 10,000 lines, 1,000 blocks of three labels put 2,999
    // others after it in the text.
    int step = scanTable ? SwoonixChatScript::GetOptionData(table, "c0", "Episode 1") : episode.LabelStep("c0");
    benchmark::DoNotOptimize(step);
  }
}
BENCHMARK(FindFirstLabel)->ArgsProduct({{10000, 100000}, {0, 1}})->ArgNames({"lines", "scanTable"});

}  // namespace
