/*
 * Turns paths into story scenes and lone episode files, checks them and collects the findings in
 * one report. LintStories first sorts the paths into a set of scenes and a list of single files,
 * then checks the scenes and after them the files. A scene is loaded once into a StoryContent
 * whose diagnostics list the checks share; CheckScene rewrites the file names in it and moves the
 * findings to the report. A lone file gets just the checks that need nothing but its episode.
 * StoryStepsJson stands apart: it reads one episode file and returns its steps as JSON.
 */
#include "game/scenes/StoryLint.h"

#include <cctype>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/flowchart/EpisodeCheck.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "game/scenes/Scenes.h"
#include "game/story/ChattingManager.h"
#include "game/story/StoryLayout.h"
#include "game/story/StoryMethods.h"
#include "engine/json/Json.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "game/room/RigTemplates.h"
#include "game/shared/PriceText.h"

namespace fs = std::filesystem;

// Each message ends with a newline, the last one too; a report without findings gives an empty
// string.
std::string StoryLintReport::ToString() const {
  std::string out;
  for (const auto& m : messages) out += m.ToString() + "\n";
  return out;
}

namespace {

// One scene to check: the content root and the scene's folder name. The ordering lets a std::set
// drop a scene that two paths lead to, which works because LintStories and SceneOf both build the
// root from an absolute, normalised path.
struct SceneRef {
  fs::path root;
  std::string scene;
  bool operator<(const SceneRef& o) const { return std::tie(root, scene) < std::tie(o.root, o.scene); }
};

// The names a story may go to: the scenes registered in code plus the folders below Story whose
// name passes IsStorySceneName. The registry is a local one, filled here just to be asked for its
// names.
std::vector<std::string> KnownScenes(const Engine::Resources& resources) {
  Engine::SceneRegistry registry;
  RegisterScenes(registry);
  std::vector<std::string> names = registry.Names();
  if (resources.Exists(StoryPaths::Root))
    for (const std::string& n : resources.ListFolders(StoryPaths::Root))
      if (IsStorySceneName(n)) names.push_back(n);
  return names;
}

// Which argument of a figure's setter names a skin or an animation of its rig.
struct RigArgument {
  // The index counts from zero, and `animation` picks the lookup: findAnimation when true,
  // findSkin when false. A setter missing from the table has its arguments left unchecked.
  const char* method;
  size_t index;
  bool animation;
};
// Nearly all setters take the name first; StartActionAnimation takes it second, hence index 1.
constexpr RigArgument RigArguments[] = {
    {"SetOutfitSkin", 0, false},     {"SetPantsSkin", 0, false},        {"SetJacketSkin", 0, false},
    {"SetHatSkin", 0, false},        {"SetLipstickSkin", 0, false},     {"SetMakeupSkin", 0, false},
    {"SetAccHatSkin", 0, false},     {"SetAccEarringsSkin", 0, false},  {"SetAccGlassesSkin", 0, false},
    {"SetAccNecklaceSkin", 0, false}, {"SetEyeSkin", 0, false},         {"SetHairSkin", 0, false},
    {"SetBaseSkin", 0, false},       {"SetBlushSkin", 0, false},        {"SetBrowSkin", 0, false},
    {"Equip", 0, false},             {"SetAnimationName", 0, true},     {"SetBrowName", 0, true},
    {"SetEyeName", 0, true},         {"SetMouthName", 0, true},         {"SetBlinkAnimationName", 0, true},
    {"StartBlinkAnimation", 0, true}, {"StartActionAnimation", 1, true},
};

// The rigs of the layout's figures: the template and rig can be read, and every skin and
// animation the layout or the episode names for a figure is in its rig.
void CheckRigs(Engine::Resources& resources, StoryContent& content) {
  const std::string layoutFile = StoryPaths::Layout(content.scene);
  auto fail = [&](const std::string& file, int line, std::string message) {
    content.diagnostics.push_back({file, line, 0, std::move(message)});
  };
  for (const StoryCharacterRecord& c : content.layout.characters) {
    const StoryRigRecord& r = c.rig;
    // A figure without a template has no rig to compare with, so neither its layout names nor the
    // episode's calls to it are checked.
    if (r.rigTemplate.empty()) continue;
    std::optional<nlohmann::json> json = resources.Exists(r.rigTemplate + ".json")
                                             ? resources.LoadJson(r.rigTemplate + ".json")
                                             : std::nullopt;
    RigTemplate rigTemplate;
    // The order matters: `json` may be dereferenced only once it is known to hold a value. A
    // missing file, a wrong shape, a failed read and an empty rig path all end in the same
    // message.
    if (!json || !json->is_object() || !Engine::ReadRecord(*json, rigTemplate, r.rigTemplate) ||
        rigTemplate.rig.empty()) {
      fail(layoutFile, 0, "the rig template '" + r.rigTemplate + "' of " + c.name + " cannot be read");
      continue;
    }
    // The rig file is read under a byte limit; a missing file leaves `text` empty and so falls
    // into the same branch as a rig that cannot be parsed.
    std::optional<std::string> text =
        resources.Exists(rigTemplate.rig) ? resources.LoadText(rigTemplate.rig, Engine::RigLimits::FileBytes)
                                          : std::nullopt;
    std::vector<Engine::RigDiagnostic> rigProblems;
    auto data = text ? Engine::SkeletonLoader::Parse(*text, rigTemplate.rig, nullptr, &rigProblems) : nullptr;
    if (!data) {
      fail(layoutFile, 0, "the rig '" + rigTemplate.rig + "' of " + c.name + " cannot be read (swoonix rig check)");
      continue;
    }
    // An empty name means nothing was chosen, and a name containing "{$" is not looked up. The
    // file and line are parameters because the same test serves the layout and the episode.
    auto skin = [&](const std::string& name, const std::string& file, int line) {
      if (!name.empty() && name.find("{$") == std::string::npos && !data->findSkin(name))
        fail(file, line, "the rig of " + c.name + " has no skin '" + name + "'");
    };
    auto animation = [&](const std::string& name, const std::string& file, int line) {
      if (!name.empty() && name.find("{$") == std::string::npos && !data->findAnimation(name))
        fail(file, line, "the rig of " + c.name + " has no animation '" + name + "'");
    };
    // "default" is skipped for the layout's skins only; a step that passes "default" to a setter
    // is still looked up in the rig.
    for (const std::string* n : {&r.baseSkin, &r.eyeSkin, &r.browSkin, &r.hairSkin, &r.outfitSkin, &r.pantsSkin,
                                 &r.jacketSkin, &r.shoeSkin, &r.blushSkin, &r.lipstickSkin, &r.makeupSkin})
      if (*n != "default") skin(*n, layoutFile, 0);
    for (const std::string* n : {&r.animationName, &r.blinkAnimationName, &r.browName, &r.eyeName, &r.mouthName})
      animation(*n, layoutFile, 0);
    // The layout's names above are checked without an episode; from here on the steps are needed.
    if (!content.episode) continue;
    for (const Engine::Block& b : content.episode->blocks)
      for (const Engine::Step& st : b.steps) {
        // A step belongs to this figure when its target is the figure's object name, which is not
        // the same field as the name shown in messages.
        if (st.kind != Engine::StepKind::Invoke || st.name != c.FigureObject()) continue;
        for (const RigArgument& a : RigArguments) {
          if (st.text != a.method || a.index >= st.args.size()) continue;
          const Engine::InvokeArg& arg = st.args[a.index];
          // Just a literal string can be compared with the rig now; other arguments are passed
          // over.
          if (arg.kind != Engine::InvokeArg::Kind::Literal || !std::holds_alternative<std::string>(arg.value)) continue;
          const std::string& name = std::get<std::string>(arg.value);
          if (a.animation) animation(name, content.episode->file, st.line);
          else skin(name, content.episode->file, st.line);
        }
      }
  }
}

// Every spend a player makes is his choice, shown with its price: a direct spend
// (GameController.CoinUse and the like) takes money he never chose to give.
// And what a spend buys must be kept: a result in a plain variable is gone after a Menu or a kill,
// and the player pays again or loses what he paid for. A priced reply names the kept variable it
// records into; a direct spend writes its result into one, and a spend point played again (a
// resume, a retry) must find the purchase made: the spend sits inside an `if` on that variable.
// A priced reply: a price the game can read, and a kept bool to record the purchase in.
void CheckPricedReply(const Engine::Episode& episode, const Engine::Step& st,
                      std::vector<Engine::EpisodeDiagnostic>& out) {
  // Returns a pointer into the step's own arguments, or null when the argument is absent, not a
  // literal or not a string. The callers treat null as nothing to check.
  auto literal = [&](size_t i) -> const std::string* {
    if (i >= st.args.size() || st.args[i].kind != Engine::InvokeArg::Kind::Literal) return nullptr;
    return std::get_if<std::string>(&st.args[i].value);
  };
  // ReadPrice needs somewhere to write, but only its success is used here. Argument 2 is the price
  // and argument 4 the name of the variable that records the purchase.
  int amount = 0, currency = -1;
  if (const std::string* price = literal(2); price && price->find("{$") == std::string::npos &&
                                              !ChoiceBoxBehavior::ReadPrice(*price, amount, currency))
    out.push_back({episode.file, st.line, 0,
                   "the reply's price \"" + *price + "\" is not digits followed by C, D or K: the reply would be left out"});
  const std::string* kept = literal(4);
  if (!kept) return;
  const Engine::VariableDecl* v = episode.FindVariable(*kept);
  if (!v || !v->kept || v->type != Engine::ValueType::Bool)
    out.push_back({episode.file, st.line, 0,
                   "the priced reply records its purchase in '" + *kept +
                       "', which is not a 'var kept bool': the reply would be left out (declare it 'var kept bool " +
                       *kept + " = false')"});
}

// Walks each block's steps in order and keeps a stack of the ifs open at that point, so a spend
// can be compared with the conditions around it.
std::vector<Engine::EpisodeDiagnostic> CheckSpends(const Engine::Episode& episode) {
  std::vector<Engine::EpisodeDiagnostic> out;
  // Looks for the variable as a whole word. With "paid" in "unpaid || paid", the hit at 2 fails
  // because 'n' stands before it; the search goes on from 3 and the hit at 10 has a space before
  // it and the end behind it, so the answer is true.
  auto names = [](const std::string& condition, const std::string& var) {
    for (size_t at = condition.find(var); at != std::string::npos; at = condition.find(var, at + 1)) {
      // The cast is needed: isalnum is undefined for a negative char, which a byte of a UTF-8
      // letter can be.
      auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
      bool before = at == 0 || !word(condition[at - 1]);
      bool after = at + var.size() >= condition.size() || !word(condition[at + var.size()]);
      if (before && after) return true;
    }
    return false;
  };
  for (const Engine::Block& b : episode.blocks) {
    // The conditions of the ifs open at each step.
    std::vector<const Engine::Step*> open;
    for (const Engine::Step& st : b.steps) {
      // The stack is kept up before any step is skipped below, since the If and End steps are not
      // Invoke steps themselves. An End with nothing open is ignored rather than popping an empty
      // vector.
      if (st.kind == Engine::StepKind::If) open.push_back(&st);
      else if (st.kind == Engine::StepKind::End && !open.empty()) open.pop_back();
      if (st.kind != Engine::StepKind::Invoke) continue;
      if (st.detail == "ChattingManager" && st.text == "SpawnPricedChoice") {
        CheckPricedReply(episode, st, out);
        continue;
      }
      if (st.detail != "GameController") continue;
      if (st.text != "CoinUse" && st.text != "DiamondUse" && st.text != "KeyUse") continue;
      // Added for each direct spend, even one that is kept and guarded; the two findings below
      // come on top of it.
      out.push_back({episode.file, st.line, 0,
                     "GameController." + st.text +
                         " spends with no choice that shows its price: offer it as a priced reply "
                         "(ChattingManager.SpawnPricedChoice)"});
      const Engine::VariableDecl* v = st.resultVariable.empty() ? nullptr : episode.FindVariable(st.resultVariable);
      // Without a kept variable there is no name a guard could test, so the search for an `if` is
      // left out and the step gets two findings, not three.
      if (!v || !v->kept) {
        out.push_back({episode.file, st.line, 0,
                       "what " + st.text + " buys must go into a kept variable ('-> VAR' with 'var kept'), or a "
                       "Menu or a kill loses it and the player pays again"});
        continue;
      }
      bool guarded = false;
      // Any enclosing `if` will do, not just the nearest. An open step may lack an expression, so
      // that is tested before its source is read.
      for (const Engine::Step* i : open) guarded = guarded || (i->expr && names(i->expr->source, v->name));
      if (!guarded)
        out.push_back({episode.file, st.line, 0,
                       st.text + " is not inside an 'if' on '" + v->name +
                           "': played again after a resume or a retry, it charges twice"});
    }
  }
  return out;
}

// Which argument of a phone method is a price text.
struct PriceArgument {
  // `component` is compared with the step's detail and `method` with its text; `index` counts the
  // arguments from zero.
  const char* component;
  const char* method;
  size_t index;
};
constexpr PriceArgument PriceArguments[] = {
    {"ChattingManager", "SpawnChatImage", 5},
    {"ImageConversation", "SpawnPaidObject", 7},
};

// A price the game cannot read leaves its picture locked for good: digits and C or D, or "" (free).
void CheckPrices(const Engine::Episode& episode, std::vector<Engine::EpisodeDiagnostic>& out) {
  for (const Engine::Block& b : episode.blocks)
    for (const Engine::Step& st : b.steps) {
      if (st.kind != Engine::StepKind::Invoke) continue;
      for (const PriceArgument& p : PriceArguments) {
        if (st.detail != p.component || st.text != p.method || p.index >= st.args.size()) continue;
        const Engine::InvokeArg& arg = st.args[p.index];
        if (arg.kind != Engine::InvokeArg::Kind::Literal || !std::holds_alternative<std::string>(arg.value)) continue;
        const std::string& text = std::get<std::string>(arg.value);
        // An empty text is a valid price, meaning free, and must not reach the parser as a
        // mistake.
        if (text.empty() || text.find("{$") != std::string::npos) continue;
        PriceText price = PriceText::Parse(text);
        if (!price.valid)
          out.push_back({episode.file, st.line, 0,
                         std::string(p.component) + "." + p.method + ": the " + price.problem +
                             " (write digits and C or D, such as \"15C\", or \"\" for free)"});
      }
    }
}

// Runs the checks on one scene and counts it, whether or not it could be loaded; findings made
// while loading are reported either way.
void CheckScene(const SceneRef& ref, StoryLintReport& report) {
  Engine::Resources resources(ref.root);
  StoryContent content = LoadStoryContent(resources, ref.scene);
  // The checks inside dereference the episode, so they depend on this test.
  if (content.loaded) {
    CheckLayout(resources, content);
    CheckRigs(resources, content);
    CheckPrices(*content.episode, content.diagnostics);
    std::vector<Engine::LanguageLines> languages;
    // These entries point into `content`, which therefore has to outlive the call to CheckEpisode.
    for (const auto& l : content.languages) languages.push_back({l.code, l.file, l.table.get(), &l.lines});
    auto more = Engine::CheckEpisode(*content.episode, WorldOf(content, KnownScenes(resources)), &StoryMethods(),
                                     languages);
    content.diagnostics.insert(content.diagnostics.end(), more.begin(), more.end());
    auto spends = CheckSpends(*content.episode);
    content.diagnostics.insert(content.diagnostics.end(), spends.begin(), spends.end());
  }
  for (auto& d : content.diagnostics) {
    // Relative to the working folder when the scene lies below it, else absolute.
    std::error_code ec;
    // With the working folder /work, the root /work/game shows as "game", while /other gives
    // "../other" and is shown in full. A root equal to the working folder gives ".", which
    // lexically_normal removes from the joined path.
    fs::path shown = fs::proximate(ref.root, ec);
    if (ec || (!shown.empty() && *shown.begin() == "..")) shown = ref.root;
    d.file = (shown / d.file).lexically_normal().string();
    report.messages.push_back(std::move(d));
  }
  ++report.scenesChecked;
}

// Checks an episode outside a story folder. It passes an empty world and no languages to
// CheckEpisode, and its findings keep the path as it was given.
void CheckLoneFile(const fs::path& file, StoryLintReport& report) {
  Engine::FileRead bytes = Engine::ReadFileBounded(file, Engine::Limits::MaxEpisodeFileBytes);
  // A file that cannot be read or is over the limit leaves one finding and is not counted as
  // checked.
  if (!bytes.ok()) {
    report.messages.push_back({file.string(), 0, 0, bytes.Problem(Engine::Limits::MaxEpisodeFileBytes)});
    return;
  }
  std::optional<std::string> text = std::move(bytes.text);
  Engine::EpisodeReadResult read = Engine::ReadEpisode(*text, file.string());
  // Reading problems do not stop the work: whatever was read is still checked below.
  report.messages.insert(report.messages.end(), read.diagnostics.begin(), read.diagnostics.end());
  auto more = Engine::CheckEpisode(read.episode, {}, &StoryMethods(), {});
  report.messages.insert(report.messages.end(), more.begin(), more.end());
  auto spends = CheckSpends(read.episode);
  report.messages.insert(report.messages.end(), spends.begin(), spends.end());
  CheckPrices(read.episode, report.messages);
  ++report.scenesChecked;
}

// The content root and scene of a path inside ".../Story/<scene>", if it is one.
std::optional<SceneRef> SceneOf(const fs::path& path) {
  fs::path p = fs::absolute(path).lexically_normal();
  // A trailing slash leaves the path without a file name; dropping it makes "Story/a/" and
  // "Story/a" equal.
  if (!p.has_filename()) p = p.parent_path();
  fs::path folder = fs::is_directory(p) ? p : p.parent_path();
  // Only the folder directly below Story counts. For /work/Story/a/x.txt the folder is
  // /work/Story/a, its parent is named Story, and the result is the root /work with the scene "a".
  if (folder.parent_path().filename() == StoryPaths::Root)
    return SceneRef{folder.parent_path().parent_path(), folder.filename().string()};
  return std::nullopt;
}

}  // namespace

