/*
 * Runs the rig subcommands: Check, Show and Sheet each parse their own arguments and return 0 for
 * success, 1 for a problem with a rig or its picture, and 2 for a bad call. All three load rigs
 * through LoadRig, which collects problems as diagnostics beside the parsed data. Check prints and
 * counts them, while Show and Sheet print them and go on only when data came back. Those two then
 * merge the named skins, pose the skeleton, turn it into triangles, measure their bounds and
 * rewrite the vertices into picture pixels before an offscreen renderer saves the PNG.
 */
#include "app/RigTool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/OffscreenRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "engine/render/DrawList.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonInstance.h"
#include "engine/skeleton/SkeletonLoader.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage =
    "usage: swoonix rig check [--content DIR] PATH...\n"
    "           check rigs (files, or folders searched for rig files): prints file:line:column: message,\n"
    "           exits 1 on errors (warnings about unused parts do not fail)\n"
    "       swoonix rig show FILE [--content DIR] [--skin NAME[,NAME...]] [--anim NAME] [--time SECONDS]\n"
    "           [--size WxH] --out FILE.png\n"
    "           render one pose offscreen: skins composed in order (the later wins), the animation at the time\n"
    "       swoonix rig sheet FILE [--content DIR] [--skin NAME[,NAME...]] [--anim PREFIX] [--cell WxH]\n"
    "           [--columns N] --out FILE.png\n"
    "           a contact sheet: every animation (or those named PREFIX...) at its start, middle and end, N\n"
    "           animations to a row, all at one scale; the rows' names are printed\n";

// How far into a file too big to be read the rig format's name is looked for.
constexpr size_t RigHeadBytes = 4096;

// A plain text search, not a JSON parse, so a rig with broken syntax or only the first bytes of an
// oversized one is still recognised. The quotes are part of the needle, so the bare word in a
// longer string does not match.
bool IsRigText(const std::string& text) { return text.find("\"swoonix-rig\"") != std::string::npos; }

// The content root a rig's images are read from: the given one, else the nearest folder above
// the file that holds the rig's images folder.
std::optional<fs::path> ContentRootFor(const fs::path& file, const std::string& imagesPath, const fs::path& given) {
  // A given root is taken as it is, without testing that it holds the images folder.
  if (!given.empty()) return given;
  std::error_code ec;
  // Made absolute first, since a relative path such as `hero.json` has no parents to climb. For
  // /c/Rigs/a/hero.json and images "Images" the loop tries /c/Rigs/a/Images, then /c/Rigs/Images,
  // then /c/Images.
  fs::path dir = fs::absolute(file, ec).parent_path();
  for (; !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / imagesPath, ec)) return dir;
    // The parent of the filesystem root is the root itself, so without this test a failed search
    // would never end.
    if (dir == dir.parent_path()) break;
  }
  return std::nullopt;
}

// What LoadRig hands back. `data` is null when loading stopped early, with the reason in
// `diagnostics`; diagnostics may also come with usable data, so callers must test `data` and not
// whether the list is empty.
struct Loaded {
  std::shared_ptr<Engine::SkeletonData> data;
  std::vector<Engine::RigDiagnostic> diagnostics;
};

// Reads and checks `file` (as named on the command line), images included.
Loaded LoadRig(const fs::path& file, const fs::path& content, bool warnUnused) {
  Loaded out;
  // The path as the caller gave it becomes the file part of each diagnostic, so messages match
  // what was typed.
  std::string name = file.string();
  // Measured before it is read: a rig over its limit costs nothing to refuse.
  Engine::FileRead read = Engine::ReadFileBounded(file, Engine::RigLimits::FileBytes);
  if (read.status == Engine::FileRead::Status::TooBig) {
    out.diagnostics.push_back({Engine::RigDiagnostic::Severity::Error, name, 1, 1,
                               "the file is " + std::to_string(read.size) + " bytes; a rig may have at most " +
                                   std::to_string(Engine::RigLimits::FileBytes)});
    return out;
  }
  if (!read.ok()) {
    out.diagnostics.push_back({Engine::RigDiagnostic::Severity::Error, name, 1, 1, "cannot read the file"});
    return out;
  }
  std::optional<std::string> text = std::move(read.text);
  // The images folder decides the content root; every error comes from the one full read below.
  std::string images;
  // With exceptions turned off, text that is not JSON yields a discarded value, for which
  // is_object() is false. `images` then stays empty, the search accepts the file's own folder, and
  // the loader below still gets to report the syntax error with its position.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_object() && json.contains("images") && json["images"].is_string()) images = json["images"];
  std::optional<fs::path> root = ContentRootFor(file, images, content);
  if (!root) {
    out.diagnostics.push_back({Engine::RigDiagnostic::Severity::Error, name, 1, 1,
                               "the images folder \"" + images + "\" is not found above the file (give --content DIR)"});
    return out;
  }
  Engine::Resources resources(*root);
  // Diagnostics are appended to the same list the early returns use. `warnUnused` is true only for
  // Check; Show and Sheet leave those warnings out.
  out.data = Engine::SkeletonLoader::Parse(*text, name, &resources, &out.diagnostics, warnUnused);
  return out;
}

