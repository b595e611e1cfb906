#include "game/chat/ChatScriptLinter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/resources/FileText.h"
#include "game/album/PhotoBehavior.h"

namespace {
namespace fs = std::filesystem;

constexpr std::string_view ScriptsFolder = "SwoonixChat";
constexpr std::string_view RoomFolder = "Room";

// Where a path sits in the content layout: root/Room/SwoonixChat/<id>/<lang>/<file>.
struct Located {
  fs::path root;
  std::string id;
  std::string lang;
  std::string file;
};

std::optional<Located> Locate(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  std::vector<fs::path> parts;
  for (const fs::path& part : normal) {
    if (!part.empty()) parts.push_back(part);
  }
  // The last "Room/SwoonixChat" pair decides, so a content root nested in another layout still works.
  std::optional<size_t> at;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == RoomFolder && parts[i + 1] == ScriptsFolder) at = i;
  }
  if (!at) {
    std::error_code ec;
    if (fs::is_directory(normal / RoomFolder / ScriptsFolder, ec)) return Located{normal, {}, {}, {}};
    return std::nullopt;
  }
  Located located;
  for (size_t i = 0; i < *at; ++i) located.root /= parts[i];
  if (located.root.empty()) located.root = ".";
  if (*at + 2 < parts.size()) located.id = parts[*at + 2].string();
  if (*at + 3 < parts.size()) located.lang = parts[*at + 3].string();
  if (*at + 4 < parts.size()) located.file = parts[*at + 4].string();
  return located;
}

