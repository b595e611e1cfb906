/*
 * Reads a story scene's episode, layout and translated lines into one StoryContent, then checks
 * the layout against the content and builds the world the episode is compared with.
 * LoadStoryContent comes first, and CheckLayout and WorldOf work on what it filled. A missing or
 * unusable episode or layout ends the load with `loaded` still false, while a missing translation
 * or a wrong layout member is only reported. Problems are collected in `content.diagnostics`
 * instead of being thrown, so one run can show many of them.
 */
#include "game/story/StoryLayout.h"

#include <cctype>
#include <cstdio>
#include <set>

#include "engine/core/Limits.h"
#include "engine/json/Json.h"
#include "game/story/StoryProp.h"
#include "game/story/StoryMethods.h"

namespace StoryPaths {
std::string Episode(const std::string& scene) { return std::string(Root) + "/" + scene + "/episode.txt"; }
std::string Layout(const std::string& scene) { return std::string(Root) + "/" + scene + "/layout.json"; }
std::string Lines(const std::string& scene, const std::string& code) {
  return std::string(Root) + "/" + scene + "/lines." + code + ".txt";
}
}  // namespace StoryPaths

// The empty test must come before name[0] is read. The casts to unsigned char are needed because
// isalpha and isalnum are undefined for negative char values, which bytes above 127 can give.
// "scene_1" passes; "1scene" and "my-scene" do not.
bool IsStorySceneName(const std::string& name) {
  if (name.empty() || name.size() > 40 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// `out` is written only on success, so a caller keeps its old colour when the text is refused.
bool ParseColor(const std::string& text, Engine::Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  uint32_t v = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    // Each digit shifts the value by four bits. Eight digits fill the 32 bits exactly, so the
    // length test above also rules out overflow.
    v = v * 16 + static_cast<uint32_t>(d);
  }
  if (text.size() == 7) {
    out = Engine::Color::Hex(v);
  } else {
    // The last two digits are the alpha: "#ff000080" gives 0xff000080, split into the colour
    // 0xff0000 and the alpha 0x80 / 255, about 0.5.
    out = Engine::Color::Hex(v >> 8, static_cast<float>(v & 0xff) / 255.f);
  }
  return true;
}

// After a complete load a translation whose file was missing still has an entry, so this gives an
// empty table for it and not null. Null means the code has no entry at all.
std::shared_ptr<const Engine::LineTable> StoryContent::TableFor(const std::string& code) const {
  for (const Language& l : languages)
    if (l.code == code) return l.table;
  return nullptr;
}

// Each early return leaves `loaded` false but hands back the diagnostics gathered so far. Callers
// must test `loaded` before they use `episode` or `layout`: the episode may be null, or set beside
// a layout that failed.
StoryContent LoadStoryContent(const Engine::Resources& resources, const std::string& scene) {
  StoryContent content;
  content.scene = scene;
  std::string episodePath = StoryPaths::Episode(scene);
  std::string layoutPath = StoryPaths::Layout(scene);
  auto fail = [&](const std::string& file, std::string message) {
    content.diagnostics.push_back({file, 0, 0, std::move(message)});
  };
  // A logged refusal as a diagnostic of its file: "<file>:L:C: why" keeps its place, and
  // "resource '<file>' why" loses the repeated name.
  auto refused = [&](const std::string& file, std::string why) {
    // The whole text is the message at 0:0 unless one of the two forms below is recognised.
    Engine::EpisodeDiagnostic d{file, 0, 0, why};
    if (std::string named = "resource '" + file + "' "; why.starts_with(named)) {
      d.message = "the file " + why.substr(named.size());
    } else if (why.starts_with(file + ":")) {
      int line = 0, column = 0, used = 0;
      // %n stores how many characters were read and is not counted in the result, hence the 2. For
      // ":3:14: why" it stores 7, so the message starts at "why". `used` stays 0 when the colon
      // after the column is missing, and the text is then kept whole.
      if (std::sscanf(why.c_str() + file.size(), ":%d:%d: %n", &line, &column, &used) == 2 && used > 0) {
        d.line = line;
        d.column = column;
        d.message = why.substr(file.size() + static_cast<size_t>(used));
      }
    }
    content.diagnostics.push_back(std::move(d));
  };
  // The name becomes part of every path below, so it is checked before any file is touched.
  if (!IsStorySceneName(scene)) {
    fail(std::string(StoryPaths::Root) + "/" + scene, "a story scene's folder is named with letters, digits and '_'");
    return content;
  }
  // Resource paths never leave the content root, and Resources logs what it refuses (a file over
  // its limit with its size, a malformed JSON with its position): that line is the diagnostic.
  auto load = [&](const std::string& path, auto read) {
    // The capture must exist before `read` runs, or the logged reason would be missed. When
    // nothing was logged `why` is empty, and the callers then use their own wording for a missing
    // file.
    Engine::LogCapture capture;
    auto loaded = resources.Exists(path) ? read() : std::nullopt;
    std::string why = capture.text();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    // 7 is the length of "error: ". Only the first such prefix is dropped, after the trailing line
    // breaks are gone.
    if (why.starts_with("error: ")) why.erase(0, 7);
    return std::pair(std::move(loaded), why);
  };
  auto [text, episodeProblem] =
      load(episodePath, [&] { return resources.LoadText(episodePath, Engine::Limits::MaxEpisodeFileBytes); });
  if (!text) {
    if (episodeProblem.empty()) fail(episodePath, "the episode file is missing or unreadable");
    else refused(episodePath, episodeProblem);
    return content;
  }
  Engine::EpisodeReadResult read = Engine::ReadEpisode(*text, episodePath);
  // This replaces the list, which loses nothing: every earlier failure has already returned. The
  // calls to `fail` further down append to it.
  content.diagnostics = std::move(read.diagnostics);
  if (read.cut) {
    // Its start alone would play wrong: every call into a part left out would do nothing.
    fail(episodePath, "the episode is over the limits of the format (content/README.md); it is not played");
    return content;
  }
  // Set before the layout is read, so a failed layout leaves an episode in a content that is not
  // `loaded`.
  content.episode = std::make_shared<Engine::Episode>(std::move(read.episode));

  auto [json, layoutProblem] = load(layoutPath, [&] { return resources.LoadJson(layoutPath); });
  // Three failures are told apart: valid JSON of another kind, such as an array; no value and
  // nothing logged; and no value with a logged reason.
  if (!json || !json->is_object()) {
    if (json) fail(layoutPath, "the layout is not a JSON object");
    else if (layoutProblem.empty()) fail(layoutPath, "the layout file is missing or not JSON");
    else refused(layoutPath, layoutProblem);
    return content;
  }
  Engine::LogCapture capture;
  bool ok = Engine::ReadRecord(*json, content.layout, layoutPath);
  // A wrong member does not stop the load. The layout is used as ReadRecord left it, and `loaded`
  // still becomes true.
  if (!ok) fail(layoutPath, capture.text().empty() ? "a member has the wrong type" : capture.text());

  for (const char* code : StoryPaths::Translated) {
    StoryContent::Language lang;
    lang.code = code;
    lang.file = StoryPaths::Lines(scene, code);
    // Created before the file is read, so `lang.table` is never null, even when the lines cannot
    // be loaded.
    auto table = std::make_shared<Engine::LineTable>();
    auto [lines, linesProblem] =
        load(lang.file, [&] { return resources.LoadText(lang.file, Engine::Limits::MaxEpisodeFileBytes); });
    if (lines) {
      *table = Engine::ReadLineTable(*lines, lang.file, content.diagnostics, {}, &lang.lines);
    } else {
      if (linesProblem.empty()) fail(lang.file, std::string("the \"") + code + "\" lines are missing");
      else refused(lang.file, linesProblem);
    }
    lang.table = std::move(table);
    content.languages.push_back(std::move(lang));
  }
  content.loaded = true;
  return content;
}

// Repeated names simply merge in these sets; CheckLayout is what reports them.
Engine::StoryWorld WorldOf(const StoryContent& content, const std::vector<std::string>& scenes) {
  Engine::StoryWorld world;
  const StoryLayout& l = content.layout;
  for (auto& p : l.positions) world.positions.insert(p.name);
  for (auto& v : l.views) world.views.insert(v.name);
  for (auto& m : l.music) world.music.insert(m.name);
  for (auto& c : l.characters) {
    auto& portraits = world.characters[c.name];
    // Every character has a "default" portrait, whether or not the layout lists one.
    portraits.insert("default");
    for (auto& p : c.portraits) portraits.insert(p.name);
  }
  world.scenes.insert(scenes.begin(), scenes.end());
  // This assignment replaces the whole map, so it has to come before the characters' own objects
  // are added.
  world.objects = StorySceneObjects();
  for (auto& c : l.characters) {
    // A character "Ana" adds "AnaZoom" and "AnaZoomReset", and with a rig template also
    // "AnaFigure".
    world.objects[c.name + "Zoom"] = {"CharacterZoom"};
    world.objects[c.name + "ZoomReset"] = {"CharacterZoom"};
    world.commandObjects.insert(c.name + "Zoom");
    world.commandObjects.insert(c.name + "ZoomReset");
    if (c.rig.rigTemplate.empty()) continue;
    world.objects[c.FigureObject()] = {"PlayRigAnim"};
    world.commandObjects.insert(c.FigureObject());
  }
  world.sceneName = content.scene;
  world.entryBlocks = l.entryBlocks;
  // A replay may start at a checkpoint, so those blocks count as entries too.
  world.entryBlocks.insert(world.entryBlocks.end(), l.checkpointBlocks.begin(), l.checkpointBlocks.end());
  return world;
}

// Only appends diagnostics; `loaded` and the records stay as they are. It works without an episode
// as well, and then skips the block checks at the end.
void CheckLayout(const Engine::Resources& resources, StoryContent& content) {
  const std::string file = StoryPaths::Layout(content.scene);
  auto fail = [&](std::string message) { content.diagnostics.push_back({file, 0, 0, std::move(message)}); };
  const StoryLayout& l = content.layout;
  auto unique = [&](const std::string& name, std::set<std::string>& seen, const char* what) {
    if (name.empty() || name.size() > 64) fail(std::string("a ") + what + " has no name (or one over 64 letters)");
    else if (!seen.insert(name).second) fail(std::string("the ") + what + " '" + name + "' is there twice");
  };
  auto image = [&](const std::string& path, const std::string& what) {
    if (path.empty()) return;
    // "Story/room" is looked up as "Story/room.png", while a path already ending in ".png" is used
    // as it stands. Empty paths were passed over above, since a portrait may have no image; where
    // one is required the caller reports it.
    std::string png = path.size() > 4 && path.substr(path.size() - 4) == ".png" ? path : path + ".png";
    if (!resources.Exists(png)) fail("the image '" + path + "' of " + what + " is not in the content");
  };
  image(l.background, "the background");
  std::set<std::string> backgrounds;
  for (auto& b : l.backgrounds) {
    if (b.name.empty() || b.name.size() > 64) fail("a background has no name (or one over 64 letters)");
    else if (!backgrounds.insert(b.name).second) fail("the background '" + b.name + "' is there twice");
    if (b.image.empty()) fail("the background '" + b.name + "' has no image");
    image(b.image, "the background '" + b.name + "'");
    if (b.props.size() > Engine::Limits::MaxStoryPropsPerBackground)
      fail("the background '" + b.name + "' has more than " + std::to_string(Engine::Limits::MaxStoryPropsPerBackground) +
           " props");
    for (size_t i = 0; i < b.props.size(); ++i) {
      const StoryPropRecord& prop = b.props[i];
      std::string what = "prop " + std::to_string(i + 1) + " of the background '" + b.name + "'";
      if (prop.image.empty()) fail(what + " has no image");
      image(prop.image, what);
      if (!ParseStoryPropMotion(prop.motion)) fail(what + " has a motion that is not sway, bob, drift, rise, twinkle or burst: " + prop.motion);
      // A NaN fails both comparisons, so it is reported as out of range. The negated range tests
      // further down have the same effect.
      auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
      if (!within(prop.x, -5000, 5000) || !within(prop.y, -5000, 5000)) fail(what + " is placed outside -5000 to 5000");
      if (!within(prop.scale, 0.05f, 8)) fail(what + " has a scale outside 0.05 to 8");
      if (!within(prop.pivotY, 0, 1)) fail(what + " has a pivotY outside 0 to 1");
      if (!within(prop.period, 0.1f, Engine::Limits::MaxStoryPropPeriodSeconds) ||
          !within(prop.delay, 0, Engine::Limits::MaxStoryPropPeriodSeconds))
        fail(what + " has a period or delay outside 0.1 to " +
             std::to_string(static_cast<int>(Engine::Limits::MaxStoryPropPeriodSeconds)) + " seconds");
      // The amount may be negative; the limit is on its size in either direction.
      if (!within(prop.amount, -Engine::Limits::MaxStoryPropAmount, Engine::Limits::MaxStoryPropAmount))
        fail(what + " moves by more than " + std::to_string(static_cast<int>(Engine::Limits::MaxStoryPropAmount)));
    }
  }
  if (l.backgrounds.size() > 16) fail("more than 16 backgrounds");
  // Only a place for ParseColor to write to: the checks use its result, not the colour.
  Engine::Color color;
  if (!ParseColor(l.backgroundTop, color)) fail("backgroundTop is no colour like \"#8fc9ec\"");
  if (!ParseColor(l.backgroundBottom, color)) fail("backgroundBottom is no colour like \"#f7dcb0\"");
  std::set<std::string> positions, views, characters, music;
  for (auto& p : l.positions) unique(p.name, positions, "position");
  for (auto& v : l.views) {
    unique(v.name, views, "view");
    if (!(v.zoom >= 0.25f && v.zoom <= 8)) fail("the view '" + v.name + "' has a zoom outside 0.25 to 8");
  }
  // Must follow the loop above, which fills `views`. An empty start view is accepted.
  if (!l.startView.empty() && !views.count(l.startView)) fail("the start view '" + l.startView + "' is no view");
  for (auto& c : l.characters) {
    unique(c.name, characters, "character");
    for (const std::string* col : {&c.color, &c.skin, &c.hair, &c.outfit})
      if (!ParseColor(*col, color)) fail("the character '" + c.name + "' has a colour that is not \"#rrggbb\": " + *col);
    if (!c.rig.rigTemplate.empty()) {
      if (!resources.Exists(c.rig.rigTemplate + ".json"))
        fail("the rig template '" + c.rig.rigTemplate + "' of " + c.name + " is not in the content");
      // The lower bound is exclusive and the upper inclusive: 0 is refused, 4 passes.
      if (!(c.rig.scale > 0 && c.rig.scale <= 4)) fail("the rig of " + c.name + " has a scale outside 0 to 4");
    }
    // A new set for each character, so two characters may both have a portrait "happy" but one may
    // not have it twice.
    std::set<std::string> portraits;
    for (auto& p : c.portraits) {
      unique(p.name, portraits, "portrait");
      image(p.image, "the portrait '" + p.name + "' of " + c.name);
    }
  }
  for (auto& m : l.music) {
    unique(m.name, music, "music track");
    // The clip may be named with its extension or without; any of the three forms is enough.
    bool found = resources.Exists(m.clip) || resources.Exists(m.clip + ".ogg") || resources.Exists(m.clip + ".wav");
    if (m.clip.empty() || !found) fail("the clip '" + m.clip + "' of the music '" + m.name + "' is not in the content");
  }
  if (!(l.writingSpeed >= 0 && l.writingSpeed <= 1000)) fail("writingSpeed is outside 0 to 1000 letters a second");
  if (content.episode)
    for (auto& b : l.entryBlocks)
      if (content.episode->FindBlock(b) < 0) fail("the entry block '" + b + "' is not in the episode");
  if (content.episode)
    for (auto& b : l.checkpointBlocks)
      if (content.episode->FindBlock(b) < 0) fail("the checkpoint block '" + b + "' is not in the episode");
}