// Works in two passes: first all arguments are turned into a list of files, then each file is
// loaded. A bad path therefore returns 2 before any rig has been checked, and `--content` applies
// to every file wherever it stands among the arguments.
int Check(const std::vector<std::string>& args) {
  fs::path content;
  std::vector<fs::path> files;
  for (size_t i = 0; i < args.size(); ++i) {
    // As the last argument `--content` has no value, so it falls through and is treated as a path.
    if (args[i] == "--content" && i + 1 < args.size()) {
      content = args[++i];
      continue;
    }
    fs::path p = args[i];
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<fs::path> found;
      for (auto it = fs::recursive_directory_iterator(p, fs::directory_options::skip_permission_denied, ec);
           it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // The cheap tests on type and extension come first, so only .json files are opened and
        // searched for the format's name.
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // A file too big to be a rig is one when it says so at its start, and is then reported.
        Engine::FileRead read = Engine::ReadFileBounded(it->path(), Engine::RigLimits::FileBytes);
        bool rig = read.ok() ? IsRigText(read.text)
                             : read.status == Engine::FileRead::Status::TooBig &&
                                   IsRigText(Engine::ReadFileStart(it->path(), RigHeadBytes));
        if (rig) found.push_back(it->path());
      }
      // Directory iteration has no defined order, so each folder's finds are sorted to keep the
      // output the same from run to run. The order of the arguments themselves is kept.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(p, ec)) {
      // A file named directly is taken without the extension and format tests used for folders, so
      // a file that is no rig gets diagnosed instead of silently passed over.
      files.push_back(p);
    } else {
      std::fprintf(stderr, "swoonix rig check: '%s' does not exist\n", p.string().c_str());
      return 2;
    }
  }
  // Only a call without arguments is a usage error. A folder in which no rig is found goes on to
  // the summary with 0 files and returns 0.
  if (files.empty() && args.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  size_t errors = 0, warnings = 0;
  for (const fs::path& file : files) {
    Loaded rig = LoadRig(file, content, true);
    // Errors and warnings are both printed, but counted apart, because only errors decide the exit
    // code.
    for (const auto& d : rig.diagnostics) {
      std::printf("%s\n", d.ToString().c_str());
      (d.severity == Engine::RigDiagnostic::Severity::Error ? errors : warnings)++;
    }
  }
  // The summary belongs with the findings it counts, on standard output.
  std::printf("rig check: %zu file(s), %zu error(s), %zu warning(s)\n", files.size(), errors, warnings);
  return errors ? 1 : 0;
}

