#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/flowchart/EpisodeCheck.h"
#include "engine/flowchart/EpisodeReader.h"
#include "engine/resources/Resources.h"

// A story scene's layout record, "Story/<scene>/layout.json": the background, the stage's
// positions, the camera's views, the characters with their portraits, the music tracks, the
// say dialog's typing speed and the blocks the game may start from outside.
struct StoryPositionRecord {
  std::string name;
  float x = 0, y = 0;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("x", x);
    v("y", y);
  }
};

struct StoryViewRecord {
  std::string name;
  float x = 0, y = 0, zoom = 1;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("x", x);
    v("y", y);
    v("zoom", zoom);
  }
};

struct StoryPortraitRecord {
  std::string name;
  // A sprite path without ".png"; empty: drawn from the character's colours.
  std::string image;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("image", image);
  }
};

// A character's skeletal figure, standing in for her portrait on the stage: the rig template
// ("Room/Prefabs/Heroine_Rig") and the look its PlayRigAnim starts with.
struct StoryRigRecord {
  std::string rigTemplate;
  int id = 0;
  std::string baseSkin = "default", eyeSkin, browSkin, hairSkin, outfitSkin, pantsSkin, jacketSkin, shoeSkin;
  std::string blushSkin, lipstickSkin, makeupSkin;
  std::string animationName, idleAnimationName, blinkAnimationName, browName, eyeName, mouthName;
  bool loop = false;
  float scale = 1;
  template <class V> void Fields(V& v) {
    v("template", rigTemplate);
    v("id", id);
    v("baseSkin", baseSkin);
    v("eyeSkin", eyeSkin);
    v("browSkin", browSkin);
    v("hairSkin", hairSkin);
    v("outfitSkin", outfitSkin);
    v("pantsSkin", pantsSkin);
    v("jacketSkin", jacketSkin);
    v("shoeSkin", shoeSkin);
    v("blushSkin", blushSkin);
    v("lipstickSkin", lipstickSkin);
    v("makeupSkin", makeupSkin);
    v("animationName", animationName);
    v("idleAnimationName", idleAnimationName);
    v("blinkAnimationName", blinkAnimationName);
    v("browName", browName);
    v("eyeName", eyeName);
    v("mouthName", mouthName);
    v("loop", loop);
    v("scale", scale);
  }
};

struct StoryCharacterRecord {
  std::string name;
  std::string displayName;
  // "#rrggbb" colours: the name in the say dialog, and the drawn figure's skin, hair, outfit.
  std::string color = "#ffffff";
  std::string skin = "#f1c9a8", hair = "#3a2418", outfit = "#e05a86";
  std::vector<StoryPortraitRecord> portraits;
  StoryRigRecord rig;
  // Scene objects the character brings: "<name>Figure" (with a rig), "<name>Zoom", "<name>ZoomReset".
  std::string FigureObject() const { return name + "Figure"; }
  template <class V> void Fields(V& v) {
    v("rig", rig);
    v("name", name);
    v("displayName", displayName);
    v("color", color);
    v("skin", skin);
    v("hair", hair);
    v("outfit", outfit);
    v("portraits", portraits);
  }
};

// A prop or layer over a background: a sprite at a place of the world (world units from the
// world's centre, y up), behind the figures or in `front` of them, still or moving.
struct StoryPropRecord {
  std::string image;
  float x = 0, y = 0;
  // Times the sprite's size (the backgrounds' art is drawn at half the world's size: 2).
  float scale = 1;
  bool front = false;
  // "" (still), "sway" (turns to and fro by `amount` degrees), "bob" (up and down by `amount`),
  // "drift" (side to side by `amount`), "rise" (rises by `amount` and fades, over and over: steam),
  // "twinkle" (its light pulses), "burst" (grows from a spark and fades: fireworks).
  std::string motion;
  float period = 4;
  float amount = 10;
  // Seconds into its cycle at the start, so props of one kind do not move in step.
  float delay = 0;
  // The height of its pivot, 0 its bottom to 1 its top: (x, y) places the pivot, and it turns
  // about it (a lamp hangs from 1, a plant sways from 0).
  float pivotY = 0.5f;
  template <class V> void Fields(V& v) {
    v("image", image);
    v("x", x);
    v("y", y);
    v("scale", scale);
    v("front", front);
    v("motion", motion);
    v("period", period);
    v("amount", amount);
    v("delay", delay);
    v("pivotY", pivotY);
  }
};