std::vector<std::string> SubFolders(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.' || !it->is_directory(ec)) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Key(const fs::path& path) { return path.lexically_normal().generic_string(); }

// Everything to check of one character: its folder, the languages found, the files asked for.
struct CharacterGroup {
  fs::path root;
  fs::path folder;
  std::string id;
  std::set<std::string> targets;
  bool all = false;
};

class Linter {
 public:
  explicit Linter(LintReport& report) : report_(report) {}

  void Add(std::string file, int line, std::string message, bool warning = false) {
    if (!Wanted(file)) return;
    found_.push_back({std::move(file), line, std::move(message), warning});
  }

  // Lines the reader drops before numbering steps, found in the file as written.
  void CheckDroppedLines(const ChatEpisode& episode) {
    int number = 1;
    size_t start = 0;
    const std::string& text = episode.conversationText;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
      if (std::string_view(text).substr(start, i - start).find("||") != std::string_view::npos) {
        Add(episode.file, number, "the line holds \"||\": the game drops the whole line");
      }
      if (i == text.size()) break;
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++number;
      start = i + 1;
    }
  }

  // An answer shows as the hero's bubble only when its block posts it.
  template <class AddFn>
  static void CheckAnswerBlocks(const std::vector<ChatStep>& steps, const ChatStep& choice, AddFn& warn,
                                const ChatEpisode& episode) {
    for (const ChatChoiceOption& o : choice.options) {
      if (o.key.empty() || o.text == SwoonixChatScript::SkipSentence) continue;
      int label = episode.LabelStep(o.key);
      if (label < 0) continue;
      int first = label + 1;
      while (first < static_cast<int>(steps.size()) && steps[static_cast<size_t>(first)].command == ChatCommand::Label)
        ++first;
      bool hero = false;
      if (first < static_cast<int>(steps.size())) {
        const ChatStep& s = steps[static_cast<size_t>(first)];
        hero = s.side == ChatSide::Right && (s.command == ChatCommand::SpawnChat || s.command == ChatCommand::SpawnImage ||
                                             s.command == ChatCommand::SpawnVoice);
      }
      if (!hero) {
        warn(label, fmt::format("answer \"{}\" (key \"{}\"): its block does not start with the hero's own line, so "
                                "the player never sees his answer; begin it with spawnChat(RightChat;\"...\")",
                                o.text, o.key));
      }
    }
  }

  void CheckCharacter(const CharacterGroup& group) {
    group_ = &group;
    std::map<std::string, SwoonixChatLibrary> languages;
    for (const std::string& lang : SubFolders(group.folder)) {
      SwoonixChatLibrary library;
      library.LoadFolder(group.folder / lang, group.id, lang);
      languages.emplace(lang, std::move(library));
    }
    LoadCharacterMedia(group.root, group.id);
    for (auto& [lang, library] : languages) {
      for (const ChatEpisode& episode : library.chatData()) {
        if (Wanted(episode.file)) ++report_.filesChecked;
        CheckEpisode(episode, library);
      }
      CheckDuplicateLabels(library);
    }
    CompareLanguages(languages, "id", "en");
    CompareLanguages(languages, "en", "id");
    group_ = nullptr;
  }

  void CheckLoose(const fs::path& file, const LintOptions& options) {
    group_ = nullptr;
    SwoonixChatLibrary library;
    std::optional<std::string> text = Engine::ReadFileText(file);
    if (!text) {
      found_.push_back({file.string(), 0, "cannot be read"});
      return;
    }
    library.AddEpisode(file.stem().string(), *text, file.string());
    ++report_.filesChecked;
    haveMedia_ = false;
    if (!options.contentRoot.empty()) LoadCharacterMedia(options.contentRoot, options.characterID);
    looseCharacter_ = options.characterID;
    CheckEpisode(library.chatData().front(), library, false);
    CheckDuplicateLabels(library);
  }

  void Finish() {
    std::stable_sort(found_.begin(), found_.end(), [](const LintMessage& a, const LintMessage& b) {
      return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    for (LintMessage& m : found_) report_.messages.push_back(std::move(m));
  }

 private:
  bool Wanted(const std::string& file) const {
    if (!group_ || group_->all) return true;
    return group_->targets.count(Key(file)) > 0;
  }

  void LoadCharacterMedia(const fs::path& root, const std::string& id) {
    sprites_.clear();
    clips_.clear();
    haveMedia_ = true;
    for (const PhotoBehavior& photo : PhotoBehavior::LoadPhotos(root, PhotoBehavior::AlbumPath)) {
      if (photo.photoComponent.girlID == id) sprites_.insert(photo.photoComponent.SpriteName());
    }
    std::error_code ec;
    fs::path voices = root / fs::path(std::string(SwoonixChatLibrary::VoiceChatDirectory)) / id;
    for (fs::directory_iterator it(voices, ec), end; !ec && it != end; it.increment(ec)) {
      fs::path name = it->path().filename();
      std::string ext = name.extension().string();
      if (ext == ".wav" || ext == ".ogg") clips_.insert(name.stem().string());
    }
  }

  void CheckEpisode(const ChatEpisode& episode, const SwoonixChatLibrary& library, bool inLayout = true) {
    const std::string& character = inLayout ? library.characterID() : looseCharacter_;
    std::vector<ChatStep> steps;
    steps.reserve(episode.fixedConversationStep.size());
    for (int i = 0; i < episode.StepCount(); ++i) {
      steps.push_back(SwoonixChatScript::ReadStep(episode.fixedConversationStep[static_cast<size_t>(i)], i,
                                                  character));
    }
    auto lineOf = [&](int step) { return episode.stepLines[static_cast<size_t>(step)]; };
    auto add = [&](int step, std::string message) { Add(episode.file, lineOf(step), std::move(message)); };
    auto warn = [&](int step, std::string message) { Add(episode.file, lineOf(step), std::move(message), true); };
    CheckDroppedLines(episode);

    std::unordered_set<std::string> optionKeys;
    for (const ChatStep& s : steps) {
      for (const ChatChoiceOption& o : s.options) {
        if (!o.key.empty()) optionKeys.insert(o.key);
      }
    }

    int lastChoice = -1;
    for (const ChatStep& s : steps) {
      for (const std::string& fault : s.faults) add(s.step, fault);
      switch (s.command) {
        case ChatCommand::Goto:
          if (!s.gotoKey.empty() && episode.LabelStep(s.gotoKey) < 0) {
            add(s.step, fmt::format("\"goto\" key \"{}\" has no label {} in this file", s.gotoKey,
                                    SwoonixChatScript::LabelText(s.gotoKey)));
          }
          break;
        case ChatCommand::LoadOption:
          if (lastChoice < 0) {
            add(s.step, "\"loadoption\" has no \"spawnchoice\" before it");
            break;
          }
          for (const ChatChoiceOption& o : steps[static_cast<size_t>(lastChoice)].options) {
            if (o.key.empty() || episode.LabelStep(o.key) >= 0) continue;
            add(s.step, fmt::format("\"loadoption\": key \"{}\" of the \"spawnchoice\" at line {} has no label {} "
                                    "in this file",
                                    o.key, lineOf(lastChoice), SwoonixChatScript::LabelText(o.key)));
          }
          break;
        case ChatCommand::SpawnChoice:
          lastChoice = s.step;
          CheckAnswerBlocks(steps, s, warn, episode);
          break;
        case ChatCommand::Label:
          CheckLabelInSequence(steps, s, optionKeys, add);
          break;
        case ChatCommand::SpawnImage:
          if (haveMedia_ && s.side != ChatSide::None && !sprites_.count(s.imageName)) {
            add(s.step, fmt::format("image \"{}\" has no photo record of \"{}\" in {} (matched by sprite name)",
                                    s.imageName, character, PhotoBehavior::AlbumPath));
          }
          break;
        case ChatCommand::SpawnVoice:
          if (haveMedia_ && s.side != ChatSide::None && !clips_.count(s.clipName)) {
            add(s.step, fmt::format("voice \"{}\" has no clip {}{}/{}.wav or .ogg", s.clipName,
                                    SwoonixChatLibrary::VoiceChatDirectory, character, s.clipName));
          }
          break;
        case ChatCommand::SetNextEpisode:
          if (inLayout && !library.SearchEpisode(s.nextEpisode)) {
            add(s.step, fmt::format("next episode \"{}\" has no file \"{}.txt\" in \"{}\"", s.nextEpisode,
                                    s.nextEpisode, library.language()));
          }
          break;
        case ChatCommand::SetCooldown:
          if (s.step + 1 < static_cast<int>(steps.size())) CheckAfterCooldown(steps[static_cast<size_t>(s.step + 1)], add);
          break;
        default:
          break;
      }
    }
  }

  template <class AddFn>
  static void CheckLabelInSequence(const std::vector<ChatStep>& steps, const ChatStep& label,
                                   const std::unordered_set<std::string>& optionKeys, AddFn& add) {
    if (!optionKeys.count(label.labelKey)) return;
    int before = label.step - 1;
    while (before >= 0 && steps[static_cast<size_t>(before)].command == ChatCommand::Label) --before;
    // Labels written one after the other share a block; at the start of the file playback begins there.
    if (before < 0) return;
    const ChatStep& previous = steps[static_cast<size_t>(before)];
    if (previous.EndsSequence()) return;
    add(label.step, fmt::format("label \"{}\" starts an answer's block but the step before it runs into it (end "
                                "the previous block with a goto)",
                                label.labelKey));
  }

  template <class AddFn> static void CheckAfterCooldown(const ChatStep& next, AddFn& add) {
    if (next.command == ChatCommand::SpawnChat) {
      if (next.rawWord != "spawnChat") {
        add(next.step, fmt::format("after \"setcooldown\" the return notification only recognises \"spawnChat\" "
                                   "written exactly so, not \"{}\"",
                                   next.rawWord));
      } else if (next.args.size() < 3) {
        add(next.step, "after \"setcooldown\" the return notification takes the sentence from the third field; "
                       "write spawnChat(Side;\"Sender\";\"Sentence\")");
      }
    } else if (next.command == ChatCommand::SpawnImage && next.rawWord != "spawnImage") {
      add(next.step, fmt::format("after \"setcooldown\" the return notification only recognises \"spawnImage\" "
                                 "written exactly so, not \"{}\"",
                                 next.rawWord));
    }
  }

  void CheckDuplicateLabels(const SwoonixChatLibrary& library) {
    std::unordered_map<std::string, std::pair<std::string, int>> first;
    for (const ChatEpisode& episode : library.chatData()) {
      for (int i = 0; i < episode.StepCount(); ++i) {
        const std::string& text = episode.fixedConversationStep[static_cast<size_t>(i)];
        if (!SwoonixChatScript::IsLabelLine(text)) continue;
        int line = episode.stepLines[static_cast<size_t>(i)];
        auto [it, inserted] = first.emplace(text, std::make_pair(episode.file, line));
        if (inserted) continue;
        Add(episode.file, line,
            fmt::format("label {} repeats the one at {}:{}", text, it->second.first, it->second.second));
      }
    }
  }

  void CompareLanguages(const std::map<std::string, SwoonixChatLibrary>& languages, const std::string& from,
                        const std::string& to) {
    auto source = languages.find(from);
    if (source == languages.end() || source->second.chatData().empty()) return;
    auto target = languages.find(to);
    if (target == languages.end() || target->second.chatData().empty()) {
      const ChatEpisode& firstFile = source->second.chatData().front();
      Add(firstFile.file, 1, fmt::format("\"{}\" has scripts in \"{}\" but none in \"{}\"", group_->id, from, to));
      return;
    }
    for (const ChatEpisode& episode : source->second.chatData()) {
      if (!target->second.SearchEpisode(episode.name)) {
        Add(episode.file, 1, fmt::format("episode \"{}\" exists in \"{}\" but not in \"{}\"", episode.name, from, to));
      }
    }
  }

  LintReport& report_;
  std::vector<LintMessage> found_;
  const CharacterGroup* group_ = nullptr;
  std::unordered_set<std::string> sprites_;
  std::unordered_set<std::string> clips_;
  bool haveMedia_ = false;
  std::string looseCharacter_;
};

}  // namespace

std::string LintMessage::ToString() const {
  return fmt::format("{}:{}: {}{}", file, line, warning ? "warning: " : "", message);
}

int LintReport::Problems() const {
  return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const LintMessage& m) { return !m.warning; }));
}

