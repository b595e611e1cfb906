/*
 * Turns conversation script text into steps, and a step into a ChatStep whose fields are decoded
 * for its command. File text is cut into trimmed lines whose position in the list is the step
 * number; ReadStep then cuts one line into pieces, names the command from the first piece and
 * splits the second into that command's fields. Labels take a separate path: they go into a table
 * the caller owns, and jumps look them up by the full label text. No state is kept between calls.
 * Broken content does not stop the reading: a message goes to the step's faults and a fallback
 * value is used.
 */
#include "game/chat/SwoonixChatScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/Limits.h"
#include "engine/core/Parse.h"
#include "game/shared/PriceText.h"

namespace {

// A single ":" or "=" does not cut a line, only the doubled forms do. No entry is the beginning of
// another, so their order does not affect the result.
constexpr std::array<std::string_view, 4> PieceSeparators = {"(", ")", "::", "=="};
constexpr std::array<char, 1> FieldSeparator = {';'};
constexpr std::array<char, 1> ChoiceSeparator = {'_'};
constexpr std::array<char, 1> OptionPartSeparator = {'"'};
// Shared by all the cuts below, so it also fixes the highest field index (4), which "spawnimage"
// uses for its price and "setnextepisode" for its costume scene, and the four option slots after a
// choice's head. Text beyond the limit stays unsplit in the last piece.
constexpr int MaxPieces = 5;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
// UTF-8 continuation bytes have the bit form 10xxxxxx, so masking the top two bits tells them from
// lead bytes and ASCII.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the first UTF-8 character.
size_t FirstCharLength(std::string_view s) {
  if (s.empty()) return 0;
  // Counts the first byte whatever it is, then at most three continuation bytes, so malformed text
  // still moves on by at least one byte.
  size_t n = 1;
  while (n < s.size() && n < 4 && IsContinuation(static_cast<unsigned char>(s[n]))) ++n;
  return n;
}

// Bytes of the last UTF-8 character.
size_t LastCharLength(std::string_view s) {
  if (s.empty()) return 0;
  // Walks back from the end until a byte that is not a continuation. For the two bytes C3 A9 the
  // last one continues, so n becomes 2 and stops on the lead byte.
  size_t n = 1;
  while (n < s.size() && n < 4 && IsContinuation(static_cast<unsigned char>(s[s.size() - n]))) ++n;
  // A run of continuation bytes with no lead byte is malformed: drop one byte only.
  if (IsContinuation(static_cast<unsigned char>(s[s.size() - n]))) return 1;
  return n;
}

// Several entries may map to the same command; CommandOf searches by word and FullWord by command,
// and both take the first match.
struct CommandWordEntry {
  std::string_view word;
  ChatCommand command;
};

// Full words and, for every command but "goto", the word missing its first letter.
constexpr std::array<CommandWordEntry, 25> CommandWords = {{
    {"spawnchat", ChatCommand::SpawnChat},         {"pawnchat", ChatCommand::SpawnChat},
    {"spawnchatbtn", ChatCommand::SpawnChatBtn},   {"pawnchatbtn", ChatCommand::SpawnChatBtn},
    {"spawnchoice", ChatCommand::SpawnChoice},     {"pawnchoice", ChatCommand::SpawnChoice},
    {"spawnimage", ChatCommand::SpawnImage},       {"pawnimage", ChatCommand::SpawnImage},
    {"spawnvoice", ChatCommand::SpawnVoice},       {"pawnvoice", ChatCommand::SpawnVoice},
    {"spawndialog", ChatCommand::SpawnDialog},     {"pawndialog", ChatCommand::SpawnDialog},
    {"setcooldown", ChatCommand::SetCooldown},     {"etcooldown", ChatCommand::SetCooldown},
    {"setnextepisode", ChatCommand::SetNextEpisode}, {"etnextepisode", ChatCommand::SetNextEpisode},
    {"setendchat", ChatCommand::SetEndChat},       {"etendchat", ChatCommand::SetEndChat},
    {"endchat", ChatCommand::EndChat},             {"ndchat", ChatCommand::EndChat},
    {"waitforclick", ChatCommand::WaitForClick},   {"aitforclick", ChatCommand::WaitForClick},
    {"goto", ChatCommand::Goto},
    {"loadoption", ChatCommand::LoadOption},       {"oadoption", ChatCommand::LoadOption},
}};

// Helper for ReadStep that fetches fields from the step's args and records faults in the same
// step. It holds a reference to the step and a view of the location, so both must outlive it. The
// step's command and args must be set before fields are read, because messages take the command
// name from one and the text from the other.
class StepReader {
 public:
  StepReader(ChatStep& step, std::string_view where) : s_(step), where_(where) {}

