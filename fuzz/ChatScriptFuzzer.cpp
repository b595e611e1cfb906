// The chat script reader on arbitrary file text: cutting into steps, reading every step, choice
// options, labels, the episode, the steps listing and the linter's checks of one file.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/chat/ChatScriptLinter.h"
#include "game/chat/SwoonixChatLibrary.h"
#include "game/chat/SwoonixChatScript.h"

namespace {
namespace fs = std::filesystem;

constexpr std::string_view Character = "Fuzz";
// Names both the file the linter reads and the episode added to the library. The label lookup
// further down passes it again, so the two uses must keep the same spelling.
constexpr std::string_view Episode = "Episode 1";

// Sums the strings a step carries, nested options and faults included, for the size bound in
// CheckStep. A string field of ChatStep left out of this sum could grow without failing that
// bound.
size_t TextSize(const ChatStep& s) {
  size_t n = s.text.size() + s.word.size() + s.rawWord.size() + s.where.size() + s.sideText.size() +
             s.sender.size() + s.sentence.size() + s.title.size() + s.price.size() + s.imageName.size() +
             s.clipName.size() + s.scene.size() + s.nextEpisode.size() + s.finishKey.size() + s.block.size() +
             s.costumeScene.size() + s.result.size() + s.message.size() + s.gotoKey.size() + s.labelKey.size();
  for (const std::string& p : s.pieces) n += p.size();
  for (const std::string& a : s.args) n += a.size();
  for (const std::string& f : s.faults) n += f.size();
  for (const ChatChoiceOption& o : s.options) n += o.text.size() + o.key.size() + o.price.size();
  return n;
}

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Expects `step` to be a valid index and `s` to be read from that very step's text, since the
// vector is indexed without a range check.
void CheckStep(const ChatStep& s, const ChatEpisode& episode, int step) {
  const std::string& text = episode.fixedConversationStep[static_cast<size_t>(step)];
  FUZZ_CHECK(s.step == step && s.text == text);
  FUZZ_CHECK(!s.pieces.empty() && s.pieces.size() <= 5);
  // Comparing the two booleans checks both directions: a label line read as another command fails,
  // and so does another line read as a label.
  FUZZ_CHECK((s.command == ChatCommand::Label) == SwoonixChatScript::IsLabelLine(text));
  if (s.command == ChatCommand::Label) {
    FUZZ_CHECK(SwoonixChatScript::LabelText(s.labelKey) == text);
    // A label may be repeated in a file, so the lookup may lead to a later step. With the same
    // label at steps 2 and 7, an answer of 7 passes for both, while 2 fails once step 7 is
    // checked.
    FUZZ_CHECK(episode.LabelStep(s.labelKey) >= step);
  }
  if (s.command == ChatCommand::Unknown) FUZZ_CHECK(!s.faults.empty());
  // Sizes and seconds are read as finite numbers or refused.
  FUZZ_CHECK(std::isfinite(s.width) && std::isfinite(s.height) && std::isfinite(s.seconds));
  FUZZ_CHECK(s.options.size() <= 4);
  int lastSlot = 0;
  for (const ChatChoiceOption& o : s.options) {
    // Slots run from 1 to 4 in strictly rising order, but gaps are allowed: 1, 3 passes, while 2,
    // 2 and 3, 1 fail.
    FUZZ_CHECK(o.slot > lastSlot && o.slot <= 4);
    lastSlot = o.slot;
  }
  FUZZ_CHECK(TextSize(s) <= Fuzz::OutputBound(text.size()));
}

void CheckChoiceOptions(std::string_view argument) {
  std::vector<std::string> faults;
  std::vector<ChatChoiceOption> options = SwoonixChatScript::ReadChoiceOptions(argument, &faults, "Fuzz.txt:1");
  FUZZ_CHECK(options.size() <= 4);
  size_t n = 0;
  for (const std::string& f : faults) n += f.size();
  for (const ChatChoiceOption& o : options) {
    // Price has no limit of its own here; it counts only towards the total below.
    FUZZ_CHECK(o.text.size() <= argument.size() && o.key.size() <= argument.size());
    n += o.text.size() + o.key.size() + o.price.size();
  }
  FUZZ_CHECK(n <= Fuzz::OutputBound(argument.size()));
  // Without a fault list the same options come back.
  FUZZ_CHECK(SwoonixChatScript::ReadChoiceOptions(argument).size() == options.size());
}

void CheckLetters(std::string_view text) {
  for (auto [first, last] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
    std::string cut = SwoonixChatScript::RemoveFirstAndLastLetter(text, first, last);
    FUZZ_CHECK(cut.size() <= text.size());
    // The result must be one unbroken piece of the input. An empty result passes too, because find
    // returns 0 for it.
    FUZZ_CHECK(text.find(cut) != std::string_view::npos);
  }
  float value = 0;
  if (SwoonixChatScript::ParseDecimal(text, value)) FUZZ_CHECK(std::isfinite(value));
}

// The file laid out as one character's episode, and once outside the layout.
struct LintFiles {
  fs::path root;
  fs::path idFile;
  fs::path loose;
};

// The paths are built on the first call and kept for the whole process. Repeating the setup for
// each input would throw, as create_hard_link refuses a name that exists.
const LintFiles& Files() {
  static const LintFiles files = [] {
    LintFiles f;
    f.root = Fuzz::ScratchFolder() / "content";
    fs::path folder = f.root / "Room/SwoonixChat" / std::string(Character);
    f.idFile = folder / "id" / (std::string(Episode) + ".txt");
    f.loose = Fuzz::ScratchFolder() / "loose" / "Loose.txt";
    // The link needs an existing target, so an empty file is written first.
    Fuzz::WriteFile(f.idFile, "");
    // A hard link: one write per input updates both files.
    fs::create_directories(f.loose.parent_path());
    fs::create_hard_link(f.idFile, f.loose);
    return f;
  }();
  return files;
}

void CheckLinter(std::string_view text) {
  const LintFiles& files = Files();
  Fuzz::WriteFile(files.idFile, text);
  LintReport report = LintScripts({files.root, files.loose});
  // The root leads to one name and the loose path is the other; both count, although they share
  // their contents.
  FUZZ_CHECK(report.filesChecked == 2);
  size_t n = 0;
  for (const LintMessage& m : report.messages) {
    FUZZ_CHECK(m.line >= 0);
    n += m.file.size() + m.message.size();
  }
  // Doubled because the same text is linted under two names.
  FUZZ_CHECK(n <= 2 * Fuzz::OutputBound(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Fuzz::ResetLog();

  // One pass and two passes cut the same steps; lines only grow and stay inside the file.
  std::vector<ScriptLine> lines = SwoonixChatScript::CutSteps(text);
  std::vector<std::string> steps = SwoonixChatScript::CheckAndAssignString(SwoonixChatScript::SplitFileLines(text));
  // Compared before the loop, which uses one index for both vectors.
  FUZZ_CHECK(lines.size() == steps.size());
  int lastLine = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(lines[i].text == steps[i]);
    FUZZ_CHECK(!lines[i].text.empty() && !HasLineEnd(lines[i].text));
    FUZZ_CHECK(SwoonixChatScript::Trim(lines[i].text) == lines[i].text);
    FUZZ_CHECK(lines[i].fileLine > lastLine);
    lastLine = lines[i].fileLine;
  }
  // A text of n bytes holds at most n line ends, hence n + 1 lines: "\n\n" has 2 bytes and at most
  // 3 lines. Without steps, lastLine stays 0.
  FUZZ_CHECK(lastLine <= static_cast<int>(size) + 1);

  SwoonixChatLibrary library;
  library.AddEpisode(std::string(Episode), text, "Fuzz.txt");
  // Even an empty input must leave an episode in the library, since front() needs an element.
  const ChatEpisode& episode = library.chatData().front();
  FUZZ_CHECK(episode.stepLines.size() == episode.fixedConversationStep.size());
  for (const auto& [key, step] : episode.labelSteps) {
    // Guards the index on the next line.
    FUZZ_CHECK(step >= 0 && step < episode.StepCount());
    FUZZ_CHECK(SwoonixChatScript::LabelText(key) == episode.fixedConversationStep[static_cast<size_t>(step)]);
  }

  for (int i = 0; i < episode.StepCount(); ++i) {
    CheckStep(SwoonixChatScript::ReadStep(episode.fixedConversationStep[static_cast<size_t>(i)], i, Character,
                                          episode.Where(i)),
              episode, i);
  }
  // Out-of-range steps read as empty steps.
  FUZZ_CHECK(library.ReadStep(episode, -1).text.empty() && library.ReadStep(episode, episode.StepCount()).text.empty());

  // The panel's label table finds what the file's own lookup finds.
  std::vector<OptionChatting> table;
  SwoonixChatLibrary::RegisterLabels(table, episode);
  for (const auto& [key, step] : episode.labelSteps) {
    // With only one episode registered, the lookup limited to it and the one without an episode
    // name must agree.
    FUZZ_CHECK(SwoonixChatScript::GetOptionData(table, key, Episode) == step);
    FUZZ_CHECK(SwoonixChatScript::GetOptionData(table, key) == step);
  }
  std::vector<OptionChatting> all;
  // The collected labels are not compared with anything; this call and LogFaults run to expose
  // crashes and excessive logging.
  library.SearchAllEpisodes(all);
  library.LogFaults(episode);

  // The whole file serves as a single argument here, so it may contain line breaks that a cut step
  // cannot.
  CheckChoiceOptions(text);
  CheckLetters(text);

  // The listing stays valid JSON whatever bytes the file holds.
  std::string listing = StepsToJson(episode, Character);
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value and fails
  // the check below.
  nlohmann::json parsed = nlohmann::json::parse(listing, nullptr, false);
  FUZZ_CHECK(!parsed.is_discarded() && parsed.is_array() && parsed.size() == episode.fixedConversationStep.size());

  CheckLinter(text);
  // Covers everything logged since ResetLog, the linter's run included, so it has to come last.
  FUZZ_CHECK(Fuzz::Logged().bytes <= 4 * Fuzz::OutputBound(size));
  return 0;
}