// Splits at commas and drops empty pieces: "a,,b" gives "a" and "b", and "," gives an empty list,
// which callers treat as no skin named. The last piece ends at s.size(), which puts `start` one
// past it and ends the loop.
std::vector<std::string> SplitComma(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t comma = s.find(',', start);
    if (comma == std::string::npos) comma = s.size();
    if (comma > start) out.push_back(s.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

// Reads "WxH" with both numbers within min and max inclusive. `width` and `height` may already be
// overwritten when this returns false, so callers must not go on with them; Show and Sheet return
// 2 at once.
bool ParseSize(const std::string& v, int& width, int& height, int min, int max) {
  size_t x = v.find('x');
  return x != std::string::npos && Engine::ParseWhole(v.substr(0, x), width) &&
         Engine::ParseWhole(v.substr(x + 1), height) && width >= min && height >= min && width <= max && height <= max;
}

// The named skins merged in order (a later one wins per slot and name); false, said, when the rig
// lacks one.
bool CombineSkins(const Engine::SkeletonData& data, const std::vector<std::string>& skins, const fs::path& file,
                  const char* tool, Engine::Skin& combined) {
  // On a missing skin `combined` keeps what was merged before it, so the caller must give it up.
  // An empty list leaves it untouched and succeeds.
  for (const std::string& name : skins) {
    auto skin = data.findSkin(name);
    if (!skin) {
      std::fprintf(stderr, "swoonix rig %s: %s has no skin \"%s\"\n", tool, file.string().c_str(), name.c_str());
      return false;
    }
    combined.addSkin(*skin);
  }
  return true;
}

// Poses one rig once and saves it as a PNG. The picture is the only result, so every message goes
// to standard error.
int Show(const std::vector<std::string>& args) {
  fs::path file, content, outFile;
  std::vector<std::string> skins;
  std::string anim;
  float time = 0;
  int width = 600, height = 900;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--content" && hasValue) {
      content = args[++i];
    } else if (a == "--skin" && hasValue) {
      skins = SplitComma(args[++i]);
    } else if (a == "--anim" && hasValue) {
      anim = args[++i];
    } else if (a == "--time" && hasValue) {
      // The range is written as a negated "inside" test so that NaN, for which every comparison is
      // false, is refused too.
      if (!Engine::ParseWhole(args[++i], time) || !(time >= 0 && time <= 3600)) {
        std::fprintf(stderr, "swoonix rig show: --time needs seconds from 0 to 3600\n");
        return 2;
      }
    } else if (a == "--size" && hasValue) {
      if (!ParseSize(args[++i], width, height, 16, 4096)) {
        std::fprintf(stderr, "swoonix rig show: --size needs WxH, 16 to 4096 pixels each\n");
        return 2;
      }
    } else if (a == "--out" && hasValue) {
      outFile = args[++i];
    } else if (!a.starts_with("--") && file.empty()) {
      file = a;
    } else {
      // Reached by an unknown option, by an option whose value is missing, and by a second file
      // name.
      std::fputs(Usage, stderr);
      return 2;
    }
  }
  if (file.empty() || outFile.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  Loaded rig = LoadRig(file, content, false);
  for (const auto& d : rig.diagnostics) std::fprintf(stderr, "%s\n", d.ToString().c_str());
  // Warnings alone do not stop the picture; only missing data does.
  if (!rig.data) return 1;

  Engine::Skeleton skeleton(rig.data);
  Engine::Skin combined("character-combined");
  if (!CombineSkins(*rig.data, skins, file, "show", combined)) return 1;
  // Without `--skin` no skin is set at all, rather than an empty combined one. The steps from here
  // to updateWorldTransform follow the same order as in Pose, so a change to one belongs in the
  // other.
  if (!skins.empty()) skeleton.setSkin(combined);
  skeleton.setSlotsToSetupPose();
  Engine::AnimationState state(rig.data);
  // Without `--anim` the figure is shown in its setup pose and `--time` has no effect.
  if (!anim.empty()) {
    if (!rig.data->findAnimation(anim)) {
      std::fprintf(stderr, "swoonix rig show: %s has no animation \"%s\"\n", file.string().c_str(), anim.c_str());
      return 1;
    }
    state.setAnimation(0, anim, false);
    state.update(time);
  }
  state.apply(skeleton);
  skeleton.updateWorldTransform();

  // Skeleton space (y up) to the picture, the figure's bounds fitted into 90 % of it.
  std::vector<Engine::DrawCommand> commands;
  Engine::DrawSkeleton(skeleton, Engine::Affine2{1, 0, 0, -1, 0, 0}, Engine::Color::White(), commands);
  // The bounds start inside out, so the first vertex replaces all four values and a pose without
  // vertices leaves x1 below x0.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const auto& c : commands)
    for (const auto& v : c.vertices) {
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
    }
  Engine::DrawList list;
  list.width = static_cast<float>(width);
  list.height = static_cast<float>(height);
  list.clearColor = {0.25f, 0.25f, 0.25f, 1};
  // With no vertices, or a figure without width or height, the scale would divide by zero or a
  // negative extent. The commands are then left out and the picture holds only the background.
  if (x1 > x0 && y1 > y0) {
    // The smaller ratio wins, so the figure fits both ways without distortion. At 600x900 a figure
    // of 300x1000 units gives min(540/300, 810/1000) = 0.81 and comes out 243 by 810 pixels,
    // centred.
    float scale = std::min(0.9f * width / (x1 - x0), 0.9f * height / (y1 - y0));
    Engine::Vec2 centre{(x0 + x1) / 2, (y0 + y1) / 2};
    for (auto& c : commands)
      for (auto& v : c.vertices)
        v.position = Engine::Vec2{width / 2.f, height / 2.f} + (v.position - centre) * scale;
    list.commands = std::move(commands);
  }
  // SDL reads these variables when it starts its video and render parts, so they must be set
  // before the renderer is created. The dummy driver needs no display, and the last argument
  // replaces values already in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  std::string error;
  auto renderer = OffscreenRenderer::Create(width, height, error);
  if (!renderer || !renderer->SavePng(list, outFile, error)) {
    std::fprintf(stderr, "swoonix rig show: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "rig show: wrote %s\n", outFile.string().c_str());
  return 0;
}

// One pose of a rig as triangles in skeleton space flipped to y down.
std::vector<Engine::DrawCommand> Pose(const std::shared_ptr<Engine::SkeletonData>& data, const Engine::Skin* skin,
                                      const std::string& anim, float seconds) {
  // Skeleton and animation state are built anew for every call, so nothing of one frame's pose
  // carries over into the next. An empty `anim` gives the setup pose.
  Engine::Skeleton skeleton(data);
  if (skin) skeleton.setSkin(*skin);
  skeleton.setSlotsToSetupPose();
  Engine::AnimationState state(data);
  if (!anim.empty()) {
    state.setAnimation(0, anim, false);
    state.update(seconds);
  }
  state.apply(skeleton);
  skeleton.updateWorldTransform();
  std::vector<Engine::DrawCommand> commands;
  Engine::DrawSkeleton(skeleton, Engine::Affine2{1, 0, 0, -1, 0, 0}, Engine::Color::White(), commands);
  return commands;
}

// Lays out three frames for each chosen animation in a grid. All frames are posed and measured
// before any is placed, because the common scale depends on the whole set.
int Sheet(const std::vector<std::string>& args) {
  fs::path file, content, outFile;
  std::vector<std::string> skins;
  std::string prefix;
  int cellW = 120, cellH = 220, columns = 6;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--content" && hasValue) {
      content = args[++i];
    } else if (a == "--skin" && hasValue) {
      skins = SplitComma(args[++i]);
    } else if (a == "--anim" && hasValue) {
      prefix = args[++i];
    } else if (a == "--cell" && hasValue) {
      if (!ParseSize(args[++i], cellW, cellH, 32, 1024)) {
        std::fprintf(stderr, "swoonix rig sheet: --cell needs WxH, 32 to 1024 pixels each\n");
        return 2;
      }
    } else if (a == "--columns" && hasValue) {
      if (!Engine::ParseWhole(args[++i], columns) || columns < 1 || columns > 32) {
        std::fprintf(stderr, "swoonix rig sheet: --columns needs 1 to 32 animations a row\n");
        return 2;
      }
    } else if (a == "--out" && hasValue) {
      outFile = args[++i];
    } else if (!a.starts_with("--") && file.empty()) {
      file = a;
    } else {
      std::fputs(Usage, stderr);
      return 2;
    }
  }
  if (file.empty() || outFile.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  Loaded rig = LoadRig(file, content, false);
  for (const auto& d : rig.diagnostics) std::fprintf(stderr, "%s\n", d.ToString().c_str());
  if (!rig.data) return 1;
  Engine::Skin combined("character-combined");
  if (!CombineSkins(*rig.data, skins, file, "sheet", combined)) return 1;
  // Null tells Pose to set no skin, matching Show without `--skin`. The pointer refers to the
  // local `combined`, which must outlive the Pose calls below.
  const Engine::Skin* skin = skins.empty() ? nullptr : &combined;

  // Every frame posed first, so one scale fits the widest and tallest of them.
  struct Frame {
    std::vector<Engine::DrawCommand> commands;
  };
  std::vector<std::string> names;
  std::vector<Frame> frames;
  for (const auto& animation : rig.data->animations()) {
    // An empty prefix matches every name, so without `--anim` the sheet holds all animations.
    if (!animation->name().starts_with(prefix)) continue;
    names.push_back(animation->name());
    // Durations are kept in microseconds, while Pose takes seconds: 1500000 becomes 1.5, with
    // frames at 0, 0.75 and 1.5. Exactly three frames are added per name, which the index
    // arithmetic below relies on.
    float d = static_cast<float>(animation->durationMicros()) / 1e6f;
    for (float t : {0.f, d / 2, d}) frames.push_back({Pose(rig.data, skin, animation->name(), t)});
  }
  if (names.empty()) {
    std::fprintf(stderr, "swoonix rig sheet: %s has no animation named \"%s...\"\n", file.string().c_str(),
                 prefix.c_str());
    return 1;
  }
  // A sheet with fewer animations than columns shrinks to fit them. The row count rounds up: 14
  // names at 6 per row give (14 + 5) / 6 = 3 rows, so with 120x220 cells the picture is 2160 by
  // 660. `names` is not empty here, so `perRow` is at least 1.
  int perRow = std::min(columns, static_cast<int>(names.size()));
  int rows = (static_cast<int>(names.size()) + perRow - 1) / perRow;
  int width = perRow * 3 * cellW, height = rows * cellH;
  if (width > 8192 || height > 8192) {
    std::fprintf(stderr, "swoonix rig sheet: %d x %d pixels is too big (at most 8192 each): pick animations with "
                 "--anim, or a smaller --cell\n", width, height);
    return 1;
  }
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Frame& f : frames)
    for (const auto& c : f.commands)
      for (const auto& v : c.vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
      }
  Engine::DrawList list;
  list.width = static_cast<float>(width);
  list.height = static_cast<float>(height);
  list.clearColor = {0.25f, 0.25f, 0.25f, 1};
  // One scale and one centre serve all frames, so sizes stay comparable and a figure that moves
  // within its animation is seen to move. When there is nothing to measure the scale falls back to
  // 1.
  float scale = x1 > x0 && y1 > y0 ? std::min(0.92f * cellW / (x1 - x0), 0.92f * cellH / (y1 - y0)) : 1;
  Engine::Vec2 centre{(x0 + x1) / 2, (y0 + y1) / 2};
  for (size_t i = 0; i < frames.size(); ++i) {
    // Turns the running frame number into a cell. With 6 animations per row, frame 40 is animation
    // 13, its middle frame, in row 2 and column 1 * 3 + 1 = 4, counted from 0.
    int animIndex = static_cast<int>(i / 3), row = animIndex / perRow, column = (animIndex % perRow) * 3 + static_cast<int>(i % 3);
    Engine::Vec2 origin{static_cast<float>(column * cellW), static_cast<float>(row * cellH)};
    // The band is added once, before the first of the three frames, because commands are drawn in
    // order and it must lie under the figures. It covers all three cells.
    if (i % 3 == 0 && animIndex % 2 == 1) {
      // Every other animation on a lighter ground, so the three frames of one read as a group.
      Engine::DrawCommand band;
      band.kind = Engine::DrawCommand::Kind::Rect;
      band.toScreen = Engine::Affine2{1, 0, 0, 1, origin.x, origin.y};
      band.size = {3.f * cellW, static_cast<float>(cellH)};
      band.color = {0.32f, 0.32f, 0.32f, 1};
      list.commands.push_back(std::move(band));
    }
    Engine::Vec2 middle = origin + Engine::Vec2{cellW / 2.f, cellH / 2.f};
    for (auto& c : frames[i].commands) {
      for (auto& v : c.vertices) v.position = middle + (v.position - centre) * scale;
      // The commands are moved out, so `frames` holds nothing usable after this loop.
      list.commands.push_back(std::move(c));
    }
  }
  // The picture carries no labels, so the names are listed row by row on standard output, in the
  // order of the cells. The last row may be shorter, hence the min.
  for (int row = 0; row < rows; ++row) {
    std::printf("row %d:", row + 1);
    for (int k = row * perRow; k < std::min((row + 1) * perRow, static_cast<int>(names.size())); ++k)
      std::printf(" %s", names[k].c_str());
    std::printf("\n");
  }
  // As in Show, these must be set before the renderer is created.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  std::string error;
  auto renderer = OffscreenRenderer::Create(width, height, error);
  if (!renderer || !renderer->SavePng(list, outFile, error)) {
    std::fprintf(stderr, "swoonix rig sheet: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "rig sheet: wrote %s (%zu animations)\n", outFile.string().c_str(), names.size());
  return 0;
}

}  // namespace

// The subcommand word is stripped before the rest is passed on. No arguments or an unknown word
// prints the usage and returns 2.
int RunRigCommand(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "check") return Check({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "show") return Show({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "sheet") return Sheet({args.begin() + 1, args.end()});
  std::fputs(Usage, stderr);
  return 2;
}