  void Fault(std::string_view message) {
    if (where_.empty()) {
      s_.faults.emplace_back(message);
    } else {
      s_.faults.push_back(fmt::format("{}: {}", where_, message));
    }
  }

  std::string_view Name() const { return SwoonixChatScript::FullWord(s_.command); }

  // Field i, or "" with a fault naming what it should have held.
  std::string_view Field(size_t i, std::string_view what) {
    // The returned view points into args, so it is valid only while args is left unchanged.
    if (i < s_.args.size()) return s_.args[i];
    Fault(fmt::format("\"{}\" has no {} (field {} missing)", Name(), what, i + 1));
    return {};
  }

  // A quoted field: stripped of its first and last character, checked for the quotes.
  std::string Quoted(size_t i, std::string_view what) {
    // A missing field is reported once, through Field, and gives an empty text without the quote
    // check that would add a second message.
    if (i >= s_.args.size()) {
      Field(i, what);
      return {};
    }
    std::string_view f = s_.args[i];
    // Missing quotes are reported but the cut below still happens: a field written as Hello gives
    // "ell". The size test keeps a lone quote from counting as both the opening and the closing
    // one.
    if (f.size() < 2 || f.front() != '"' || f.back() != '"') {
      Fault(fmt::format("\"{}\" {} {} is not written in double quotes right after the separator "
                        "(its first and last characters are cut off)",
                        Name(), what, Show(f)));
    }
    return SwoonixChatScript::RemoveFirstAndLastLetter(f);
  }

  float Decimal(size_t i, std::string_view what) {
    std::string_view f = Field(i, what);
    float value = 0;
    // The index test keeps a missing field to the one fault Field has already added, since its
    // empty text would fail to parse as well.
    if (i < s_.args.size() && !SwoonixChatScript::ParseDecimal(f, value)) {
      Fault(fmt::format("\"{}\" {} {} is not a decimal number", Name(), what, Show(f)));
      return 0;
    }
    return value;
  }

  // Only reports. The caller keeps the price text as written even when it does not parse.
  void CheckPrice(std::string_view price, std::string_view what) {
    PriceText parsed = PriceText::Parse(price);
    if (!parsed.valid) Fault(fmt::format("\"{}\" {}: {}", Name(), what, parsed.problem));
  }

  static std::string Show(std::string_view f) { return fmt::format("\"{}\"", f); }

 private:
  ChatStep& s_;
  std::string_view where_;
};

}  // namespace

// Stops after count - 1 cuts, so the rest keeps its separators: "a;b;c" with a count of 2 gives
// "a" and "b;c". With a positive count there is at least one piece, even for empty text, and
// callers rely on this when they read element 0.
std::vector<std::string> SwoonixChatScript::CheckAndSplitingString(std::string_view target,
                                                                   std::span<const char> separators, int count) {
  std::vector<std::string> pieces;
  if (count <= 0) return pieces;
  size_t start = 0;
  for (size_t i = 0; i < target.size() && static_cast<int>(pieces.size()) < count - 1; ++i) {
    for (char sep : separators) {
      if (target[i] == sep) {
        pieces.emplace_back(target.substr(start, i - start));
        start = i + 1;
        break;
      }
    }
  }
  pieces.emplace_back(target.substr(start));
  return pieces;
}

