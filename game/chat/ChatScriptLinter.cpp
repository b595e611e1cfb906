/*
 * Checks chat scripts for faults a writer can mend and lists a script's steps as JSON. LintScripts
 * sorts the given paths into characters and loose files, has one Linter check each, and calls
 * Finish last to sort the findings into the report. A character is read whole, since labels, next
 * episodes and languages are compared across files, and findings on files nobody asked for are
 * dropped on the way in. While resources are read, the log's error lines are caught and become
 * findings too.
 */
#include "game/chat/ChatScriptLinter.h"

#include <nlohmann/json.hpp>

#include <fmt/ranges.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "game/album/PhotoBehavior.h"

namespace {
namespace fs = std::filesystem;

constexpr std::string_view ScriptsFolder = "SwoonixChat";
constexpr std::string_view RoomFolder = "Room";

// Where a path sits in the content layout: root/Room/SwoonixChat/<id>/<lang>/<file>.
struct Located {
  // The fields are filled from the left as far as the path reaches; the first empty one tells
  // LintScripts how much was asked for: everything, a character, a language or a file.
  fs::path root;
  std::string id;
  std::string lang;
  std::string file;
};

// Splits a path around the folder pair: "content/Room/SwoonixChat/Aira/en/day1.txt" gives root
// "content", id "Aira", lang "en" and file "day1.txt". Without the pair, only a folder that
// contains Room/SwoonixChat is accepted, as a root with the other fields empty.
std::optional<Located> Locate(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  std::vector<fs::path> parts;
  for (const fs::path& part : normal) {
    // A trailing slash yields an empty last part; dropping it makes "Aira/" and "Aira" split
    // alike.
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
  // A path that begins with "Room" has nothing before the pair, so the root is the current folder.
  if (located.root.empty()) located.root = ".";
  if (*at + 2 < parts.size()) located.id = parts[*at + 2].string();
  if (*at + 3 < parts.size()) located.lang = parts[*at + 3].string();
  if (*at + 4 < parts.size()) located.file = parts[*at + 4].string();
  return located;
}

// The names are sorted because a directory is listed in no fixed order. A folder that cannot be
// opened gives an empty list, and names starting with a dot are left out.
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

// One spelling per path, with "." and ".." resolved in the text and "/" as separator. Targets are
// stored and looked up through it; a comparison that skips it would miss files written another
// way.
std::string Key(const fs::path& path) { return path.lexically_normal().generic_string(); }

// Everything to check of one character: its folder, the languages found, the files asked for.
struct CharacterGroup {
  fs::path root;
  fs::path folder;
  std::string id;
  // Files asked for by name, in the form Key() gives. They stop mattering once `all` is set, so
  // naming a folder and one of its files checks the whole folder.
  std::set<std::string> targets;
  bool all = false;
};

// Findings gather in found_ and reach the report only through Finish, which empties the list and
// so comes after the last check. The report is held by reference and must outlive the linter.
class Linter {
 public:
  explicit Linter(LintReport& report) : report_(report) {}

  void Add(std::string file, int line, std::string message, bool warning = false) {
    // The filter sits here, at the one gate most findings pass, so the checks can run over a
    // character's every file and keep labels and episode names complete even when a single file
    // was asked for.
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
      // A missing label is left to the "loadoption" check, which reports it as an error; there is
      // no block to look into here.
      if (label < 0) continue;
      int first = label + 1;
      // Labels in a row open the same block, so the first step that is not a label decides. When
      // the labels close the file there is no such step and `hero` stays false.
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
    // The game's own reading: confined to the content root, the same limits, the same messages.
    Engine::Resources resources(group.root);
    // Has to exist before the media is loaded, or the refusals logged while reading photo records
    // would go to the ordinary log instead of the findings.
    ResourceErrors errors;
    LoadCharacterMedia(resources, group.id);
    std::string folder = SwoonixChatLibrary::ChattingDataPath(group.id);
    std::map<std::string, std::set<std::string>> names;
    for (const std::string& lang : resources.ListFolders(folder)) {
      std::set<std::string>& episodes = names[lang];
      for (const std::string& file : resources.List(folder + "/" + lang, ".txt")) {
        // Takes off the four characters of ".txt", since next-episode names and the language
        // comparison work without the extension.
        episodes.insert(file.substr(0, file.size() - 4));
      }
    }
    errors.Flush(*this, group.root);
    // One file at a time: what the checks across files need is kept, not the files.
    for (const auto& language : names) {
      // Named, not bound: lambdas may not capture structured bindings everywhere.
      const std::string& lang = language.first;
      const std::set<std::string>& episodes = language.second;
      // Fresh for each language: translations of an episode may carry the same labels, and only a
      // repeat within one language counts.
      LabelsSeen labels;
      SwoonixChatLibrary::ForEachFile(
          resources, group.id, lang,
          [&](ChatEpisode& episode) {
            // Turns the resource path into the path on disk before anything is added: Wanted
            // compares disk paths, so with the old name the findings of a targeted file would be
            // dropped.
            episode.file = DiskPath(group.root, episode.file);
            if (Wanted(episode.file)) ++report_.filesChecked;
            for (const auto& [line, message] : episode.loadProblems) Add(episode.file, line, message);
            CheckEpisode(episode, group.id, &episodes, lang, &resources, errors);
            CheckDuplicateLabels(episode, labels);
          },
          [&](const std::string& path) {
            // Only a path arrives here, with no episode to check; the file still counts as
            // checked.
            std::string file = DiskPath(group.root, path);
            if (Wanted(file)) ++report_.filesChecked;
          });
      errors.Flush(*this, group.root);
    }
    // Run both ways, because each call reports only what its first language has and its second
    // lacks.
    CompareLanguages(names, "id", "en");
    CompareLanguages(names, "en", "id");
    group_ = nullptr;
  }

  void CheckLoose(const fs::path& file, const LintOptions& options) {
    // With no group set, Wanted lets everything through; a loose file was asked for by being
    // named.
    group_ = nullptr;
    Engine::FileRead read = Engine::ReadFileBounded(file, Engine::Limits::MaxScriptFileBytes);
    if (!read.ok()) {
      found_.push_back({file.string(), 0, read.Problem(Engine::Limits::MaxScriptFileBytes)});
      return;
    }
    std::optional<std::string> text = std::move(read.text);
    ChatEpisode episode = SwoonixChatLibrary::ReadEpisode(file.stem().string(), *text, file.string());
    // The episode keeps its own copy of the text and steps, so the raw text is released before the
    // checks rather than held twice.
    text.reset();
    ++report_.filesChecked;
    for (const auto& [line, message] : episode.loadProblems) Add(episode.file, line, message);
    // An earlier character or loose file may have left this true with its own photos; without a
    // content root the picture and voice checks must stay off.
    haveMedia_ = false;
    ResourceErrors errors;
    std::optional<Engine::Resources> resources;
    if (!options.contentRoot.empty()) {
      resources.emplace(options.contentRoot);
      LoadCharacterMedia(*resources, options.characterID);
    }
    // The null episode list turns off the next-episode check, as a loose file has no known
    // neighbours.
    CheckEpisode(episode, options.characterID, nullptr, "", resources ? &*resources : nullptr, errors);
    LabelsSeen labels;
    CheckDuplicateLabels(episode, labels);
    if (resources) errors.Flush(*this, options.contentRoot);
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

  // What the resource checks refuse is said in the log: while the linter reads, those lines are its
  // findings, each on the file it names.
  class ResourceErrors {
   public:
    // Takes over the log while the object lives. Errors are kept; other levels go to the sink
    // found in place, or, when there was none, to stderr except for Info, which is dropped.
    ResourceErrors() {
      previous_ = Engine::Log::SetSink([this](Engine::LogLevel level, std::string_view text) {
        if (level == Engine::LogLevel::Error) {
          lines_.emplace_back(text);
        } else if (previous_) {
          previous_(level, text);
        } else if (level != Engine::LogLevel::Info) {
          std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(text.size()), text.data());
        }
      });
    }
    ~ResourceErrors() { Engine::Log::SetSink(std::move(previous_)); }
    // The installed sink holds this object's address, so a copy would restore the old sink a
    // second time while the lines went on to the first object.
    ResourceErrors(const ResourceErrors&) = delete;
    ResourceErrors& operator=(const ResourceErrors&) = delete;
    // The last error line since `mark`, or empty.
    size_t Mark() const { return lines_.size(); }
    // Gives the last line alone, and only if something was logged after the mark; older errors do
    // not explain a newer failure.
    std::string Since(size_t mark) const { return mark < lines_.size() ? lines_.back() : std::string(); }
    // Every line not yet reported becomes a finding on the file it names ("resource 'path' ...").
    void Flush(Linter& linter, const fs::path& root) {
      for (size_t i = reported_; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        // Used when the line quotes no path. Otherwise the text between the first two quotes is
        // taken: 'UI/a.png' under root "content" puts the finding on content/UI/a.png.
        std::string file = root.string();
        size_t open = line.find('\'');
        size_t close = open == std::string::npos ? open : line.find('\'', open + 1);
        if (close != std::string::npos) file = DiskPath(root, line.substr(open + 1, close - open - 1));
        linter.Add(file, 0, line);
      }
      reported_ = lines_.size();
    }
    // The lines since `mark` were said otherwise (as a finding of the step that caused them).
    void Consume(size_t mark) { lines_.resize(std::max(mark, reported_)); }

   private:
    Engine::Log::Sink previous_;
    std::vector<std::string> lines_;
    // Lines below this index are findings already. Flush starts here, and Consume does not cut
    // below it, which keeps the index within the list.
    size_t reported_ = 0;
  };

  static std::string DiskPath(const fs::path& root, const std::string& resourcePath) {
    return (root / resourcePath).string();
  }

  void LoadCharacterMedia(const Engine::Resources& resources, const std::string& id) {
    photos_.clear();
    // Set even when the character has no photos: then every picture a script names is reported as
    // having no record, instead of passing unchecked.
    haveMedia_ = true;
    for (PhotoBehavior& photo : PhotoBehavior::LoadPhotos(resources, PhotoBehavior::AlbumPath)) {
      if (photo.photoComponent.girlID == id) photos_.push_back(std::move(photo));
    }
  }

  // A picture or clip the game would refuse: the reason the resource check gave, or empty.
  template <class LoadFn>
  static std::string Refusal(ResourceErrors& errors, LoadFn load) {
    // The order matters: the mark is taken before the load, the reason read after it, and only
    // then are the lines consumed. Consuming keeps Flush from reporting the same refusal again
    // without its script line.
    size_t mark = errors.Mark();
    bool ok = load();
    std::string why = ok ? std::string() : errors.Since(mark);
    errors.Consume(mark);
    // A load may fail without logging. An empty string means success to the callers, so some
    // reason has to be given.
    if (!ok && why.empty()) why = "cannot be loaded";
    return why;
  }

  // `episodes`: the names of the files of the language (null for a loose file); `resources`: where
  // pictures and clips are checked (null: not checked).
  void CheckEpisode(const ChatEpisode& episode, const std::string& character, const std::set<std::string>* episodes,
                    const std::string& lang, Engine::Resources* resources, ResourceErrors& errors) {
    // All steps are read before any is checked, because the checks look both ahead (answer blocks,
    // the step after a cooldown) and back (what runs into a label). A step's number is also its
    // index in this list.
    std::vector<ChatStep> steps;
    steps.reserve(episode.fixedConversationStep.size());
    for (int i = 0; i < episode.StepCount(); ++i) {
      steps.push_back(SwoonixChatScript::ReadStep(episode.fixedConversationStep[static_cast<size_t>(i)], i,
                                                  character));
    }
    auto lineOf = [&](int step) { return episode.stepLines[static_cast<size_t>(step)]; };
    auto add = [&](int step, std::string message) { Add(episode.file, lineOf(step), std::move(message)); };
    CheckJumpCycles(episode, steps, add, lineOf);
    auto warn = [&](int step, std::string message) { Add(episode.file, lineOf(step), std::move(message), true); };
    CheckDroppedLines(episode);

    // Collected from the whole file first, since an answer's label may stand above the choice that
    // leads to it.
    std::unordered_set<std::string> optionKeys;
    for (const ChatStep& s : steps) {
      for (const ChatChoiceOption& o : s.options) {
        if (!o.key.empty()) optionKeys.insert(o.key);
      }
    }

    // The nearest choice above in file order, whatever jumps lie between; "loadoption" is checked
    // against its answers.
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
        case ChatCommand::SpawnImage: {
          if (!haveMedia_ || !resources || s.side == ChatSide::None) break;
          const PhotoBehavior* photo = PhotoBehavior::FindBySpriteName(photos_, s.imageName);
          if (!photo) {
            add(s.step, fmt::format("image \"{}\" has no photo record of \"{}\" in {} (matched by sprite name)",
                                    s.imageName, character, PhotoBehavior::AlbumPath));
            break;
          }
          const std::string& path = photo->photoComponent.image;
          std::string why = Refusal(errors, [&] { return resources->LoadSprite(path) != nullptr; });
          if (!why.empty()) add(s.step, fmt::format("image \"{}\" cannot be shown: {}", s.imageName, why));
          break;
        }
        case ChatCommand::SpawnVoice: {
          if (!haveMedia_ || !resources || s.side == ChatSide::None) break;
          std::string path = fmt::format("{}{}/{}", SwoonixChatLibrary::VoiceChatDirectory, character, s.clipName);
          std::string why = Refusal(errors, [&] { return resources->LoadAudioClip(path) != nullptr; });
          // Rests on the wording of the logged reason. If that text changes, a missing clip is
          // still reported, but through the general message below, without the two extensions.
          if (why.find("not found") != std::string::npos) {
            add(s.step, fmt::format("voice \"{}\" has no clip {}.wav or .ogg", s.clipName, path));
          } else if (!why.empty()) {
            add(s.step, fmt::format("voice \"{}\" cannot be played: {}", s.clipName, why));
          }
          break;
        }
        case ChatCommand::SetNextEpisode:
          // The names are those of the same language only, so an episode present just in another
          // language counts as missing.
          if (episodes && !episodes->count(s.nextEpisode)) {
            add(s.step, fmt::format("next episode \"{}\" has no file \"{}.txt\" in \"{}\"", s.nextEpisode,
                                    s.nextEpisode, lang));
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
    // Only labels that some answer leads to are judged; a plain goto target may be run into from
    // above.
    if (!optionKeys.count(label.labelKey)) return;
    int before = label.step - 1;
    while (before >= 0 && steps[static_cast<size_t>(before)].command == ChatCommand::Label) --before;
    // Labels written one after the other share a block; at the start of the file playback begins there.
    if (before < 0) return;
    // With labels at steps 5 and 6 and a message at step 4, both labels look back to step 4, and
    // each is reported if it is an answer's key.
    const ChatStep& previous = steps[static_cast<size_t>(before)];
    if (previous.EndsSequence()) return;
    add(label.step, fmt::format("label \"{}\" starts an answer's block but the step before it runs into it (end "
                                "the previous block with a goto)",
                                label.labelKey));
  }

  template <class AddFn> static void CheckAfterCooldown(const ChatStep& next, AddFn& add) {
    if (next.command == ChatCommand::SpawnChat) {
      // The reader's command and the word as written are compared separately: a spelling can be
      // read as the right command and still be missed by the return notification.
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

  // Label text to where it was first seen, across the files of one language.
  using LabelsSeen = std::unordered_map<std::string, std::pair<std::string, int>>;

  void CheckDuplicateLabels(const ChatEpisode& episode, LabelsSeen& first) {
    for (int i = 0; i < episode.StepCount(); ++i) {
      const std::string& text = episode.fixedConversationStep[static_cast<size_t>(i)];
      if (!SwoonixChatScript::IsLabelLine(text)) continue;
      int line = episode.stepLines[static_cast<size_t>(i)];
      // emplace keeps the first place seen, so a third copy of a label points to the first one
      // too, not to the second.
      auto [it, inserted] = first.emplace(text, std::make_pair(episode.file, line));
      if (inserted) continue;
      Add(episode.file, line, fmt::format("label {} repeats the one at {}:{}", text, it->second.first, it->second.second));
    }
  }

  // Jumps that lead, through labels only, back to themselves: the player shows nothing and steps
  // over the closing jump. Each step has one successor here (a jump's label, or the next step after
  // a label), so one walk per step with colours finds every cycle once.
  template <class AddFn, class LineFn>
  static void CheckJumpCycles(const ChatEpisode& episode, const std::vector<ChatStep>& steps, AddFn& add,
                              LineFn& lineOf) {
    const int count = static_cast<int>(steps.size());
    // The next step that shows nothing, or -1 where the chain stops: at any other command, at a
    // goto without a label, or at the end of the file. A jump lands on the step after its label.
    auto next = [&](int p) -> int {
      const ChatStep& s = steps[static_cast<size_t>(p)];
      if (s.command == ChatCommand::Label) return p + 1 < count ? p + 1 : -1;
      if (s.command != ChatCommand::Goto) return -1;
      int label = episode.LabelStep(s.gotoKey);
      return label >= 0 && label + 1 < count ? label + 1 : -1;
    };
    std::vector<int> walk(static_cast<size_t>(count), -1);  // the walk that first reached a step
    for (int start = 0; start < count; ++start) {
      // Starting from jumps is enough: labels only lead forward, so every cycle has at least one
      // goto. A jump already reached by an earlier walk is skipped.
      if (walk[static_cast<size_t>(start)] >= 0 || steps[static_cast<size_t>(start)].command != ChatCommand::Goto) {
        continue;
      }
      int p = start;
      while (p >= 0 && walk[static_cast<size_t>(p)] < 0) {
        walk[static_cast<size_t>(p)] = start;
        p = next(p);
      }
      // Ending on a step of an older walk means that walk has already dealt with whatever lies
      // beyond, so a cycle is not reported twice.
      if (p < 0 || walk[static_cast<size_t>(p)] != start) continue;
      // p is on a cycle found by this walk: name its jumps in order.
      std::vector<std::string> lines;
      // Goes round once from p and stops after ten jumps, which keeps the message short on a long
      // cycle.
      int q = p;
      do {
        if (steps[static_cast<size_t>(q)].command == ChatCommand::Goto) lines.push_back(std::to_string(lineOf(q)));
        q = next(q);
      } while (q != p && lines.size() < 10);
      // p can be a label. With goto X at step 0, labels X and Y at 3 and 4, and goto X at 5, the
      // walk goes 0, 4, 5 and back to 4; the finding belongs on the jump at 5.
      int shown = p;
      while (steps[static_cast<size_t>(shown)].command != ChatCommand::Goto) shown = next(shown);
      add(shown, fmt::format("jump cycle: the \"goto\" steps at lines {} lead back to one another and show nothing "
                             "(the player steps over it)",
                             fmt::join(lines, ", ")));
    }
  }

  void CompareLanguages(const std::map<std::string, std::set<std::string>>& languages, const std::string& from,
                        const std::string& to) {
    auto source = languages.find(from);
    if (source == languages.end() || source->second.empty()) return;
    auto target = languages.find(to);
    auto fileOf = [&](const std::string& name) {
      return DiskPath(group_->root, fmt::format("{}/{}/{}.txt", SwoonixChatLibrary::ChattingDataPath(group_->id), from,
                                                name));
    };
    // A language with no scripts at all gives one finding, on the first episode by name, instead
    // of one for each episode.
    if (target == languages.end() || target->second.empty()) {
      Add(fileOf(*source->second.begin()), 1,
          fmt::format("\"{}\" has scripts in \"{}\" but none in \"{}\"", group_->id, from, to));
      return;
    }
    for (const std::string& name : source->second) {
      if (!target->second.count(name)) {
        // Placed on the file that exists, since the missing one has no line to point to. The
        // finding is therefore dropped when only other files were asked for.
        Add(fileOf(name), 1, fmt::format("episode \"{}\" exists in \"{}\" but not in \"{}\"", name, from, to));
      }
    }
  }

  LintReport& report_;
  std::vector<LintMessage> found_;
  // Points to the group being checked and owns nothing; null outside CheckCharacter, which
  // switches the filter in Wanted off.
  const CharacterGroup* group_ = nullptr;
  std::vector<PhotoBehavior> photos_;
  bool haveMedia_ = false;
};

}  // namespace

std::string LintMessage::ToString() const {
  return fmt::format("{}:{}: {}{}", file, line, warning ? "warning: " : "", message);
}

int LintReport::Problems() const {
  // Warnings are listed in the report but not counted, so a report with warnings alone gives 0.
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
    // Finds the character's group or creates it, so several paths into one folder add to the same
    // targets and the folder is read once.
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
    // A file above the language level, such as Room/SwoonixChat/notes.txt, would have its name
    // taken for a character id; it is checked as a loose file instead.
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
      // A language folder stands for the entries it holds now, each added as a target; the rest of
      // the character is still read but not reported.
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
    // The ordered kind keeps the keys in the order they are set here; the plain one would sort
    // them by name.
    nlohmann::ordered_json object;
    object["step"] = s.step;
    // Where the writer finds it: the file's line the step starts on.
    object["line"] = i < static_cast<int>(episode.stepLines.size()) ? episode.stepLines[static_cast<size_t>(i)] : 0;
    object["text"] = s.text;
    object["word"] = s.word;
    object["args"] = s.args;
    // The array is put together by hand so that each step has a line to itself and only one step's
    // object is held at a time. No steps give "[]".
    out += i == 0 ? "\n" : ",\n";
    // Broken UTF-8 in a script is shown replaced rather than failing the whole listing.
    out += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  out += episode.StepCount() == 0 ? "]" : "\n]";
  return out;
}

std::string StepsToJson(const std::filesystem::path& file) {
  Engine::FileRead read = Engine::ReadFileBounded(file, Engine::Limits::MaxScriptFileBytes);
  if (!read.ok()) {
    Engine::Log::Error("{}: {}", file.string(), read.Problem(Engine::Limits::MaxScriptFileBytes));
    // A file that cannot be read still gives valid JSON, the same as for a script without steps;
    // only the log tells the two apart.
    return "[]";
  }
  std::optional<std::string> text = std::move(read.text);
  std::string characterID;
  // The id comes from the folder the script lies in; outside the Room/SwoonixChat layout it stays
  // empty and the steps are read without one.
  if (std::optional<Located> located = Locate(file)) characterID = located->id;
  ChatEpisode episode = SwoonixChatLibrary::ReadEpisode(file.stem().string(), *text, file.string());
  return StepsToJson(episode, characterID);
}
