/*
 * Reads a character's conversation files into episodes and looks up episodes and steps in them.
 * Load goes through ForEachFile, which hands each file's text to ReadEpisode to be cut into steps,
 * with label positions noted and overlong lines set aside as loadProblems. Steps stay raw text and
 * are parsed anew on each ReadStep call, using the characterID_ last set by Load. Episode pointers
 * returned by the searches refer into chatData_ and may not survive the next Load or AddEpisode.
 */
#include "game/chat/SwoonixChatLibrary.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "game/shared/Language.h"

namespace {
constexpr std::string_view ScriptExtension = ".txt";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

std::string ChatEpisode::Where(int step) const {
  int line = step >= 0 && step < static_cast<int>(stepLines.size()) ? stepLines[static_cast<size_t>(step)] : 0;
  return fmt::format("{}:{}", file.empty() ? name : file, line);
}

// Gives -1 for an unknown key. A key labelled twice gives its last step, since ReadEpisode
// overwrites the earlier entry.
int ChatEpisode::LabelStep(std::string_view key) const {
  auto it = labelSteps.find(std::string(key));
  return it == labelSteps.end() ? -1 : it->second;
}

std::string SwoonixChatLibrary::ChattingDataPath(std::string_view characterID) {
  return fmt::format("{}/{}", BaseDataPath, characterID);
}

std::string SwoonixChatLibrary::EpisodeSelectedKey(std::string_view characterID) {
  return fmt::format("{}_Swoonix_Episode_Selected", characterID);
}

std::string SwoonixChatLibrary::Language(const Engine::Prefs& prefs) {
  return Language::Current(prefs);
}

ChatEpisode SwoonixChatLibrary::ReadEpisode(std::string name, std::string_view text, std::string file) {
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  ChatEpisode episode;
  episode.name = std::move(name);
  episode.file = std::move(file);
  episode.conversationText = std::string(text);
  std::vector<ScriptLine> lines = SwoonixChatScript::CutSteps(text);
  episode.fixedConversationStep.reserve(lines.size());
  episode.stepLines.reserve(lines.size());
  for (ScriptLine& line : lines) {
    if (line.text.size() > Engine::Limits::MaxMessageBytes) {
      episode.loadProblems.emplace_back(
          line.fileLine, fmt::format("a line of {} bytes is longer than the {} a message may have; dropped",
                                     line.text.size(), Engine::Limits::MaxMessageBytes));
      continue;
    }
    int step = static_cast<int>(episode.fixedConversationStep.size());
    if (SwoonixChatScript::IsLabelLine(line.text)) {
      std::string_view t = line.text;
      // Relies on IsLabelLine accepting only lines at least as long as prefix and suffix together;
      // on a shorter one the unsigned length would wrap around.
      std::string key(t.substr(SwoonixChatScript::LabelPrefix.size(),
                               t.size() - SwoonixChatScript::LabelPrefix.size() - SwoonixChatScript::LabelSuffix.size()));
      episode.labelSteps[std::move(key)] = step;
    }
    // Both lists grow together, because Where uses the step index of one to read the other.
    episode.stepLines.push_back(line.fileLine);
    episode.fixedConversationStep.push_back(std::move(line.text));
  }
  return episode;
}

// Replaces the episodes loaded before. Files that cannot be read are skipped without a callback,
// so the result is true as soon as one file was read.
bool SwoonixChatLibrary::Load(const Engine::Resources& resources, std::string_view characterID,
                              std::string_view language) {
  characterID_ = std::string(characterID);
  language_ = std::string(language);
  chatData_.clear();
  ForEachFile(resources, characterID, language, [this](ChatEpisode& episode) {
    // Problems are logged before the move below empties the episode.
    for (const auto& [line, message] : episode.loadProblems) Engine::Log::Warn("{}:{}: {}", episode.file, line, message);
    chatData_.push_back(std::move(episode));
  });
  return !chatData_.empty();
}

void SwoonixChatLibrary::ForEachFile(const Engine::Resources& resources, std::string_view characterID,
                                     std::string_view language, const std::function<void(ChatEpisode&)>& each,
                                     const std::function<void(const std::string&)>& refused) {
  std::string folder = fmt::format("{}/{}", ChattingDataPath(characterID), language);
  for (const std::string& fileName : resources.List(folder, ScriptExtension)) {
    std::string path = fmt::format("{}/{}", folder, fileName);
    std::optional<std::string> text = resources.LoadText(path, Engine::Limits::MaxScriptFileBytes);
    if (!text) {
      if (refused) refused(path);
      continue;
    }
    // The name is the file name without its extension, so "intro.txt" is found by SearchEpisode as
    // "intro".
    ChatEpisode episode = ReadEpisode(fileName.substr(0, fileName.size() - ScriptExtension.size()), *text, path);
    // The episode holds its own copy, so the raw text is released before the callback runs.
    text.reset();
    each(episode);
  }
}

void SwoonixChatLibrary::AddEpisode(std::string name, std::string_view text, std::string file) {
  chatData_.push_back(ReadEpisode(std::move(name), text, std::move(file)));
}

const ChatEpisode* SwoonixChatLibrary::SearchEpisode(std::string_view episodeSelected) const {
  for (const ChatEpisode& episode : chatData_) {
    if (episode.name == episodeSelected) return &episode;
  }
  return nullptr;
}

const ChatEpisode* SwoonixChatLibrary::SelectedEpisode(std::string_view episodeSelected) const {
  // Only an empty selection falls back to the first episode listed; a name that matches nothing
  // gives null.
  if (episodeSelected.empty()) return chatData_.empty() ? nullptr : &chatData_.front();
  return SearchEpisode(episodeSelected);
}

ChatStep SwoonixChatLibrary::ReadStep(const ChatEpisode& episode, int step) const {
  // Out of range yields a default step, not an error.
  if (step < 0 || step >= episode.StepCount()) return ChatStep{};
  return SwoonixChatScript::ReadStep(episode.fixedConversationStep[static_cast<size_t>(step)], step, characterID_,
                                     episode.Where(step));
}

void SwoonixChatLibrary::RegisterLabels(std::vector<OptionChatting>& optionChattings, const ChatEpisode& episode) {
  SwoonixChatScript::SetupOptionChatting(optionChattings, episode.fixedConversationStep, episode.name);
}

bool SwoonixChatLibrary::SearchAllEpisodes(std::vector<OptionChatting>& optionChattings2) const {
  // Labels of all loaded episodes go into one list, so the check below also sees a label repeated
  // across two episodes.
  for (const ChatEpisode& episode : chatData_) RegisterLabels(optionChattings2, episode);
  std::vector<std::string> texts;
  texts.reserve(optionChattings2.size());
  for (auto it = optionChattings2.rbegin(); it != optionChattings2.rend(); ++it) texts.push_back(it->option);
  bool duplicates = SwoonixChatScript::HasDuplicatesOption(texts);
  Engine::Log::Info("StatusOptionDuplicateAll : {}", duplicates ? "True" : "False");
  return duplicates;
}

void SwoonixChatLibrary::LogFaults(const ChatEpisode& episode) const {
  for (int i = 0; i < episode.StepCount(); ++i) {
    ChatStep step = ReadStep(episode, i);
    for (const std::string& fault : step.faults) Engine::Log::Warn("{}", fault);
  }
}
