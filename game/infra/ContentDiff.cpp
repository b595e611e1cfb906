/*
 * Compares two versions of the content folder and reports what a player with an existing save
 * would notice. DiffContent runs three passes that append to one report: chats, then stories, then
 * text tables. The chat pass also fills a ChatFacts for each side, and the story pass reads the
 * hand-overs and finish keys from them, so that order is needed. Chat saves are checked by
 * replaying each old file and looking up every resting place in the new one; stories are checked
 * by block, variable, line id and pref key. Only a moved chat step sets a severity here; other
 * findings keep the default.
 */
#include "game/infra/ContentDiff.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "engine/core/Limits.h"
#include "engine/flowchart/Episode.h"
#include "engine/resources/Resources.h"
#include "game/chat/ChatStepAnchor.h"
#include "game/chat/SwoonixChatLibrary.h"
#include "game/shared/PriceText.h"
#include "game/story/StoryLayout.h"

namespace fs = std::filesystem;

namespace {

using Finding = ContentDiffFinding;
using Severity = ContentDiffFinding::Severity;

constexpr const char* Languages[] = {"id", "en"};
constexpr const char* TextTables[] = {"Localization/localizedText_id.json", "Localization/localizedText_en.json"};
// A quoted line in a finding is cut to this much.
constexpr size_t QuoteBytes = 80;

// Comparing the sizes shows whether anything was cut, so the dots mark only a shortened text. The
// dots and back quotes come on top of the 80 bytes.
std::string Quote(std::string_view text) {
  std::string_view cut = Engine::Limits::CutToBytes(text, QuoteBytes);
  return fmt::format("`{}{}`", cut, cut.size() < text.size() ? "..." : "");
}

std::string At(const fs::path& root, std::string_view resource, int line) {
  std::string file = (root / std::string(resource)).string();
  return line > 0 ? fmt::format("{}:{}", file, line) : file;
}

std::string StepAt(const fs::path& root, const ChatEpisode& episode, int step) {
  int line = step >= 0 && step < episode.StepCount() ? episode.stepLines[static_cast<size_t>(step)] : 0;
  return At(root, episode.file, line);
}

// These commands add their own text to the history that DiffChatFile rebuilds. A reply button is
// not among them, because its line joins the history only after the button has been passed.
bool Bubble(ChatCommand command) {
  return command == ChatCommand::SpawnChat || command == ChatCommand::SpawnDialog ||
         command == ChatCommand::SpawnImage || command == ChatCommand::SpawnVoice;
}

// An empty scene and `SkipScene` both count as no hand-over to a story, so nothing is recorded for
// them and no save is taken to wait there.
bool StoryNamed(const std::string& scene) { return !scene.empty() && scene != "SkipScene"; }

struct Place {
  std::string where;
  std::string what;
};

// What the chat scripts of one content folder hand over to, write and sell.
struct ChatFacts {
  // Scene -> block -> where a chat asks for it.
  std::map<std::string, std::map<std::string, std::string>> handOvers;
  // Finish keys the chats name (the story scenes write them).
  std::map<std::string, std::string> finishKeys;
  // Character -> paid picture or voice note -> where it is sold.
  std::map<std::string, std::map<std::string, std::string>> paid;
};

// Adds the facts of one episode to those already gathered. emplace leaves an existing entry alone,
// so when several steps or both languages name the same block, key or item, the place read first
// is the one reported.
void CollectChatFacts(const fs::path& root, const std::string& character, const ChatEpisode& episode,
                      ChatFacts& facts) {
  for (int i = 0; i < episode.StepCount(); ++i) {
    ChatStep step = SwoonixChatScript::ReadStep(episode.fixedConversationStep[static_cast<size_t>(i)], i, character);
    if (step.command == ChatCommand::SetNextEpisode && StoryNamed(step.scene)) {
      // An empty block name is stored too: it stands for a hand-over to the start of the scene,
      // and DiffStories then asks only that the scene exists.
      facts.handOvers[step.scene].emplace(step.block, StepAt(root, episode, i));
      if (!step.finishKey.empty()) facts.finishKeys.emplace(step.finishKey, StepAt(root, episode, i));
    }
    bool picture = step.command == ChatCommand::SpawnImage && !step.imageName.empty();
    bool voice = step.command == ChatCommand::SpawnVoice && !step.clipName.empty();
    // A paid item needs both a name and a price that is not free, so a priced step without a
    // picture or clip name is left out.
    if ((picture || voice) && !PriceText::Parse(step.price).IsFree()) {
      facts.paid[character].emplace(picture ? step.imageName : step.clipName, StepAt(root, episode, i));
    }
  }
}

// Every place a save can stand in `before`, and where the game resumes it in `after`.
void DiffChatFile(const fs::path& oldRoot, const fs::path& newRoot, const std::string& subject,
                  const std::string& character, const std::string& language, const ChatEpisode& before,
                  const ChatEpisode* after, const SwoonixChatLibrary& newFiles, std::vector<Finding>& out) {
  // Grows with the loop: at step i it holds the bubbles up to and including i, which is the
  // history a save standing there would have.
  std::vector<std::string> played;
  bool anySave = false;
  // Built once from the new steps and used for every lookup below. Without a new file it stays
  // empty, and the loop moves on before it would be dereferenced.
  std::optional<ChatStepAnchor::Index> index;
  if (after) index.emplace(after->fixedConversationStep);
  // A reply passed was pressed: its line is in the history of any save after it.
  std::string pressed;
  for (int i = 0; i < before.StepCount(); ++i) {
    // Adds the reply one step late, since a save still waiting at the button has not pressed it.
    // With a button at step 4 and a bubble at step 5, the history at 4 lacks the reply, and at 5
    // it holds the reply and then the bubble. The clear is needed because a moved-from string has
    // no guaranteed content.
    if (!pressed.empty()) played.push_back(std::move(pressed));
    pressed.clear();
    const std::string& text = before.fixedConversationStep[static_cast<size_t>(i)];
    ChatStep step = SwoonixChatScript::ReadStep(text, i, character);
    if (Bubble(step.command)) played.push_back(text);
    if (step.command == ChatCommand::SpawnChatBtn) pressed = ChatStepAnchor::ReplyLine(step.sentence);
    // Where a save can stand between two sessions: the chat waits there for the player or the
    // clock. Without a story scene "setnextepisode" opens the next file at once: no save stays on it.
    if (!ChatStepAnchor::HoldsOrJumps(text) || step.command == ChatCommand::Goto ||
        step.command == ChatCommand::LoadOption)
      continue;
    if (step.command == ChatCommand::SetNextEpisode && !StoryNamed(step.scene)) continue;
    // Set before the test for a missing file, so that a vanished episode is reported after the
    // loop only if some save could stand in it.
    anySave = true;
    if (!after) continue;
    bool pending = step.command == ChatCommand::SetNextEpisode;
    // A pending hand-over has still to be carried out, so its save points at the step itself,
    // while any other wait already points one past it. Waiting at step 7 gives 8, but a hand-over
    // pending at step 7 gives 7.
    int position = pending ? i : i + 1;
    // Takes the fingerprint from the old steps, then looks for it in the index of the new ones,
    // together with the lines played so far.
    ChatStepAnchor::Fingerprint stored = ChatStepAnchor::Of(before.fixedConversationStep, i, language);
    ChatStepAnchor::Result r =
        ChatStepAnchor::Reanchor(*index, position, pending, stored, played);
    if (r.outcome == ChatStepAnchor::Outcome::Kept) continue;
    Finding f;
    f.area = "chat";
    f.subject = subject;
    f.oldWhere = StepAt(oldRoot, before, i);
    switch (r.outcome) {
      case ChatStepAnchor::Outcome::Moved:
        f.severity = Severity::Moves;
        f.what = fmt::format("step {} moved to step {}", i, r.anchorStep);
        f.newWhere = StepAt(newRoot, *after, r.anchorStep);
        f.player = fmt::format("a save on {} resumes on the same line", Quote(text));
        break;
      // anchorStep is the line that was found again and position is the step played next. If
      // position lies past the last step, there is nothing to quote and the part about playing on
      // is left out.
      case ChatStepAnchor::Outcome::Earlier: {
        f.what = fmt::format("step {} changed or vanished", i);
        f.newWhere = StepAt(newRoot, *after, r.anchorStep);
        int next = r.position;
        std::string then = next < after->StepCount()
                               ? fmt::format(" and plays on from {}", Quote(after->fixedConversationStep[static_cast<size_t>(next)]))
                               : "";
        f.player = fmt::format("a save on {} resumes after {}{}", Quote(text),
                               Quote(after->fixedConversationStep[static_cast<size_t>(r.anchorStep)]), then);
        break;
      }
      // Nothing the save could hold on to was found, so the new place is step 0 and not an anchor
      // step.
      default:
        f.what = fmt::format("step {} changed or vanished, and every line before it", i);
        f.newWhere = StepAt(newRoot, *after, 0);
        f.player = fmt::format("a save on {} plays the episode again from its start", Quote(text));
        break;
    }
    out.push_back(std::move(f));
  }
  // One finding stands for the whole lost file, as the loop skipped the lookup for each of its
  // steps. By now `played` holds the history gathered over the entire file.
  if (!after && anySave) {
    Finding f;
    f.area = "chat";
    f.subject = subject;
    f.what = "the episode file is gone";
    f.oldWhere = At(oldRoot, before.file, 0);
    f.newWhere = At(newRoot, fmt::format("{}/{}", SwoonixChatLibrary::ChattingDataPath(character), language), 0);
    // As the game does: after the newest line played that another file has (here, for a save at
    // the end of the old file), else the first file's start.
    const auto& files = newFiles.chatData();
    ChatStepAnchor::Found found = ChatStepAnchor::FindInFiles(files, played);
    // A negative file index means that no remaining file contains a played line. The first
    // remaining file is then named instead, and if the language has no files left, newWhere keeps
    // pointing at its folder.
    if (found.file >= 0) {
      const ChatEpisode& there = files[static_cast<size_t>(found.file)];
      f.newWhere = StepAt(newRoot, there, found.step);
      f.player = fmt::format("a save in it goes on in \"{}\" after the newest line it played that is there ({} for a "
                             "save at its end)",
                             there.name, Quote(there.fixedConversationStep[static_cast<size_t>(found.step)]));
    } else if (!files.empty()) {
      f.newWhere = StepAt(newRoot, files.front(), 0);
      f.player = fmt::format("a save in it plays \"{}\" from its start", files.front().name);
    } else {
      f.player = "a save in it shows its history and plays nothing more";
    }
    out.push_back(std::move(f));
  }
}

// Goes through the characters of both folders together, so one found only in the new content still
// adds its facts, and one that is gone still has its old files checked.
void DiffChats(const fs::path& oldRoot, const fs::path& newRoot, ContentDiffReport& report, ChatFacts& oldFacts,
               ChatFacts& newFacts) {
  Engine::Resources before(oldRoot), after(newRoot);
  std::set<std::string> characters;
  for (const std::string& c : before.ListFolders(SwoonixChatLibrary::BaseDataPath)) characters.insert(c);
  for (const std::string& c : after.ListFolders(SwoonixChatLibrary::BaseDataPath)) characters.insert(c);
  for (const std::string& character : characters) {
    for (const char* language : Languages) {
      // Loaded in full before any old file is visited, because each old file needs its counterpart
      // and, when that is missing, all the others to search for played lines.
      SwoonixChatLibrary newLibrary;
      newLibrary.Load(after, character, language);
      for (const ChatEpisode& episode : newLibrary.chatData()) CollectChatFacts(newRoot, character, episode, newFacts);
      SwoonixChatLibrary::ForEachFile(before, character, language, [&](ChatEpisode& episode) {
        // Counts old files only, and each language separately: an episode present in both `id` and
        // `en` adds 2.
        ++report.chatFiles;
        CollectChatFacts(oldRoot, character, episode, oldFacts);
        std::string subject = fmt::format("{}/{}/{}", character, language, episode.name);
        // Files are paired by episode name, so a renamed file counts as gone and its saves are
        // followed through the lines they played.
        DiffChatFile(oldRoot, newRoot, subject, character, language, episode, newLibrary.SearchEpisode(episode.name),
                     newLibrary, report.findings);
      });
    }
  }
  // A bought picture or voice note is owned by its name: renamed, the record stays behind and
  // the new name is sold again.
  for (const auto& [character, items] : oldFacts.paid) {
    // operator[] adds an empty entry for a character who sells nothing in the new content, so all
    // of that character's old items are reported.
    const auto& now = newFacts.paid[character];
    for (const auto& [name, where] : items) {
      // The map is not split by language or by picture and voice, so an item counts as still sold
      // if either language sells something under that name. An item that has become free is absent
      // from the new map and is reported.
      if (now.contains(name)) continue;
      Finding f;
      f.area = "kept";
      f.subject = character;
      f.what = fmt::format("the paid item \"{}\" is sold no more", name);
      f.oldWhere = where;
      f.player = fmt::format("a player who bought it keeps the record \"{}_Album_{}\" (or _Voice_), which nothing "
                             "shows; a renamed item is charged again",
                             character, name);
      report.findings.push_back(std::move(f));
    }
  }
}

// A negative index becomes null. The pointer refers into the episode's own block list, so it must
// not outlive the episode.
const Engine::Block* BlockNamed(const Engine::Episode& episode, const std::string& name) {
  int i = episode.FindBlock(name);
  return i < 0 ? nullptr : &episode.blocks[static_cast<size_t>(i)];
}

// Visits the steps block by block in stored order, which is why the maps filled through it with
// emplace keep the first occurrence.
template <class F> void ForEachStep(const Engine::Episode& episode, F f) {
  for (const Engine::Block& block : episode.blocks)
    for (const Engine::Step& step : block.steps) f(step);
}

// Literal pref keys an episode writes, with the line of the first writer.
std::map<std::string, int> WrittenKeys(const Engine::Episode& episode) {
  std::map<std::string, int> keys;
  ForEachStep(episode, [&](const Engine::Step& step) {
    // A key containing `{$` is not literal, so its final name is unknown here and it cannot be
    // compared.
    if (step.kind == Engine::StepKind::SetPref && step.text.find("{$") == std::string::npos)
      keys.emplace(step.text, step.line);
  });
  return keys;
}

// Keeps the first line on which an id is used. An id that no step uses is absent, and the caller's
// operator[] then yields 0, which At prints as the file without a line.
std::map<std::string, int> LineIdLines(const Engine::Episode& episode) {
  std::map<std::string, int> lines;
  ForEachStep(episode, [&](const Engine::Step& step) {
    if (!step.lineId.empty()) lines.emplace(step.lineId, step.line);
  });
  return lines;
}

// Reports a text only when exactly one language changed: a change in both is taken as an edit
// carried over, and none as no edit. The player named is the one whose language stayed behind, so
// a change in Indonesian alone concerns English players.
void StaleText(const std::string& area, const std::string& subject, const std::string& id, bool writtenChanged,
               bool translationChanged, const std::string& oldWhere, const std::string& newWhere,
               std::vector<Finding>& out) {
  if (writtenChanged == translationChanged) return;
  Finding f;
  f.area = area;
  f.subject = subject;
  f.what = writtenChanged ? fmt::format("\"{}\" changed in Indonesian but not in English", id)
                          : fmt::format("\"{}\" changed in English but not in Indonesian", id);
  f.oldWhere = oldWhere;
  f.newWhere = newWhere;
  f.player = writtenChanged ? "an English player reads the old line" : "an Indonesian player reads the old line";
  out.push_back(std::move(f));
}

void DiffStories(const fs::path& oldRoot, const fs::path& newRoot, ContentDiffReport& report,
                 const ChatFacts& oldFacts, const ChatFacts& newFacts) {
  Engine::Resources before(oldRoot), after(newRoot);
  // Keys from chats and from stories share one map for each side, so a key whose writer moves from
  // a chat to a story, or from one scene to another, is not reported as lost. Chats are entered
  // first, so their place is shown when both have the key.
  std::map<std::string, std::string> oldKeys, newKeys;  // key -> where
  for (const auto& [key, where] : oldFacts.finishKeys) oldKeys.emplace(key, where);
  for (const auto& [key, where] : newFacts.finishKeys) newKeys.emplace(key, where);
  // Has to be complete before the old scenes are visited. Only scenes whose episode loaded get in,
  // so a scene whose file exists but gives no episode counts as gone.
  std::set<std::string> newScenes;
  for (const std::string& scene : after.ListFolders(StoryPaths::Root)) {
    if (!IsStorySceneName(scene) || !after.Exists(StoryPaths::Episode(scene))) continue;
    StoryContent content = LoadStoryContent(after, scene);
    if (!content.episode) continue;
    newScenes.insert(scene);
    for (const auto& [key, line] : WrittenKeys(*content.episode))
      newKeys.emplace(key, At(newRoot, StoryPaths::Episode(scene), line));
  }
  for (const std::string& scene : before.ListFolders(StoryPaths::Root)) {
    if (!IsStorySceneName(scene) || !before.Exists(StoryPaths::Episode(scene))) continue;
    StoryContent old = LoadStoryContent(before, scene);
    if (!old.episode) continue;
    ++report.storyScenes;
    const std::string oldFile = StoryPaths::Episode(scene);
    for (const auto& [key, line] : WrittenKeys(*old.episode)) oldKeys.emplace(key, At(oldRoot, oldFile, line));

    // Blocks a save can name: replays from the result scenes, hand-overs from the chats, and the
    // blocks the episode itself stores to resume at.
    struct Resume {
      // `why` names the role of the block in the finding. `player` is used only when the block
      // vanished from a scene that still exists; a scene that is gone has its own text.
      std::string block, why, player;
    };
    // The order of filling decides the wording, because only the first entry for a block name is
    // reported. A block that is both a checkpoint and an entry block is reported as a resume
    // block.
    std::vector<Resume> resumes;
    for (const std::string& b : old.layout.checkpointBlocks)
      resumes.push_back({b, "resume block", "a replay from the result scene starts at the episode's start"});
    for (const std::string& b : old.layout.entryBlocks)
      resumes.push_back({b, "entry block", "a player sent here from outside starts at the episode's start"});
    if (auto it = oldFacts.handOvers.find(scene); it != oldFacts.handOvers.end()) {
      for (const auto& [b, where] : it->second)
        resumes.push_back({b, "hand-over block", "her chat waits before the scene (logged)"});
    }
    ForEachStep(*old.episode, [&](const Engine::Step& step) {
      bool stored = step.text == "CurrBlockName" || step.text.starts_with("SkipIntroBlock");
      if (step.kind != Engine::StepKind::SetPref || !stored || !step.expr) return;
      // Only a constant, non-empty string can be checked as a block name; a value that is not
      // constant is passed over. The type is tested first because std::get throws when the value
      // holds another type.
      const Engine::Value* v = step.expr->AsConstant();
      if (v && Engine::TypeOf(*v) == Engine::ValueType::String && !std::get<std::string>(*v).empty())
        resumes.push_back({std::get<std::string>(*v), "stored resume block (\"" + step.text + "\")",
                           "a save holding it resumes at the episode's start"});
    });

    // Stays without an episode when the scene is gone. Each distinct block in `resumes` then gives
    // its own finding, even an empty one.
    StoryContent now;
    if (newScenes.contains(scene)) now = LoadStoryContent(after, scene);
    std::set<std::string> said;
    for (const Resume& r : resumes) {
      // A hand-over naming no block plays the scene from its start: only the scene must exist.
      if (now.episode && (r.block.empty() || now.episode->FindBlock(r.block) >= 0)) continue;
      if (!said.insert(r.block).second) continue;
      const Engine::Block* was = BlockNamed(*old.episode, r.block);
      Finding f;
      f.area = "story";
      f.subject = scene;
      f.what = now.episode ? fmt::format("{} \"{}\" vanished", r.why, r.block)
                           : fmt::format("the scene is gone ({} \"{}\")", r.why, r.block);
      f.oldWhere = At(oldRoot, oldFile, was ? was->line : 0);
      f.newWhere = At(newRoot, oldFile, 0);
      f.player = now.episode ? r.player
                             : "a chat handing over to it waits before it (logged); nothing else can open it";
      report.findings.push_back(std::move(f));
    }
    if (!now.episode) continue;
    const std::string newFile = StoryPaths::Episode(scene);
    DiffKeptVariables(scene, *old.episode, At(oldRoot, oldFile, 0), *now.episode, At(newRoot, newFile, 0),
                      report.findings);

    // A line id whose text changed in one language only.
    std::map<std::string, int> oldLines = LineIdLines(*old.episode), newLines = LineIdLines(*now.episode);
    // The Indonesian text comes from the episode's own lines and the English from a separate
    // table. If either version has no such table, its pointer below stays null and the line is
    // skipped.
    auto oldEn = old.TableFor("en"), newEn = now.TableFor("en");
    for (const auto& [id, text] : old.episode->lines) {
      auto n = now.episode->lines.find(id);
      // An id absent from the new episode was removed or renamed, so there is no pair of texts to
      // compare.
      if (n == now.episode->lines.end()) continue;
      const std::string* a = nullptr;
      const std::string* b = nullptr;
      if (oldEn) {
        if (auto it = oldEn->find(id); it != oldEn->end()) a = &it->second;
      }
      if (newEn) {
        if (auto it = newEn->find(id); it != newEn->end()) b = &it->second;
      }
      // A line with no English in either version is the story check's to report.
      if (!a || !b) continue;
      StaleText("text", scene, id, text != n->second, *a != *b, At(oldRoot, oldFile, oldLines[id]),
                At(newRoot, newFile, newLines[id]), report.findings);
    }
  }
  for (const auto& [key, where] : oldKeys) {
    if (newKeys.contains(key)) continue;
    Finding f;
    f.area = "pref";
    f.subject = key;
    f.what = fmt::format("nothing writes \"{}\" any more", key);
    // newWhere is left empty because no new place writes the key; ToText prints `-` for it.
    f.oldWhere = where;
    f.player = "a stored value stays as the player left it; nothing changes it now";
    report.findings.push_back(std::move(f));
  }
}

// key -> (value, 1-based line of its "key" member).
std::map<std::string, std::pair<std::string, int>> ReadTextTable(const fs::path& root, const std::string& resource) {
  // A missing file, text that cannot be loaded, invalid JSON or a missing `items` array all end in
  // an empty table. DiffTextTables needs a key in all four tables, so one empty table means it
  // reports nothing.
  std::map<std::string, std::pair<std::string, int>> table;
  Engine::Resources resources(root);
  if (!resources.Exists(resource)) return table;
  std::optional<std::string> text = resources.LoadText(resource, Engine::Limits::MaxScriptFileBytes);
  if (!text) return table;
  // The last argument turns exceptions off: invalid text gives a discarded value, for which
  // is_object is false.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object() || !json.contains("items") || !json["items"].is_array()) return table;
  for (const auto& item : json["items"]) {
    if (!item.is_object() || !item.contains("key") || !item["key"].is_string()) continue;
    // A missing or non-string value becomes an empty string, so the key stays in the table and a
    // value filled in later counts as a change.
    std::string value = item.contains("value") && item["value"].is_string() ? item["value"].get<std::string>() : "";
    std::string key = item["key"].get<std::string>();
    // The line of `"key": "<key>"`, for the message.
    int line = 0;
    size_t at = text->find(fmt::format("\"{}\"", key));
    if (at != std::string::npos) line = 1 + static_cast<int>(std::count(text->begin(), text->begin() + static_cast<long>(at), '\n'));
    // For a repeated key the first item wins. The key is moved away here, so the search for its
    // line has to come before.
    table.emplace(std::move(key), std::make_pair(std::move(value), line));
  }
  return table;
}

void DiffTextTables(const fs::path& oldRoot, const fs::path& newRoot, ContentDiffReport& report) {
  auto oldId = ReadTextTable(oldRoot, TextTables[0]), newId = ReadTextTable(newRoot, TextTables[0]);
  auto oldEn = ReadTextTable(oldRoot, TextTables[1]), newEn = ReadTextTable(newRoot, TextTables[1]);
  for (const auto& [key, idBefore] : oldId) {
    auto idAfter = newId.find(key);
    auto enBefore = oldEn.find(key);
    auto enAfter = newEn.find(key);
    // Without the key in both languages and both versions there is no before and after to compare,
    // so keys that were added or removed are not reported here.
    if (idAfter == newId.end() || enBefore == oldEn.end() || enAfter == newEn.end()) continue;
    bool idChanged = idBefore.first != idAfter->second.first;
    bool enChanged = enBefore->second.first != enAfter->second.first;
    // The old place is in the table that changed, the new place in the one that did not, where the
    // translation still waits. If only the Indonesian text changed, the finding leads from the old
    // `id` line to the new `en` line.
    StaleText("text", "Localization", key, idChanged, enChanged,
              At(oldRoot, idChanged ? TextTables[0] : TextTables[1], idChanged ? idBefore.second : enBefore->second.second),
              At(newRoot, idChanged ? TextTables[1] : TextTables[0],
                 idChanged ? enAfter->second.second : idAfter->second.second),
              report.findings);
  }
}

}  // namespace