// One of the places a story moves between (`StoryBackdrop`): a name, a sprite path and the
// props that furnish it.
struct StoryBackgroundRecord {
  std::string name;
  std::string image;
  std::vector<StoryPropRecord> props;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("image", image);
    v("props", props);
  }
};

struct StoryMusicRecord {
  std::string name;
  std::string clip;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("clip", clip);
  }
};

struct StoryLayout {
  std::string background;
  // Named backgrounds; the first shows at the start (then `background` is not used).
  std::vector<StoryBackgroundRecord> backgrounds;
  std::string backgroundTop = "#8fc9ec", backgroundBottom = "#f7dcb0";
  std::vector<StoryPositionRecord> positions;
  std::vector<StoryViewRecord> views;
  std::string startView;
  std::vector<StoryCharacterRecord> characters;
  std::vector<StoryMusicRecord> music;
  float writingSpeed = 45;
  std::vector<std::string> entryBlocks;
  // Blocks a replay may resume at: when one starts, "CurrBlockName" remembers it.
  std::vector<std::string> checkpointBlocks;
  template <class V> void Fields(V& v) {
    v("checkpointBlocks", checkpointBlocks);
    v("background", background);
    v("backgrounds", backgrounds);
    v("backgroundTop", backgroundTop);
    v("backgroundBottom", backgroundBottom);
    v("positions", positions);
    v("views", views);
    v("startView", startView);
    v("characters", characters);
    v("music", music);
    v("writingSpeed", writingSpeed);
    v("entryBlocks", entryBlocks);
  }
};

// Everything a story scene is made of, read and checked: the episode, its language tables and
// the layout. Problems are diagnostics (file:line: message); what could be read is kept.
struct StoryContent {
  std::string scene;
  std::shared_ptr<const Engine::Episode> episode;
  StoryLayout layout;
  // Language code ("en") -> the table and where it came from.
  struct Language {
    std::string code;
    std::string file;
    std::shared_ptr<const Engine::LineTable> table;
    std::unordered_map<std::string, int> lines;
  };
  std::vector<Language> languages;
  std::vector<Engine::EpisodeDiagnostic> diagnostics;
  bool loaded = false;
  // The translation for a language code; null for the written language or a missing table.
  std::shared_ptr<const Engine::LineTable> TableFor(const std::string& code) const;
};

// Resource paths of a story scene's files.
namespace StoryPaths {
inline constexpr const char* Root = "Story";
// The language the episodes are written in; others come from "lines.<code>.txt".
inline constexpr const char* WrittenLanguage = "id";
inline const char* const Translated[] = {"en"};
std::string Episode(const std::string& scene);
std::string Layout(const std::string& scene);
std::string Lines(const std::string& scene, const std::string& code);
}  // namespace StoryPaths

// A story scene's name: letters, digits and '_', starting with a letter, at most 40 long.
bool IsStorySceneName(const std::string& name);

// Reads a story scene's files from the content. `loaded` is false when the episode or layout
// file is missing or unreadable, or the episode is over the format's limits (then not played).
StoryContent LoadStoryContent(const Engine::Resources& resources, const std::string& scene);

// The world the checker compares the episode with: the layout's names, the objects a story
// scene builds and the game's scenes (`scenes` may be empty: not checked).
Engine::StoryWorld WorldOf(const StoryContent& content, const std::vector<std::string>& scenes);

// Checks the layout's own records: names, duplicates, colours, images and clips in the content,
// the start view; appended to content.diagnostics.
void CheckLayout(const Engine::Resources& resources, StoryContent& content);

// "#rrggbb" (or "#rrggbbaa"); false for anything else.
bool ParseColor(const std::string& text, Engine::Color& out);