std::vector<std::string> SwoonixChatScript::CheckAndSplitingString(std::string_view target,
                                                                   std::span<const std::string_view> separators,
                                                                   int count) {
  std::vector<std::string> pieces;
  if (count <= 0) return pieces;
  size_t start = 0;
  size_t i = 0;
  while (i < target.size() && static_cast<int>(pieces.size()) < count - 1) {
    size_t matched = 0;
    for (std::string_view sep : separators) {
      // An empty separator is skipped because it would match everywhere without moving on. Near
      // the end, compare looks at the shorter remainder, so a partial separator does not match.
      if (!sep.empty() && target.compare(i, sep.size(), sep) == 0) {
        matched = sep.size();
        break;
      }
    }
    if (matched == 0) {
      ++i;
      continue;
    }
    pieces.emplace_back(target.substr(start, i - start));
    // Jumps over the whole separator, so matches do not overlap: "a:::b" is cut into "a" and ":b".
    i += matched;
    start = i;
  }
  pieces.emplace_back(target.substr(start));
  return pieces;
}

// Returns a view into the given text, so the caller must keep that text alive.
std::string_view SwoonixChatScript::Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A result of 0 can mean either a written zero or text that is no whole number; callers that must
// tell them apart cannot use this.
int SwoonixChatScript::ParseAmount(std::string_view text) {
  int value = 0;
  return Engine::ParseWhole(Trim(text), value) ? value : 0;
}