// Matches variables by name alone, so a renamed one is reported as vanished. Both file arguments
// are already full places, to which only a line number is added.
void DiffKeptVariables(const std::string& scene, const Engine::Episode& oldEpisode, const std::string& oldFile,
                       const Engine::Episode& newEpisode, const std::string& newFile, std::vector<Finding>& out) {
  // Kept: declared `var kept` (a purchase record), or read from the store or written to it.
  // Other variables live for one run of the scene.
  std::set<std::string> kept;
  for (const Engine::VariableDecl& v : oldEpisode.variables)
    if (v.kept) kept.insert(v.name);
  ForEachStep(oldEpisode, [&](const Engine::Step& step) {
    if (step.kind == Engine::StepKind::GetPref) kept.insert(step.name);
    // Each variable used in a stored expression counts, since its value can shape what is written.
    if (step.kind == Engine::StepKind::SetPref && step.expr)
      for (const std::string& v : step.expr->Variables()) kept.insert(v);
  });
  auto line = [](const std::string& file, int n) { return n > 0 ? fmt::format("{}:{}", file, n) : file; };
  for (const Engine::VariableDecl& was : oldEpisode.variables) {
    if (!kept.contains(was.name)) continue;
    const Engine::VariableDecl* now = newEpisode.FindVariable(was.name);
    // Nothing is reported while the type is the same and `kept` was not lost; gaining `kept` is no
    // finding either.
    if (now && now->type == was.type && (now->kept || !was.kept)) continue;
    Finding f;
    f.area = "kept";
    f.subject = scene;
    f.oldWhere = line(oldFile, was.line);
    f.newWhere = now ? line(newFile, now->line) : newFile;
    // With an equal type, a lost `kept` is the only way past the test above. A variable that
    // changed type and also lost `kept` is reported once, for its type.
    if (now && now->type == was.type) {
      f.what = fmt::format("the kept variable \"{}\" is no longer kept", was.name);
      f.player = "what the player bought is not read back: a resume offers it again";
    } else if (now) {
      f.what = fmt::format("the stored variable \"{}\" changed from {} to {}", was.name, Engine::TypeName(was.type),
                           Engine::TypeName(now->type));
      f.player = "a value stored as the old type is not read as the new one: the player gets its default";
    } else {
      f.what = fmt::format("the stored variable \"{}\" vanished", was.name);
      f.player = "a player's stored value is never read again";
    }
    out.push_back(std::move(f));
  }
}

