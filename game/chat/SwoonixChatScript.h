#pragma once
#include <fmt/format.h>

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"

// One registered label: the whole trimmed text of a label line and its step number.
struct OptionChatting {
  std::string option;
  int optionLinesID = 0;
  // The episode the label was read from, so that jumps can stay inside the file being played.
  std::string episode;
};

enum class ChatCommand {
  SpawnChat,
  SpawnChatBtn,
  SpawnChoice,
  SpawnImage,
  SpawnVoice,
  SpawnDialog,
  SetCooldown,
  SetNextEpisode,
  SetEndChat,
  EndChat,
  WaitForClick,
  Goto,
  LoadOption,
  // A label line: a jump target that does nothing when met in sequence.
  Label,
  // A word no command answers to: reported and skipped.
  Unknown,
};

// Which bubble side a step names. None when the side field is not one of the command's words.
enum class ChatSide { None, Left, Right };

// One answer option of a "spawnchoice".
struct ChatChoiceOption {
  std::string text;
  // The label key; "none" is read as the empty key (no jump).
  std::string key;
  std::string price;
  // 1 to 4: the slot the option was written in.
  int slot = 0;
  // False when the key or the price was missing; such an option is still shown (free, no jump).
  bool complete = true;
};

// One step as the player reads it, with the fields of its command decoded.
struct ChatStep {
  int step = 0;
  std::string text;
  // Piece 0 trimmed and lower-cased: what the dispatcher compares.
  std::string word;
  // Piece 0 as written: what the look-ahead after a cooldown compares ("spawnChat", "spawnImage", "goto").
  std::string rawWord;
  // The line cut at "(", ")", "::" and "==" into at most five pieces.
  std::vector<std::string> pieces;
  // The command's fields exactly as the player reads them (";" fields, "_" pieces for a choice,
  // the whole argument for "goto", none for commands without an argument).
  std::vector<std::string> args;
  ChatCommand command = ChatCommand::Unknown;
  // "file:line" of the step when known; prefixes every fault.
  std::string where;

  // "spawnchat", "spawnchatbtn", "spawnimage", "spawnvoice": field 0 as written and what it selects.
  std::string sideText;
  ChatSide side = ChatSide::None;
  // "spawnchat", "spawnchatbtn".
  std::string sender;
  std::string sentence;
  // "spawndialog".
  std::string title;
  // "spawnchatbtn" (empty: free), "spawnimage", "spawnvoice", "setcooldown": the price text.
  std::string price;
  // "spawnimage".
  std::string imageName;
  float width = 0;
  float height = 0;
  // "spawnvoice".
  std::string clipName;
  // "setcooldown".
  float seconds = 0;
  // "setnextepisode". finishKey, block and costumeScene are only read when a scene is named.
  std::string scene;
  std::string nextEpisode;
  std::string finishKey;
  std::string block;
  std::string costumeScene;
  // "setendchat".
  std::string result;
  std::string message;
  // "goto": the label key; a label line: its own key.
  std::string gotoKey;
  std::string labelKey;
  // "spawnchoice".
  std::vector<ChatChoiceOption> options;

  // Broken content found while reading, each "file:line: message" (or just the message).
  std::vector<std::string> faults;

  // Every step moves the position on after it ran except "setnextepisode", which hands over to the
  // next file (or a story scene) and is met again when the panel is restored.
  bool Advances() const { return command != ChatCommand::SetNextEpisode; }
  // No next step follows in sequence: the step jumps or ends the file or the conversation.
  bool EndsSequence() const {
    return command == ChatCommand::Goto || command == ChatCommand::LoadOption ||
           command == ChatCommand::SetNextEpisode || command == ChatCommand::SetEndChat;
  }
};

// A step with the 1-based line of the file it was read from.
struct ScriptLine {
  std::string text;
  int fileLine = 0;
};

// The line grammar of conversation scripts.
class SwoonixChatScript {
 public:
  static constexpr std::string_view LabelMarker = "OptionChat";
  static constexpr std::string_view LabelPrefix = "::OptionChat == \"";
  static constexpr std::string_view LabelSuffix = "\"::";
  static constexpr std::string_view SkipSentence = "System.Skip";
  static constexpr std::string_view SkipDisplayText = "......";
  static constexpr std::string_view NoJumpKey = "none";