std::vector<std::string> SwoonixChatScript::SplitFileLines(std::string_view fileText) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs one position past the end so that a last line without a line break is still added. The
  // empty piece between CR and LF fails the length test and is dropped.
  for (size_t i = 0; i <= fileText.size(); ++i) {
    if (i == fileText.size() || fileText[i] == '\r' || fileText[i] == '\n') {
      if (i > start) lines.emplace_back(fileText.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

// The index of a line in the result is its step number, so dropping or keeping a line here shifts
// the numbers of all steps after it. CutSteps applies the same test and must stay in agreement.
std::vector<std::string> SwoonixChatScript::CheckAndAssignString(const std::vector<std::string>& splitStringTarget) {
  std::vector<std::string> steps;
  steps.reserve(splitStringTarget.size());
  for (const std::string& piece : splitStringTarget) {
    std::string_view line = Trim(piece);
    if (line.empty() || line.find("||") != std::string_view::npos) continue;
    steps.emplace_back(line);
  }
  return steps;
}

std::vector<ScriptLine> SwoonixChatScript::CutSteps(std::string_view fileText) {
  std::vector<ScriptLine> steps;
  int fileLine = 1;
  size_t start = 0;
  for (size_t i = 0; i <= fileText.size(); ++i) {
    if (i < fileText.size() && fileText[i] != '\r' && fileText[i] != '\n') continue;
    std::string_view line = Trim(fileText.substr(start, i - start));
    if (!line.empty() && line.find("||") == std::string_view::npos) steps.push_back({std::string(line), fileLine});
    // Must come before the line break checks, which read fileText[i] and would go past the end on
    // the final round.
    if (i == fileText.size()) break;
    if (fileText[i] == '\r' && i + 1 < fileText.size() && fileText[i + 1] == '\n') ++i;
    ++fileLine;
    start = i + 1;
  }
  return steps;
}

std::string SwoonixChatScript::RemoveFirstAndLastLetter(std::string_view target, bool onlyFirst, bool onlyLast) {
  if (onlyLast) return std::string(target.substr(0, target.size() - LastCharLength(target)));
  std::string_view rest = target.substr(FirstCharLength(target));
  if (onlyFirst) return std::string(rest);
  // The last character is measured on what remains after the first is gone, so a one-character
  // text gives an empty string and is not cut twice.
  return std::string(rest.substr(0, rest.size() - LastCharLength(rest)));
}

std::vector<std::string> SwoonixChatScript::CutPieces(std::string_view stepText) {
  return CheckAndSplitingString(stepText, PieceSeparators, MaxPieces);
}

// The cut pays no heed to quotes, so a ";" inside a quoted text also starts a new field.
std::vector<std::string> SwoonixChatScript::CutFields(std::string_view argument) {
  return CheckAndSplitingString(argument, FieldSeparator, MaxPieces);
}

// Only A to Z are changed, byte by byte, which leaves multi-byte UTF-8 characters intact.
std::string SwoonixChatScript::CommandWord(std::string_view piece0) {
  std::string word(Trim(piece0));
  for (char& c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return word;
}

// The comparison is exact, so the word must have gone through CommandWord first; "spawnChat" as
// written would be Unknown.
ChatCommand SwoonixChatScript::CommandOf(std::string_view word) {
  for (const auto& entry : CommandWords) {
    if (entry.word == word) return entry.command;
  }
  return ChatCommand::Unknown;
}

// The view refers to the constant table and stays valid for the whole run.
std::string_view SwoonixChatScript::FullWord(ChatCommand command) {
  for (const auto& entry : CommandWords) {
    // The full word is always listed before its short form.
    if (entry.command == command) return entry.word;
  }
  return {};
}

bool SwoonixChatScript::IsLabelLine(std::string_view stepText) {
  // The length test stops the prefix and suffix from sharing one quote. The 19 characters of
  // ::OptionChat == ":: both start and end correctly but are fewer than the 17 + 3 needed, and the
  // key length computed in ReadStep would wrap below zero.
  return stepText.size() >= LabelPrefix.size() + LabelSuffix.size() && stepText.starts_with(LabelPrefix) &&
         stepText.ends_with(LabelSuffix);
}

// Builds the exact spelling that IsLabelLine accepts. Lookups compare whole texts, so a change of
// the spacing here must be matched in the scripts.
std::string SwoonixChatScript::LabelText(std::string_view key) {
  std::string text;
  text.reserve(LabelPrefix.size() + key.size() + LabelSuffix.size());
  text.append(LabelPrefix).append(key).append(LabelSuffix);
  return text;
}

void SwoonixChatScript::SetupOptionChatting(std::vector<OptionChatting>& optionChattings,
                                            const std::vector<std::string>& steps, std::string_view episode) {
  for (size_t i = 0; i < steps.size(); ++i) {
    // Looks for the marker anywhere, so a malformed label, or another step that mentions it, is
    // recorded too. Such a record is not found by GetOptionData unless its whole text equals a
    // well-formed label.
    if (steps[i].find(LabelMarker) != std::string::npos) {
      optionChattings.push_back({steps[i], static_cast<int>(i), std::string(episode)});
    }
  }
}

int SwoonixChatScript::GetOptionData(const std::vector<OptionChatting>& optionChattings, std::string_view target) {
  const std::string wanted = LabelText(target);
  // Searches backwards, so the record added last wins: if one key is registered at steps 3 and 9,
  // the result is 9. Registering another file later can therefore hide an earlier file's label.
  for (auto it = optionChattings.rbegin(); it != optionChattings.rend(); ++it) {
    if (it->option == wanted) return it->optionLinesID;
  }
  return -1;
}

int SwoonixChatScript::GetOptionData(const std::vector<OptionChatting>& optionChattings, std::string_view target,
                                     std::string_view episode) {
  const std::string wanted = LabelText(target);
  for (auto it = optionChattings.rbegin(); it != optionChattings.rend(); ++it) {
    // The episode must match exactly, as must the label text, so records tagged with an empty name
    // are found only when an empty name is asked for.
    if (it->episode == episode && it->option == wanted) return it->optionLinesID;
  }
  return -1;
}

bool SwoonixChatScript::ParseDecimal(std::string_view text, float& value) {
  text = Trim(text);
  if (text.empty()) return false;
  // from_chars also reads "inf" and "nan"; a size must start with a digit, a sign or a point.
  char c = text.front();
  // A leading "+" is refused here as well.
  if (!(c == '-' || c == '.' || (c >= '0' && c <= '9'))) return false;
  float parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  // The whole text must be used up, so "12px" and "1,5" are refused, not read as 12 and 1. Numbers
  // outside the range of float are refused through the error code.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  // A sign lets "-inf" and "-nan" through the check above.
  if (!std::isfinite(parsed)) return false;
  // Written only on success; after a false result the caller's variable still holds its earlier
  // value.
  value = parsed;
  return true;
}

std::string SwoonixChatScript::ChoiceDisplayText(std::string_view text) {
  return text == SkipSentence ? std::string(SkipDisplayText) : std::string(text);
}

// Piece 0 is the head and is not read as an option; the pieces after it are slots 1 to 4. Each
// filled slot has its outer characters removed and is then cut at the quotes into text, key and
// price.
std::vector<ChatChoiceOption> SwoonixChatScript::ReadChoiceOptions(std::string_view argument,
                                                                  std::vector<std::string>* faults,
                                                                  std::string_view where) {
  auto fault = [&](std::string message) {
    // Without a fault list the options are read in the same way and the messages are dropped.
    if (!faults) return;
    faults->push_back(where.empty() ? std::move(message) : fmt::format("{}: {}", where, message));
  };
  std::vector<std::string> pieces = CheckAndSplitingString(argument, ChoiceSeparator, MaxPieces);
  // Three or four pieces are reported, yet the slots present are still read below.
  if (pieces.size() != 1 && pieces.size() != 2 && pieces.size() != 5) {
    fault(fmt::format("\"spawnchoice\" splits into {} pieces at \"_\"; write Head_Option for one option or "
                      "Head_Option_Option_Option_Option (spare slots empty) for more",
                      pieces.size()));
  }
  // The fourth slot carries two extra leading characters and one extra trailing one.
  if (pieces.size() == 5 && !pieces[4].empty() && pieces[4] != " ") {
    // The inner call drops one leading character, the outer one a second leading and the trailing
    // one. What is left has the same quoted form as the other slots, so the loop can treat all
    // four alike.
    pieces[4] = RemoveFirstAndLastLetter(RemoveFirstAndLastLetter(pieces[4], true, false));
  }
  std::vector<ChatChoiceOption> options;
  for (size_t slot = 1; slot < pieces.size(); ++slot) {
    const std::string& written = pieces[slot];
    // Blank slots are skipped without renumbering, so options in slots 1 and 4 keep those numbers.
    if (written.empty() || written == " " || written == ";") continue;
    std::vector<std::string> parts;
    // Worked example: "Yes";"Key";"50" loses its outer quotes and is cut into Yes, ;, Key, ; and
    // 50. The lone separators are skipped and three parts remain. Parts are then told apart by
    // order alone, so an empty one does not hold its place.
    for (std::string& part : CheckAndSplitingString(RemoveFirstAndLastLetter(written), OptionPartSeparator, MaxPieces)) {
      if (part.empty() || part == " " || part == ";") continue;
      parts.push_back(std::move(part));
    }
    if (parts.empty()) continue;
    ChatChoiceOption option;
    option.slot = static_cast<int>(slot);
    option.text = parts[0];
    if (parts.size() > 1) {
      // An empty key stands for no jump, so code that uses the option has one value to test.
      option.key = parts[1] == NoJumpKey ? std::string() : parts[1];
    } else {
      option.complete = false;
      fault(fmt::format("\"spawnchoice\" option {} has no key (write \"Text\";\"Key\";\"Price\")", slot));
    }
    if (parts.size() > 2) {
      option.price = parts[2];
      PriceText price = PriceText::Parse(option.price);
      if (!price.valid) fault(fmt::format("\"spawnchoice\" option {} price: {}", slot, price.problem));
    } else if (option.complete) {
      // Reached only when a key was present; an option that lacks both key and price gets just the
      // message about the key.
      option.complete = false;
      fault(fmt::format("\"spawnchoice\" option {} has no price (write \"Text\";\"Key\";\"Price\")", slot));
    }
    options.push_back(std::move(option));
  }
  return options;
}

ChatStep SwoonixChatScript::ReadStep(std::string_view stepText, int step, std::string_view characterID,
                                     std::string_view where) {
  ChatStep s;
  s.step = step;
  s.text = std::string(stepText);
  s.where = std::string(where);
  s.pieces = CutPieces(stepText);
  // Safe to index because the cut always yields at least one piece, which is the whole line when
  // it holds no separator.
  s.rawWord = s.pieces[0];
  s.word = CommandWord(s.rawWord);
  StepReader r(s, where);

  // Labels must be recognised before the command lookup: they begin with "::", so piece 0 is empty
  // and they would end up as Unknown.
  if (IsLabelLine(stepText)) {
    s.command = ChatCommand::Label;
    s.labelKey = std::string(stepText.substr(LabelPrefix.size(),
                                             stepText.size() - LabelPrefix.size() - LabelSuffix.size()));
    return s;
  }
  // Set before any later use of the reader, whose messages take the command name from here.
  s.command = CommandOf(s.word);
  if (s.command == ChatCommand::Unknown) {
    // An empty word together with the marker means the line was meant as a label but missed the
    // exact form, for example with a closing colon left out, so the message shows the right
    // spelling.
    if (s.word.empty() && stepText.find(LabelMarker) != std::string_view::npos) {
      r.Fault(fmt::format("malformed label line {} (write ::OptionChat == \"Key\"::)", StepReader::Show(stepText)));
    } else {
      r.Fault(fmt::format("unknown command \"{}\"", Trim(s.rawWord)));
    }
    return s;
  }

  // A command without parentheses has an empty argument. The field cut then still gives one empty
  // field, so args[0] can be read in the cases below.
  const std::string argument = s.pieces.size() > 1 ? s.pieces[1] : std::string();
  // Anything after the argument is lost: texts may not hold "(", ")", "::" or "==".
  bool hasTail = s.pieces.size() > 3 || (s.pieces.size() == 3 && !Trim(s.pieces[2]).empty());
  if (hasTail) {
    r.Fault(fmt::format("\"{}\" argument ends at the first \"(\", \")\", \"::\" or \"==\"; the text after it is "
                        "ignored",
                        r.Name()));
  }

  switch (s.command) {
    case ChatCommand::SpawnChat: {
      s.args = CutFields(argument);
      s.sideText = s.args[0];
      // The side is compared trimmed and lower-cased here and for "spawnchatbtn", while the image
      // and voice commands need the exact spelling.
      std::string side = CommandWord(s.sideText);
      s.side = side == "leftchat" ? ChatSide::Left : side == "rightchat" ? ChatSide::Right : ChatSide::None;
      if (s.side == ChatSide::None) {
        r.Fault(fmt::format("\"spawnchat\" side \"{}\" is neither LeftChat nor RightChat", s.sideText));
      }
      // The number of fields selects the form: side and sentence, or side, sender and sentence. In
      // the short form the sender is filled in from the side.
      if (s.args.size() < 3) {
        s.sender = s.args[0] == "LeftChat" ? std::string(characterID) : std::string("You");
        s.sentence = r.Quoted(1, "sentence");
      } else {
        s.sender = r.Quoted(1, "sender");
        s.sentence = r.Quoted(2, "sentence");
      }
      break;
    }
    case ChatCommand::SpawnChatBtn: {
      s.args = CutFields(argument);
      s.sideText = s.args[0];
      std::string side = CommandWord(s.sideText);
      s.side = side == "leftchat" ? ChatSide::Left : side == "rightchat" ? ChatSide::Right : ChatSide::None;
      // A third field moves the sentence from index 1 to index 2 and makes index 1 the sender.
      // With fewer fields the sender stays empty and, unlike in "spawnchat", gets no default.
      s.sentence = s.args.size() > 2 ? r.Quoted(2, "sentence") : r.Quoted(1, "sentence");
      if (s.args.size() > 2) s.sender = r.Quoted(1, "sender");
      if (s.args.size() > 3) {
        // This price is written in quotes, which are removed before the check; the image, voice
        // and cooldown prices are taken as they stand.
        s.price = r.Quoted(3, "price");
        r.CheckPrice(s.price, "price");
      }
      break;
    }
    case ChatCommand::SpawnChoice:
      // The undecoded pieces are kept in args, head included, beside the decoded options.
      s.args = CheckAndSplitingString(argument, ChoiceSeparator, MaxPieces);
      s.options = ReadChoiceOptions(argument, &s.faults, where);
      break;
    case ChatCommand::SpawnImage:
      s.args = CutFields(argument);
      s.sideText = s.args[0];
      s.side = s.sideText == "ChatPhotoLeft" ? ChatSide::Left
               : s.sideText == "ChatPhotoRight" ? ChatSide::Right
                                                : ChatSide::None;
      if (s.side == ChatSide::None) {
        r.Fault(fmt::format("\"spawnimage\" side \"{}\" is neither ChatPhotoLeft nor ChatPhotoRight (nothing is "
                            "shown)",
                            s.sideText));
      }
      s.imageName = r.Quoted(1, "image name");
      s.width = r.Decimal(2, "width");
      s.height = r.Decimal(3, "height");
      s.price = std::string(r.Field(4, "price"));
      // The guard avoids a second message about the price when the field is missing and Field has
      // reported it.
      if (s.args.size() > 4) r.CheckPrice(s.price, "price");
      break;
    case ChatCommand::SpawnVoice:
      s.args = CutFields(argument);
      s.sideText = s.args[0];
      s.side = s.sideText == "ChatVoiceLeft" ? ChatSide::Left
               : s.sideText == "ChatVoiceRight" ? ChatSide::Right
                                                : ChatSide::None;
      if (s.side == ChatSide::None) {
        r.Fault(fmt::format("\"spawnvoice\" side \"{}\" is neither ChatVoiceLeft nor ChatVoiceRight (nothing is "
                            "shown)",
                            s.sideText));
      }
      s.clipName = r.Quoted(1, "clip name");
      s.price = std::string(r.Field(2, "price"));
      if (s.args.size() > 2) r.CheckPrice(s.price, "price");
      break;
    case ChatCommand::SpawnDialog:
      s.args = CutFields(argument);
      s.title = r.Quoted(0, "title");
      break;
    case ChatCommand::SetCooldown:
      s.args = CutFields(argument);
      s.seconds = r.Decimal(0, "seconds");
      // The limit itself is accepted; only larger values are reported and then replaced by it.
      if (s.seconds > Engine::Limits::MaxCooldownSeconds) {
        r.Fault(fmt::format("\"setcooldown\" of {} seconds is longer than the {} allowed (30 days); {} is used",
                            s.seconds, Engine::Limits::MaxCooldownSeconds, Engine::Limits::MaxCooldownSeconds));
        s.seconds = Engine::Limits::MaxCooldownSeconds;
      }
      s.price = std::string(r.Field(1, "price"));
      if (s.args.size() > 1) r.CheckPrice(s.price, "price");
      break;
    case ChatCommand::SetNextEpisode:
      s.args = CutFields(argument);
      s.scene = r.Quoted(0, "scene");
      s.nextEpisode = r.Quoted(1, "next episode");
      // Without a scene, or with "SkipScene", the last three fields are left empty and not asked
      // for, so a line with two fields raises no fault about them.
      if (!s.scene.empty() && s.scene != "SkipScene") {
        s.finishKey = r.Quoted(2, "finish key");
        s.block = r.Quoted(3, "block");
        s.costumeScene = r.Quoted(4, "costume scene");
      }
      break;
    case ChatCommand::SetEndChat: {
      s.args = CutFields(argument);
      s.result = s.args[0];
      if (s.result != "success" && s.result != "failed") {
        r.Fault(fmt::format("\"setendchat\" result \"{}\" is neither success nor failed", s.result));
      }
      std::string_view written = r.Field(1, "message");
      // Three characters is the least that can hold the leading character and two separate quotes,
      // and the size test comes first so that written[1] exists.
      if (s.args.size() > 1 && (written.size() < 3 || written[1] != '"' || written.back() != '"')) {
        r.Fault(fmt::format("\"setendchat\" message {} is not written as one space and a quoted text",
                            StepReader::Show(written)));
      }
      // The first cut removes the leading space, the second the quotes: a space followed by "Bye"
      // in quotes gives Bye. If the space is left out the cuts are still made and the result is
      // "ye", after the fault above.
      s.message = RemoveFirstAndLastLetter(RemoveFirstAndLastLetter(written, true, false));
      break;
    }
    case ChatCommand::Goto:
      s.args = {argument};
      // The argument is used untrimmed and without removing quotes, so it must equal the text
      // between the quotes of the label line.
      s.gotoKey = argument;
      if (argument.empty()) r.Fault("\"goto\" has no label key");
      break;
    // The first three commands take no fields, so args stays empty. Label and Unknown have already
    // returned above and are listed only to name every value of the enum.
    case ChatCommand::LoadOption:
    case ChatCommand::EndChat:
    case ChatCommand::WaitForClick:
    case ChatCommand::Label:
    case ChatCommand::Unknown:
      break;
  }
  return s;
}
