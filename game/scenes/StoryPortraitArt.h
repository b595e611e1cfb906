#pragma once
#include <string>

#include "engine/core/Object.h"
#include "game/story/StoryLayout.h"

// A drawn stand-in for a character's portrait when the layout gives no image: a half figure
// in the character's skin, hair and outfit colours, its mouth and brows by the portrait's name
// ("happy", "sad", "surprised"; anything else is calm). Drawn inside `look`'s rect (520 x 900).
void DrawStoryPortrait(Engine::Object& look, const StoryCharacterRecord& character, const std::string& portrait);
