#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/room/Look.h"

namespace Engine {
class Skeleton;
class Skin;
}  // namespace Engine

// The one composition every room figure uses: an empty skin "character-base" gets the named
// skins of the skeleton's data in order (empty names skipped; a name the data lacks is logged
// with `owner` and skipped, so the rest of the look still shows), then "character-combined"
// gets "character-base", becomes the skeleton's skin and the slots go back to the setup pose.
// Returns "character-base".
std::shared_ptr<Engine::Skin> ComposeCharacterSkin(Engine::Skeleton& skeleton, const std::vector<std::string>& names,
                                                   std::string_view owner);

// The view switch: every "/"-separated component containing "Side" becomes "Front".
std::string CheckandSwitchString(std::string_view name);
// The view switch on a look's body, clothes, trousers, socks, shoes and jacket.
void SwitchModelToFront(Model& model);
// Whether component `index` of a "/"-separated name is exactly `word`.
bool NameComponentIs(std::string_view name, size_t index, std::string_view word);
