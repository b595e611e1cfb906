/*
 * Checks story scenes outside the running game and collects every finding in one report.
 * LintStories sorts the given paths into scenes and lone files. A scene is loaded, its layout
 * checked and its episode compared with the world around it, while a lone file is read and checked
 * against an empty world. StoryStepsJson is separate: it turns one episode file into JSON and logs
 * the problems.
 */
#include "game/story/StoryLint.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/flowchart/EpisodeCheck.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "game/scenes/Scenes.h"
#include "game/story/StoryLayout.h"
#include "game/story/StoryMethods.h"

namespace fs = std::filesystem;

std::string StoryLintReport::ToString() const {
  std::string out;
  for (const auto& m : messages) out += m.ToString() + "\n";
  return out;
}

namespace {

// The ordering lets a std::set hold it, so a scene reached through several given paths is checked
// once.
struct SceneRef {
  fs::path root;
  std::string scene;
  bool operator<(const SceneRef& o) const { return std::tie(root, scene) < std::tie(o.root, o.scene); }
};

// Registered scenes and story folders together, so an episode may lead to either kind.
std::vector<std::string> KnownScenes(const Engine::Resources& resources) {
  Engine::SceneRegistry registry;
  RegisterScenes(registry);
  std::vector<std::string> names = registry.Names();
  if (resources.Exists(StoryPaths::Root))
    for (const std::string& n : resources.ListFolders(StoryPaths::Root))
      if (IsStorySceneName(n)) names.push_back(n);
  return names;
}

void CheckScene(const SceneRef& ref, StoryLintReport& report) {
  Engine::Resources resources(ref.root);
  StoryContent content = LoadStoryContent(resources, ref.scene);
  // `loaded` guarantees a non-null episode, which is dereferenced below. Without it only the
  // load's own diagnostics are reported.
  if (content.loaded) {
    CheckLayout(resources, content);
    std::vector<Engine::LanguageLines> languages;
    // These are pointers into `content.languages`, which must not change until CheckEpisode has
    // returned.
    for (const auto& l : content.languages) languages.push_back({l.code, l.file, l.table.get(), &l.lines});
    auto more = Engine::CheckEpisode(*content.episode, WorldOf(content, KnownScenes(resources)), &StoryMethods(),
                                     languages);
    content.diagnostics.insert(content.diagnostics.end(), more.begin(), more.end());
  }
  for (auto& d : content.diagnostics) {
    std::error_code ec;
    // Shown relative to the working directory: run from /work, a root /work/content gives
    // "content/Story/scene1/episode.txt". If that fails, the root is used as it is.
    fs::path shown = fs::proximate(ref.root, ec);
    d.file = ((ec ? ref.root : shown) / d.file).lexically_normal().string();
    report.messages.push_back(std::move(d));
  }
  ++report.scenesChecked;
}

void CheckLoneFile(const fs::path& file, StoryLintReport& report) {
  std::optional<std::string> text = Engine::ReadFileText(file);
  if (!text) {
    report.messages.push_back({file.string(), 0, 0, "cannot be read"});
    return;
  }
  Engine::EpisodeReadResult read = Engine::ReadEpisode(*text, file.string());
  report.messages.insert(report.messages.end(), read.diagnostics.begin(), read.diagnostics.end());
  auto more = Engine::CheckEpisode(read.episode, {}, &StoryMethods(), {});
  report.messages.insert(report.messages.end(), more.begin(), more.end());
  ++report.scenesChecked;
}

// The content root and scene of a path inside ".../Story/<scene>", if it is one.
std::optional<SceneRef> SceneOf(const fs::path& path) {
  fs::path p = fs::absolute(path).lexically_normal();
  // A path ending in a slash has an empty file name, so "Story/scene1/" is first cut to
  // "Story/scene1".
  if (!p.has_filename()) p = p.parent_path();
  fs::path folder = fs::is_directory(p) ? p : p.parent_path();
  if (folder.parent_path().filename() == StoryPaths::Root)
    return SceneRef{folder.parent_path().parent_path(), folder.filename().string()};
  return std::nullopt;
}

}  // namespace

StoryLintReport LintStories(const std::vector<fs::path>& paths) {
  StoryLintReport report;
  std::set<SceneRef> scenes;
  std::vector<fs::path> lone;
  auto addRoot = [&](const fs::path& root) {
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / StoryPaths::Root, ec))
      if (entry.is_directory()) scenes.insert({root, entry.path().filename().string()});
  };
  for (const fs::path& given : paths) {
    std::error_code ec;
    fs::path p = fs::absolute(given).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    // The order matters: a content root is tried first, then the Story folder itself, then a scene
    // or a file directly in it, and last a lone file.
    if (fs::is_directory(p / StoryPaths::Root, ec)) addRoot(p);
    else if (p.filename() == StoryPaths::Root && fs::is_directory(p, ec)) addRoot(p.parent_path());
    else if (auto ref = SceneOf(p)) scenes.insert(*ref);
    else if (fs::is_regular_file(p, ec)) lone.push_back(given);
  }
  for (const SceneRef& ref : scenes) {
    // Report paths as the writer gave them where the root was named relative.
    CheckScene(ref, report);
  }
  for (const fs::path& f : lone) CheckLoneFile(f, report);
  return report;
}

// Problems go to the log, so the returned text stays pure JSON; an unreadable file gives "[]".
std::string StoryStepsJson(const fs::path& file) {
  std::optional<std::string> text = Engine::ReadFileText(file);
  if (!text) {
    Engine::Log::Error("{}: cannot be read", file.string());
    return "[]";
  }
  Engine::EpisodeReadResult read = Engine::ReadEpisode(*text, file.string());
  for (const auto& d : read.diagnostics) Engine::Log::Error("{}", d.ToString());
  return Engine::EpisodeToJson(read.episode);
}
