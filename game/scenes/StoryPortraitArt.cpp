/*
 * Builds a half-figure portrait out of flat shapes and discs added to one object. Colours are
 * resolved first, then the parts are added from back to front, and the portrait name, matched
 * exactly, picks the mouth and any brows or blush. The story scene calls it from the stage's
 * drawPortrait hook, once the character's record is found by name.
 */
#include "game/scenes/StoryPortraitArt.h"

#include "game/scenes/SceneParts.h"

namespace {
using Engine::Color;
using Engine::Vec2;
using namespace SceneParts;

// The parse result counts only when ParseColor succeeds; otherwise the part keeps its default
// colour.
Color Parsed(const std::string& text, Color fallback) {
  Color c;
  return ParseColor(text, c) ? c : fallback;
}
}  // namespace

void DrawStoryPortrait(Engine::Object& look, const StoryCharacterRecord& character, const std::string& portrait) {
  const Color skin = Parsed(character.skin, Color::Hex(0xf1c9a8));
  const Color hair = Parsed(character.hair, Color::Hex(0x3a2418));
  const Color outfit = Parsed(character.outfit, Color::Hex(0xe05a86));
  const Color ink = Color::Hex(0x2b1a1f);
  const Color lips = Color::Hex(0xc2405e);

  AddShape(look, "HairBack", Shape::Rect, hair, Centre, {320, 300}, {0, 80});
  AddShape(look, "Shoulders", Shape::Capsule, outfit, Centre, {430, 170}, {0, -90});
  // Its bottom edge meets the 900-high rect's: -265 - 370 / 2 = -450.
  AddShape(look, "Body", Shape::Rect, outfit, Centre, {430, 370}, {0, -265});
  AddShape(look, "Neck", Shape::Rect, skin, Centre, {90, 90}, {0, 10});
  AddDisc(look, "Head", skin, 290, {0, 175});
  AddShape(look, "Fringe", Shape::Capsule, hair, Centre, {300, 120}, {0, 285});
  AddDisc(look, "EyeLeft", ink, 32, {-58, 180});
  AddDisc(look, "EyeRight", ink, 32, {58, 180});
  if (portrait == "happy") {
    AddShape(look, "Mouth", Shape::Capsule, lips, Centre, {96, 30}, {0, 110});
    AddDisc(look, "BlushLeft", Color::Hex(0xff7fa0, 0.55f), 46, {-92, 135});
    AddDisc(look, "BlushRight", Color::Hex(0xff7fa0, 0.55f), 46, {92, 135});
  } else if (portrait == "sad") {
    AddShape(look, "Mouth", Shape::Rect, lips, Centre, {52, 10}, {0, 104});
    AddShape(look, "BrowLeft", Shape::Rect, ink, Centre, {56, 9}, {-58, 222}).rect().localRotation = -14;
    AddShape(look, "BrowRight", Shape::Rect, ink, Centre, {56, 9}, {58, 222}).rect().localRotation = 14;
  } else if (portrait == "surprised") {
    AddDisc(look, "Mouth", lips, 40, {0, 108});
    AddShape(look, "BrowLeft", Shape::Rect, ink, Centre, {56, 9}, {-58, 232});
    AddShape(look, "BrowRight", Shape::Rect, ink, Centre, {56, 9}, {58, 232});
  } else {
    // Also reached by "default", the portrait name the story scene gives each character.
    AddShape(look, "Mouth", Shape::Rect, lips, Centre, {70, 12}, {0, 110});
  }
}