std::string LintReport::ToString() const {
  std::string text;
  for (const LintMessage& m : messages) {
    text += m.ToString();
    text += '\n';
  }
  return text;
}

LintReport LintScripts(const std::vector<std::filesystem::path>& paths, const LintOptions& options) {
  LintReport report;
  Linter linter(report);
  // Characters by folder, so that a file and its folder named together are checked once.
  std::map<std::string, CharacterGroup> groups;
  std::vector<fs::path> loose;
  auto group = [&](const fs::path& root, const std::string& id) -> CharacterGroup& {
    fs::path folder = root / RoomFolder / ScriptsFolder / id;
    CharacterGroup& g = groups[Key(folder)];
    g.root = root;
    g.folder = folder;
    g.id = id;
    return g;
  };
  for (const fs::path& path : paths) {
    std::error_code ec;
    std::optional<Located> located = Locate(path);
    bool isFile = fs::is_regular_file(path, ec);
    if (!located || (isFile && (located->lang.empty() || located->file.empty()))) {
      if (isFile) {
        loose.push_back(path);
      } else {
        report.messages.push_back({path.string(), 0, "not a script file nor a folder of Room/SwoonixChat"});
      }
      continue;
    }
    if (located->id.empty()) {
      for (const std::string& id : SubFolders(located->root / RoomFolder / ScriptsFolder)) {
        group(located->root, id).all = true;
      }
      continue;
    }
    CharacterGroup& g = group(located->root, located->id);
    if (located->lang.empty()) {
      g.all = true;
    } else if (located->file.empty()) {
      for (fs::directory_iterator it(g.folder / located->lang, ec), end; !ec && it != end; it.increment(ec)) {
        g.targets.insert(Key(it->path()));
      }
    } else {
      g.targets.insert(Key(g.folder / located->lang / located->file));
    }
  }
  for (auto& [key, g] : groups) linter.CheckCharacter(g);
  for (const fs::path& file : loose) linter.CheckLoose(file, options);
  linter.Finish();
  return report;
}