  // Splits at every occurrence of any separator into at most `count` pieces, keeping empty pieces;
  // the last piece holds the rest unsplit. A count of 0 gives no pieces.
  static std::vector<std::string> CheckAndSplitingString(std::string_view target, std::span<const char> separators,
                                                         int count);
  // As above with text separators; at each position the first listed separator that matches wins.
  static std::vector<std::string> CheckAndSplitingString(std::string_view target,
                                                         std::span<const std::string_view> separators, int count);

  // The file text split at every CR and LF, empty pieces dropped.
  static std::vector<std::string> SplitFileLines(std::string_view fileText);
  // The steps: pieces trimmed, blank ones and those holding "||" dropped.
  static std::vector<std::string> CheckAndAssignString(const std::vector<std::string>& splitStringTarget);
  // Both of the above in one pass, keeping each step's line in the file (CR LF and lone CR end a line).
  static std::vector<ScriptLine> CutSteps(std::string_view fileText);

  // Both flags false: drops the first and the last character; onlyFirst: the first; onlyLast (wins
  // over onlyFirst): the last. A character is one UTF-8 sequence; too short a text gives "".
  static std::string RemoveFirstAndLastLetter(std::string_view target, bool onlyFirst = false, bool onlyLast = false);

  // The line cut at "(", ")", "::" and "==" into at most five pieces.
  static std::vector<std::string> CutPieces(std::string_view stepText);
  // An argument cut at ";" into at most five fields.
  static std::vector<std::string> CutFields(std::string_view argument);
  // Trimmed and lower-cased (ASCII).
  static std::string CommandWord(std::string_view piece0);
  // The command a lower-cased word names: the full word or the word missing its first letter
  // (only "goto" has no short form). Unknown for anything else.
  static ChatCommand CommandOf(std::string_view word);
  // The full lower-case word of a command ("spawnchat"); "" for Label and Unknown.
  static std::string_view FullWord(ChatCommand command);

  // A line of exactly the form ::OptionChat == "Key":: (the step text is already trimmed).
  static bool IsLabelLine(std::string_view stepText);
  // The text a label of `key` is written as.
  static std::string LabelText(std::string_view key);

  // Appends every step holding "OptionChat" to the table, in step order, tagged with `episode`.
  static void SetupOptionChatting(std::vector<OptionChatting>& optionChattings, const std::vector<std::string>& steps,
                                  std::string_view episode = {});
  // The step number of the label of `target`, searching the newest records first; -1 when none.
  static int GetOptionData(const std::vector<OptionChatting>& optionChattings, std::string_view target);
  // As above, but only labels read from `episode` count: a label of an earlier file is not found.
  static int GetOptionData(const std::vector<OptionChatting>& optionChattings, std::string_view target,
                           std::string_view episode);

  // True when any element equals an earlier one; logs "Optionduplicateitem : " + element per repeat.
  template <class T> static bool HasDuplicatesOption(const std::vector<T>& items);

  // Reads one step. `characterID` is the sender of "LeftChat" bubbles with no sender field;
  // `where` ("file:line") prefixes the faults. Never throws.
  static ChatStep ReadStep(std::string_view stepText, int step, std::string_view characterID,
                           std::string_view where = {});
  // The options of a "spawnchoice" argument; problems go to `faults` when given.
  static std::vector<ChatChoiceOption> ReadChoiceOptions(std::string_view argument,
                                                         std::vector<std::string>* faults = nullptr,
                                                         std::string_view where = {});
  // What an option's button shows: "System.Skip" reads "......".
  static std::string ChoiceDisplayText(std::string_view text);

  // A decimal number with '.' as the only decimal separator; blanks around it are allowed.
  static bool ParseDecimal(std::string_view text, float& value);
  static std::string_view Trim(std::string_view text);
  // A price's amount: the trimmed text as a whole number, 0 when it is none.
  static int ParseAmount(std::string_view text);
};

template <class T> bool SwoonixChatScript::HasDuplicatesOption(const std::vector<T>& items) {
  std::unordered_set<T> seen;
  bool any = false;
  for (const T& item : items) {
    if (!seen.insert(item).second) {
      Engine::Log::Warn("Optionduplicateitem : {}", item);
      any = true;
    }
  }
  return any;
}
