#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/chat/SwoonixChatScript.h"

namespace Engine {
class Resources;
class Prefs;
}  // namespace Engine

// One conversation script file: an episode of one character in one language.
struct ChatEpisode {
  // The file name without extension.
  std::string name;
  // Where the text came from (resource path or file path), for messages.
  std::string file;
  std::string conversationText;
  // The steps, numbered from 0.
  std::vector<std::string> fixedConversationStep;
  // The 1-based line in the file of every step.
  std::vector<int> stepLines;
  // Label key to step number, the later of two equal labels winning (the file-scoped lookup).
  std::unordered_map<std::string, int> labelSteps;
  // What reading the file refused (a line over the message limit): 1-based line and message.
  std::vector<std::pair<int, std::string>> loadProblems;

  int StepCount() const { return static_cast<int>(fixedConversationStep.size()); }
  // "file:line" of a step.
  std::string Where(int step) const;
  // The step number of the label of `key` in this file; -1 when none.
  int LabelStep(std::string_view key) const;
};

// The script files of one character in one language, as a chat panel loads them.
class SwoonixChatLibrary {
 public:
  static constexpr std::string_view BaseDataPath = "Room/SwoonixChat";
  static constexpr std::string_view VoiceChatDirectory = "Room/SwoonixVoiceChat/";

  // "Room/SwoonixChat/" + characterID.
  static std::string ChattingDataPath(std::string_view characterID);
  // characterID + "_Swoonix_Episode_Selected".
  static std::string EpisodeSelectedKey(std::string_view characterID);
  // The language code of the scripts to load ("LangPref": "en", else "id").
  static std::string Language(const Engine::Prefs& prefs);

  // Cuts a file text into an episode (a leading UTF-8 byte order mark is ignored).
  static ChatEpisode ReadEpisode(std::string name, std::string_view text, std::string file = {});

  // Loads every ".txt" under ChattingDataPath(characterID) + "/" + language, sorted byte-wise,
  // replacing what was loaded, through the resource checks (confined to the content root, at most
  // Limits::MaxScriptFileBytes a file). Returns false when the folder holds no file. What a file
  // refused is logged here with file and line; the faults of its steps are logged by the reader of
  // a file (LogFaults) or of a step.
  bool Load(const Engine::Resources& resources, std::string_view characterID, std::string_view language);
  // The same one file at a time, without keeping them (the linter): `each` gets every file read,
  // `refused` every file listed but not read (its resource path).
  static void ForEachFile(const Engine::Resources& resources, std::string_view characterID, std::string_view language,
                          const std::function<void(ChatEpisode&)>& each,
                          const std::function<void(const std::string&)>& refused = {});
  // Appends one file (tests, tools).
  void AddEpisode(std::string name, std::string_view text, std::string file = {});

  const std::string& characterID() const { return characterID_; }
  const std::string& language() const { return language_; }
  // chatData: the files in load order; the first is the default episode.
  const std::vector<ChatEpisode>& chatData() const { return chatData_; }

  // The first file whose name equals `episodeSelected` exactly; null when none.
  const ChatEpisode* SearchEpisode(std::string_view episodeSelected) const;
  // The named file, or the first file when the name is empty; null when there is none.
  const ChatEpisode* SelectedEpisode(std::string_view episodeSelected) const;

  // Step `step` of `episode` read with this character and "file:line".
  ChatStep ReadStep(const ChatEpisode& episode, int step) const;

  // Appends the labels of `episode` to a panel's label table, tagged with the episode name.
  static void RegisterLabels(std::vector<OptionChatting>& optionChattings, const ChatEpisode& episode);

  // Authoring check: collects the labels of every file into `optionChattings2`, runs
  // HasDuplicatesOption over their texts (last to first) and logs "StatusOptionDuplicateAll : "
  // with "True" or "False". Returns whether there were duplicates.
  bool SearchAllEpisodes(std::vector<OptionChatting>& optionChattings2) const;

  // Logs every fault of every step of `episode` (once per file read).
  void LogFaults(const ChatEpisode& episode) const;

 private:
  std::string characterID_;
  std::string language_;
  std::vector<ChatEpisode> chatData_;
};