std::string StepsToJson(const ChatEpisode& episode, std::string_view characterID) {
  std::string out = "[";
  for (int i = 0; i < episode.StepCount(); ++i) {
    ChatStep s = SwoonixChatScript::ReadStep(episode.fixedConversationStep[static_cast<size_t>(i)], i, characterID);
    nlohmann::ordered_json object;
    object["step"] = s.step;
    // Where the writer finds it: the file's line the step starts on.
    object["line"] = i < static_cast<int>(episode.stepLines.size()) ? episode.stepLines[static_cast<size_t>(i)] : 0;
    object["text"] = s.text;
    object["word"] = s.word;
    object["args"] = s.args;
    out += i == 0 ? "\n" : ",\n";
    // Broken UTF-8 in a script is shown replaced rather than failing the whole listing.
    out += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  out += episode.StepCount() == 0 ? "]" : "\n]";
  return out;
}

std::string StepsToJson(const std::filesystem::path& file) {
  std::optional<std::string> text = Engine::ReadFileText(file);
  if (!text) {
    Engine::Log::Error("{}: cannot be read", file.string());
    return "[]";
  }
  std::string characterID;
  if (std::optional<Located> located = Locate(file)) characterID = located->id;
  ChatEpisode episode = SwoonixChatLibrary::ReadEpisode(file.stem().string(), *text, file.string());
  return StepsToJson(episode, characterID);
}