StoryLintReport LintStories(const std::vector<fs::path>& paths) {
  StoryLintReport report;
  std::set<SceneRef> scenes;
  std::vector<fs::path> lone;
  // Adds each folder below Story as a scene, whatever its name. The error code makes an unreadable
  // folder end the loop instead of throwing.
  auto addRoot = [&](const fs::path& root) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / StoryPaths::Root, ec))
      if (entry.is_directory()) scenes.insert({root, entry.path().filename().string()});
  };
  for (const fs::path& given : paths) {
    std::error_code ec;
    fs::path p = fs::absolute(given).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    // The order decides what a path means: a content root, then the Story folder itself, then a
    // scene or a file in it, and last a plain file.
    if (fs::is_directory(p / StoryPaths::Root, ec)) addRoot(p);
    else if (p.filename() == StoryPaths::Root && fs::is_directory(p, ec)) addRoot(p.parent_path());
    else if (auto ref = SceneOf(p)) scenes.insert(*ref);
    else if (fs::is_regular_file(p, ec)) lone.push_back(given);
  }
  // The set is sorted by root and then by scene, so the report's order does not depend on the
  // order of the paths.
  for (const SceneRef& ref : scenes) {
    // Report paths as the writer gave them where the root was named relative.
    CheckScene(ref, report);
  }
  for (const fs::path& f : lone) CheckLoneFile(f, report);
  return report;
}

std::string StoryStepsJson(const fs::path& file, bool* whole) {
  // Set to false first, so the early return below needs no further care.
  if (whole) *whole = false;
  Engine::FileRead bytes = Engine::ReadFileBounded(file, Engine::Limits::MaxEpisodeFileBytes);
  if (!bytes.ok()) {
    Engine::Log::Error("{}: {}", file.string(), bytes.Problem(Engine::Limits::MaxEpisodeFileBytes));
    // Still valid JSON, an empty array, so a reader of the output can parse it after a failure.
    return "[]";
  }
  std::optional<std::string> text = std::move(bytes.text);
  Engine::EpisodeReadResult read = Engine::ReadEpisode(*text, file.string());
  for (const auto& d : read.diagnostics) Engine::Log::Error("{}", d.ToString());
  if (read.cut) Engine::Log::Error("{}: over the format's limits; the steps above are only part of it", file.string());
  // Diagnostics alone do not make it false; only a cut at the limits does.
  if (whole) *whole = !read.cut;
  return Engine::EpisodeToJson(read.episode);
}