// One breaking finding is enough; a report that is empty or holds only moves gives false.
bool ContentDiffReport::breaks() const {
  for (const Finding& f : findings)
    if (f.severity == Severity::Breaks) return true;
  return false;
}

// Writes one line for each finding in the order found, starting with old place, new place and
// severity. No findings give an empty string.
std::string ContentDiffReport::ToText() const {
  std::string out;
  for (const Finding& f : findings) {
    out += fmt::format("{} -> {}: {}: {}: {}; {}\n", f.oldWhere.empty() ? "-" : f.oldWhere,
                       f.newWhere.empty() ? "-" : f.newWhere, f.severity == Severity::Breaks ? "breaks" : "moves",
                       f.subject, f.what, f.player);
  }
  return out;
}

// Unlike in ToText, a missing place stays an empty string here, so a reader of the JSON has to
// test for that and not for `-`.
std::string ContentDiffReport::ToJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const Finding& f : findings) {
    list.push_back({{"severity", f.severity == Severity::Breaks ? "breaks" : "moves"},
                    {"area", f.area},
                    {"subject", f.subject},
                    {"what", f.what},
                    {"old", f.oldWhere},
                    {"new", f.newWhere},
                    {"player", f.player}});
  }
  nlohmann::json doc = {{"breaks", breaks()}, {"chatFiles", chatFiles}, {"storyScenes", storyScenes},
                        {"findings", list}};
  // Indents by two spaces. With its default settings dump throws on a string that is not valid
  // UTF-8, so the quoted script text has to be valid.
  return doc.dump(2);
}

ContentDiffReport DiffContent(const fs::path& oldRoot, const fs::path& newRoot) {
  ContentDiffReport report;
  // Both stay empty until DiffChats fills them by reference. If DiffStories ran before it,
  // hand-over blocks would go unchecked and keys named only by chats would be missing from both
  // sides.
  ChatFacts oldFacts, newFacts;
  DiffChats(oldRoot, newRoot, report, oldFacts, newFacts);
  DiffStories(oldRoot, newRoot, report, oldFacts, newFacts);
  DiffTextTables(oldRoot, newRoot, report);
  return report;
}
